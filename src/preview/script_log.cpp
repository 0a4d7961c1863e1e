#include "preview/script_log.h"

#include <string.h>

#include <string>

namespace {

bool starts_with(const std::string& text, const char* start) {
    return text.compare(0, strlen(start), start) == 0;
}

bool ends_with(const std::string& text, const char* end) {
    const size_t length = strlen(end);
    return text.size() >= length && text.compare(text.size() - length, length, end) == 0;
}

// The loader's complaints. Its other lines echo the script's values, which may
// hold any word, so only the places where the loader writes these count.
bool is_problem(const std::string& line) {
    return starts_with(line, "WARNING:") || starts_with(line, "ERROR:") ||
           starts_with(line, "Error : ") || ends_with(line, " ... ERROR");
}

}  // namespace

int report_log_problems(const char* log_path, FILE* out) {
    FILE* log = fopen(log_path, "r");
    if (!log)
        return -1;
    int count = 0;
    std::string line;
    int c;
    do {
        c = getc(log);
        if (c != '\n' && c != EOF) {
            line += static_cast<char>(c);
            continue;
        }
        if (is_problem(line)) {
            fprintf(out, "%s\n", line.c_str());
            ++count;
        }
        line.clear();
    } while (c != EOF);
    fclose(log);
    fflush(out);
    return count;
}
