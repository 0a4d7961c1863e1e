#include "replay/replay_origin.h"

#include <stdio.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const uint64_t fnv_prime = 1099511628211ull;

// Pieces of at most 99 bytes, as the catalogue reads its lines.
enum { line_size = 100 };

// The names the catalogue loads images from: after the header (up to the
// first "#" line), the first word of each line until the next "#" line; a
// line starting with a space or empty is an empty slot.
std::vector<std::string> image_names(FILE* list) {
    std::vector<std::string> names;
    char line[line_size];
    while (fgets(line, sizeof line, list) && line[0] != '#') {
    }
    while (fgets(line, sizeof line, list) && line[0] != '#') {
        if (line[0] == '\n' || line[0] == ' ')
            continue;
        char name[line_size];
        if (sscanf(line, "%99s", name) == 1)
            names.push_back(name);
    }
    return names;
}

uint64_t hash_file(uint64_t hash, const std::string& name) {
    hash = fnv1a(hash, name.c_str(), name.size() + 1);
    FILE* file = fopen(name.c_str(), "rb");
    if (!file) {
        const unsigned char missing[8] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
        return fnv1a(hash, missing, sizeof missing);
    }
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    fclose(file);
    unsigned char length[8];
    for (int i = 0; i < 8; ++i)
        length[i] = static_cast<unsigned char>(static_cast<uint64_t>(bytes.size()) >> (8 * i));
    hash = fnv1a(hash, length, sizeof length);
    return fnv1a(hash, bytes.data(), bytes.size());
}

}  // namespace

uint64_t fnv1a(uint64_t hash, const void* data, unsigned long size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (unsigned long i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= fnv_prime;
    }
    return hash;
}

uint64_t game_data_hash() {
    std::vector<std::string> names;
    names.push_back("datalist");
    names.push_back("gfx/font.bmp");
    if (FILE* list = fopen("datalist", "r")) {
        std::vector<std::string> images = image_names(list);
        names.insert(names.end(), images.begin(), images.end());
        fclose(list);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    uint64_t hash = fnv_offset;
    for (const std::string& name : names)
        hash = hash_file(hash, name);
    return hash;
}

const char* replay_build_version() {
    return VEXALON_VERSION;
}
