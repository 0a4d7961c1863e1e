/*
 * Reads and writes the settings file. load_settings reads the whole file into one buffer, and
 * parse_settings splits it into lines. take_line trims each line, splits it at the first '=' and
 * hands the value to the handler for its key in the keyword table. Each handler stores its field
 * only when the whole value is accepted, so a refused line keeps the earlier value. save_settings
 * makes the folder and replaces the file whole with settings_text's output.
 */
#include "app/settings.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "engine/file_replace.h"
#include "engine/game_window.h"

namespace {

// A whole number from low to high, the full value and nothing else.
bool read_number(const char* value, int low, int high, int& out) {
    // Nine digits at most, so n * 10 + digit cannot overflow an int: the largest value reached is
    // 999999999. A sign, an inner space or any other non-digit is refused by the loop.
    if (value[0] == '\0' || strlen(value) > 9)
        return false;
    int n = 0;
    for (const char* c = value; *c; ++c) {
        if (*c < '0' || *c > '9')
            return false;
        n = n * 10 + (*c - '0');
    }
    // The range is checked only after every digit is read, and `out` is written only on success.
    // For example, "101" for a volume leaves the old volume.
    if (n < low || n > high)
        return false;
    out = n;
    return true;
}

bool set_sound_volume(const char* value, game_settings& s) {
    return read_number(value, 0, volume_highest, s.sound_volume);
}

bool set_music_volume(const char* value, game_settings& s) {
    return read_number(value, 0, volume_highest, s.music_volume);
}

bool set_fullscreen(const char* value, game_settings& s) {
    return read_number(value, 0, 1, s.fullscreen);
}

bool set_window_size(const char* value, game_settings& s) {
    if (strcmp(value, "auto") == 0) {
        s.window_scale = window_scale_auto;
        return true;
    }
    return read_number(value, 1, window_scale_highest, s.window_scale);
}

// The value goes through an int first, so a refused value leaves `place` unchanged; 1 to 255 fits
// the uint8_t.
bool set_place(const char* value, uint8_t& place) {
    int n = 0;
    if (!read_number(value, 1, 255, n))
        return false;
    place = static_cast<uint8_t>(n);
    return true;
}

bool set_walk_up(const char* value, game_settings& s) {
    return set_place(value, s.walk_places[walk_slot_up]);
}
bool set_walk_left(const char* value, game_settings& s) {
    return set_place(value, s.walk_places[walk_slot_left]);
}
bool set_walk_down(const char* value, game_settings& s) {
    return set_place(value, s.walk_places[walk_slot_down]);
}
bool set_walk_right(const char* value, game_settings& s) {
    return set_place(value, s.walk_places[walk_slot_right]);
}

// The pause key by its SDL key number: any key but Escape, which ends a game.
bool set_pause_key(const char* value, game_settings& s) {
    int n = 0;
    // The upper bound keeps the number below SDLK_LAST, so the cast to SDLKey stays within the
    // enum.
    if (!read_number(value, 1, SDLK_LAST - 1, n) || n == SDLK_ESCAPE)
        return false;
    s.pause_key = static_cast<SDLKey>(n);
    return true;
}

struct setting_keyword {
    const char* name;
    bool (*handle)(const char* value, game_settings& s);
};

// take_line matches these names exactly and case-sensitively, and stops at the first match.
const setting_keyword keywords[] = {
    {"sound_volume", set_sound_volume}, {"music_volume", set_music_volume},
    {"fullscreen", set_fullscreen},     {"window_size", set_window_size},
    {"walk_up", set_walk_up},           {"walk_left", set_walk_left},
    {"walk_down", set_walk_down},       {"walk_right", set_walk_right},
    {"pause_key", set_pause_key},
};

// Cuts spaces and tabs off both ends of [begin, end) in place; the result
// starts at the returned pointer and is terminated.
char* trim(char* begin, char* end) {
    // '\r' is cut too, so a file with CRLF line ends reads the same as one with LF.
    while (begin < end && (*begin == ' ' || *begin == '\t' || *begin == '\r'))
        ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r'))
        --end;
    *end = '\0';
    return begin;
}

// Takes one line (terminated, without its line end); false with a message
// when it is refused.
bool take_line(char* line, const char* source, int number, game_settings& s, FILE* errors) {
    char* text = trim(line, line + strlen(line));
    // Blank lines and comment lines count as taken, not refused.
    if (text[0] == '\0' || text[0] == '#')
        return true;
    // The first '=' splits the line, so "a = b = c" gives the key "a" and the value "b = c".
    char* equals = strchr(text, '=');
    if (!equals) {
        fprintf(errors, "settings: %s line %d: no \"key = value\", ignored\n", source, number);
        return false;
    }
    // Trimming the key writes its terminator at or before the '='. That is why the value's start
    // comes from `equals` itself, not from a second search.
    char* key = trim(text, equals);
    char* value = trim(equals + 1, equals + 1 + strlen(equals + 1));
    for (const setting_keyword& k : keywords) {
        if (strcmp(k.name, key) != 0)
            continue;
        if (k.handle(value, s))
            return true;
        fprintf(errors, "settings: %s line %d: bad value [%s] for %s, ignored\n", source, number,
                value, key);
        return false;
    }
    fprintf(errors, "settings: %s line %d: unknown setting [%s], ignored\n", source, number, key);
    return false;
}

// Makes `folder` and the folders above it, as mkdir -p does.
bool make_folders(const std::string& folder) {
    // Calls mkdir on each prefix ending just before a '/', then on the whole path. For
    // "/h/u/.config/vexalon" that is /h, /h/u, /h/u/.config, then the full path. Starting at 1
    // skips the empty prefix of an absolute path, and EEXIST counts as success.
    for (size_t at = 1; at <= folder.size(); ++at) {
        if (at != folder.size() && folder[at] != '/')
            continue;
        const std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

}  // namespace

int parse_settings(const char* text, size_t size, const char* source, game_settings& settings,
                   FILE* errors) {
    int refused = 0;
    int number = 0;
    size_t at = 0;
    char line[settings_line_limit + 1];
    // Lines end at '\n', and the last line needs none. A text ending in '\n' gives no empty extra
    // line, because `at` then equals `size`.
    while (at < size) {
        ++number;
        size_t end = at;
        while (end < size && text[end] != '\n')
            ++end;
        const size_t length = end - at;
        // The length excludes the '\n', so a line of exactly settings_line_limit characters still
        // fits in `line` with its terminator.
        if (length > settings_line_limit) {
            fprintf(errors, "settings: %s line %d: longer than %d characters, ignored\n", source,
                    number, settings_line_limit);
            ++refused;
        } else if (memchr(text + at, '\0', length)) {
            fprintf(errors, "settings: %s line %d: a zero byte, ignored\n", source, number);
            ++refused;
        } else {
            memcpy(line, text + at, length);
            line[length] = '\0';
            if (!take_line(line, source, number, settings, errors))
                ++refused;
        }
        at = end + 1;
    }
    return refused;
}

int load_settings(const char* path, game_settings& settings, FILE* errors) {
    FILE* file = fopen(path, "rb");
    if (!file) {
        if (errno != ENOENT)
            fprintf(errors, "settings: cannot read %s (%s), using the defaults\n", path,
                    strerror(errno));
        return 0;
    }
    // One byte past the limit tells a file that is too large.
    char* text = static_cast<char*>(malloc(settings_file_limit + 1));
    // A failed allocation reads nothing and is reported as "cannot be read", like a read error.
    size_t size = text ? fread(text, 1, settings_file_limit + 1, file) : 0;
    const bool failed = !text || ferror(file);
    fclose(file);
    if (failed || size > settings_file_limit) {
        fprintf(errors, "settings: %s %s, using the defaults\n", path,
                failed ? "cannot be read" : "is larger than 64 KiB");
        free(text);
        return 0;
    }
    // A file with refused lines still returns 1; each refusal has already been reported.
    parse_settings(text, size, path, settings, errors);
    free(text);
    return 1;
}

// `size` holds "auto" or the scale's digits. Every keyword is written, so parsing this text back
// sets each field.
std::string settings_text(const game_settings& s) {
    char text[640];
    char size[8];
    if (s.window_scale == window_scale_auto)
        snprintf(size, sizeof size, "auto");
    else
        snprintf(size, sizeof size, "%d", s.window_scale);
    snprintf(text, sizeof text,
             "# Vexalon settings, written by the game's settings screen.\n"
             "# Volumes 0 to 100; window_size auto or 1 to 4; the walking keys by\n"
             "# their places (X key codes: 25 38 39 40 are where W A S D sit on a\n"
             "# US keyboard); the pause key by its SDL key number (112 is P).\n"
             "sound_volume = %d\n"
             "music_volume = %d\n"
             "fullscreen = %d\n"
             "window_size = %s\n"
             "walk_up = %d\n"
             "walk_left = %d\n"
             "walk_down = %d\n"
             "walk_right = %d\n"
             "pause_key = %d\n",
             s.sound_volume, s.music_volume, s.fullscreen, size, s.walk_places[walk_slot_up],
             s.walk_places[walk_slot_left], s.walk_places[walk_slot_down],
             s.walk_places[walk_slot_right], static_cast<int>(s.pause_key));
    return text;
}

int save_settings(const char* path, const game_settings& settings) {
    const std::string whole = path;
    const size_t slash = whole.rfind('/');
    // Folders are made only when a '/' comes after the first character. A bare name, or a file
    // directly under /, is written as it is.
    if (slash != std::string::npos && slash > 0 && !make_folders(whole.substr(0, slash))) {
        fprintf(stderr, "settings: cannot make the folder of %s (%s); not saved\n", path,
                strerror(errno));
        return 0;
    }
    const std::string text = settings_text(settings);
    return replace_file(path, text.data(), text.size());
}

std::string settings_path() {
    // XDG_CONFIG_HOME counts only when it is absolute; an empty or relative value falls through to
    // HOME.
    const char* config = getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        return std::string(config) + "/vexalon/settings";
    const char* home = getenv("HOME");
    if (home && home[0] != '\0')
        return std::string(home) + "/.config/vexalon/settings";
    return std::string();
}
