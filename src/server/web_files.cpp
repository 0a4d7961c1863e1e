#include "server/web_files.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

// The policy of the browser build's answers: its own script and the
// WebAssembly it compiles, its own data, pictures, styles and sounds fetched
// from here, and nothing else (no inline script, no other host).
const char* const web_policy =
    "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; "
    "connect-src 'self'; img-src 'self'; style-src 'self'; "
    "media-src 'self'";

struct web_type {
    const char* extension;
    const char* type;
};

const web_type web_types[] = {
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript"},
    {".wasm", "application/wasm"},
    {".data", "application/octet-stream"},
    {".css", "text/css"},
    {".png", "image/png"},
    {".vxr", "application/x-vexalon-replay"},
};

bool ends_with(const std::string& text, const char* tail) {
    const size_t length = strlen(tail);
    return text.size() >= length && text.compare(text.size() - length, length, tail) == 0;
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Whether one item of Accept-Encoding ("gzip;q=0.5") allows its coding: no
// q, or a q with a digit other than 0. A q that is not a number allows
// nothing.
bool quality_above_zero(const std::string& item) {
    size_t at = item.find(';');
    while (at != std::string::npos) {
        const size_t next = item.find(';', at + 1);
        const std::string parameter = lower(trimmed(item.substr(at + 1, next - at - 1)));
        if (parameter.compare(0, 2, "q=") == 0) {
            const std::string value = parameter.substr(2);
            if (value.empty() || value.find_first_not_of("0123456789.") != std::string::npos)
                return false;
            return value.find_first_of("123456789") != std::string::npos;
        }
        at = next;
    }
    return true;
}

// A file opened for an answer and what fstat said of it.
struct opened_file {
    int fd = -1;
    struct stat info;
};

// Opens `name` in `real_dir` when it is a regular file whose real place is
// inside the folder (a link that leads out of it is refused). Opened without
// waiting, so a FIFO left in the folder cannot hold a worker.
bool open_inside(const std::string& real_dir, const std::string& name, opened_file& file) {
    const std::string path = real_dir + "/" + name;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char real[PATH_MAX];
    const ssize_t length = readlink(link, real, sizeof real - 1);
    const std::string inside = real_dir == "/" ? "/" : real_dir + "/";
    const bool within =
        length > 0 && static_cast<size_t>(length) > inside.size() &&
        std::string(real, static_cast<size_t>(length)).compare(0, inside.size(), inside) == 0;
    if (!within || fstat(fd, &file.info) != 0 || !S_ISREG(file.info.st_mode)) {
        close(fd);
        return false;
    }
    file.fd = fd;
    return true;
}

std::string hex(uint64_t value) {
    char text[32];
    snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(value));
    return text;
}

// The file's validator: its size and change time, and the coding, so the
// gzip copy and the plain file never share one.
std::string etag_of(const struct stat& info, bool gzip) {
    return "\"" + hex(static_cast<uint64_t>(info.st_size)) + "-" +
           hex(static_cast<uint64_t>(info.st_mtim.tv_sec)) + "." +
           hex(static_cast<uint64_t>(info.st_mtim.tv_nsec)) + (gzip ? "-gz" : "") + "\"";
}

// If-None-Match decides when it is there; else If-Modified-Since when it is
// exactly the date this file was sent with (as nginx does by default: a
// client never makes up a date of its own).
bool not_modified(const http_request& request, const std::string& etag,
                  const std::string& modified) {
    const std::string none_match = request.header("If-None-Match");
    if (!none_match.empty())
        return etag_listed(none_match, etag);
    const std::string since = request.header("If-Modified-Since");
    return !since.empty() && trimmed(since) == modified;
}

}  // namespace

bool plain_web_name(const std::string& name) {
    if (name.empty() || name.size() > 128 || name[0] == '.')
        return false;
    for (char c : name) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
        if (!plain)
            return false;
    }
    return true;
}

const char* web_type_of(const std::string& name) {
    for (const web_type& row : web_types) {
        if (ends_with(name, row.extension))
            return row.type;
    }
    return "application/octet-stream";
}

bool accepts_gzip(const std::string& accept_encoding) {
    bool named = false;
    bool gzip = false;
    bool any = false;
    size_t start = 0;
    while (start <= accept_encoding.size()) {
        size_t end = accept_encoding.find(',', start);
        if (end == std::string::npos)
            end = accept_encoding.size();
        const std::string item = trimmed(accept_encoding.substr(start, end - start));
        const std::string coding = lower(trimmed(item.substr(0, item.find(';'))));
        if (coding == "gzip" || coding == "x-gzip") {
            named = true;
            gzip = gzip || quality_above_zero(item);
        } else if (coding == "*") {
            any = quality_above_zero(item);
        }
        start = end + 1;
    }
    return named ? gzip : any;
}

bool etag_listed(const std::string& if_none_match, const std::string& etag) {
    if (trimmed(if_none_match) == "*")
        return true;
    const std::string wanted = etag.compare(0, 2, "W/") == 0 ? etag.substr(2) : etag;
    size_t start = 0;
    while (start <= if_none_match.size()) {
        size_t end = if_none_match.find(',', start);
        if (end == std::string::npos)
            end = if_none_match.size();
        std::string tag = trimmed(if_none_match.substr(start, end - start));
        if (tag.compare(0, 2, "W/") == 0)
            tag = tag.substr(2);
        if (tag == wanted)
            return true;
        start = end + 1;
    }
    return false;
}

std::string http_date(int64_t seconds) {
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const time_t when = static_cast<time_t>(seconds);
    struct tm parts;
    if (!gmtime_r(&when, &parts))
        return "Thu, 01 Jan 1970 00:00:00 GMT";
    char text[64];
    snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[parts.tm_wday % 7],
             parts.tm_mday, months[parts.tm_mon % 12], parts.tm_year + 1900, parts.tm_hour,
             parts.tm_min, parts.tm_sec);
    return text;
}

bool check_web_dir(const std::string& dir, std::string& real_dir, std::string& error) {
    char real[PATH_MAX];
    if (dir.empty() || !realpath(dir.c_str(), real)) {
        error = "cannot use the web build folder '" + dir +
                "': " + (dir.empty() ? std::string("no folder named") : strerror(errno));
        return false;
    }
    struct stat info;
    if (stat(real, &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = "the web build folder '" + dir + "' is not a folder";
        return false;
    }
    for (const char* page : {"play.html", "watch.html"}) {
        opened_file file;
        if (!open_inside(real, page, file)) {
            error = "the web build folder '" + dir + "' has no readable " + page +
                    " (it holds the browser build: play.html, watch.html, vexalon.js, "
                    "vexalon.wasm, vexalon.data)";
            return false;
        }
        close(file.fd);
    }
    real_dir = real;
    return true;
}

void web_page_headers(http_response& response) {
    response.set_header("Content-Security-Policy", web_policy);
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_header("Referrer-Policy", "no-referrer");
}

bool serve_web_file(const std::string& real_dir, const std::string& name,
                    const http_request& request, http_response& response) {
    opened_file file;
    if (real_dir.empty() || !plain_web_name(name) || !open_inside(real_dir, name, file))
        return false;
    // The precompressed copy stands in only for a file that is there itself,
    // so a client without gzip never misses what another one gets.
    bool gzip = false;
    opened_file packed;
    if (!ends_with(name, ".gz") && accepts_gzip(request.header("Accept-Encoding")) &&
        open_inside(real_dir, name + ".gz", packed)) {
        close(file.fd);
        file = packed;
        gzip = true;
    }
    const std::string etag = etag_of(file.info, gzip);
    const std::string modified = http_date(static_cast<int64_t>(file.info.st_mtim.tv_sec));
    web_page_headers(response);
    response.content_type = web_type_of(name);
    response.set_header("Cache-Control", "no-cache");
    response.set_header("ETag", etag);
    response.set_header("Last-Modified", modified);
    response.set_header("Vary", "Accept-Encoding");
    if (not_modified(request, etag, modified)) {
        close(file.fd);
        response.status = 304;
        return true;
    }
    if (gzip)
        response.set_header("Content-Encoding", "gzip");
    response.status = 200;
    response.file_fd = file.fd;
    response.file_size = static_cast<uint64_t>(file.info.st_size);
    return true;
}
