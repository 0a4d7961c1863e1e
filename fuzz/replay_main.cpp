// Runs a fuzz target over files and directories of inputs, for builds without
// libFuzzer: every corpus file is fed once, and a crash fails the test.
#include <dirent.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/stat.h>

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Reads the whole file in 4096-byte chunks into one buffer and feeds it to the target once; the
// target's return value is ignored, so only an unopenable file counts as a failure, and a crash
// ends the whole run.
static int run_file(const std::string& path) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) {
        fprintf(stderr, "replay: cannot open %s\n", path.c_str());
        return 1;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    fclose(f);
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return 0;
}

// Counts and runs any path that is not a directory, and walks directories recursively, adding up
// failures; the count rises before the file is opened, so unreadable files are still counted.
static int run_path(const std::string& path, int* count) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
        fprintf(stderr, "replay: no such input %s\n", path.c_str());
        return 1;
    }
    if (!S_ISDIR(st.st_mode)) {
        ++*count;
        return run_file(path);
    }
    DIR* dir = opendir(path.c_str());
    // A directory that cannot be opened counts as one failure.
    if (!dir)
        return 1;
    int failures = 0;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        failures += run_path(path + "/" + name, count);
    }
    closedir(dir);
    return failures;
}

int main(int argc, char** argv) {
    int count = 0;
    int failures = 0;
    for (int i = 1; i < argc; ++i)
        failures += run_path(argv[i], &count);
    printf("replayed %d inputs\n", count);
    // Succeeds only with no failures and at least one input, so an empty corpus fails the test.
    return failures == 0 && count > 0 ? 0 : 1;
}
