// Every image, sound and piece of music the forge makes passes the media check
// that stands in front of SDL, so the check refuses nothing the game ships.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data_files.h"
#include "engine/media_check.h"
#include "engine/music_files.h"

namespace {

// False when text is shorter than tail; otherwise compares only its last tail.size() characters.
bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The files under `dir` (relative to the data directory), folders included.
void list_files(const std::string& dir, std::vector<std::string>& out) {
    // An empty dir means the data directory itself. Recursion passes the relative path, so entries
    // come out as "gfx/font.bmp", the same form the catalogue and the name lists below use.
    const std::string full = dir.empty() ? data_dir() : data_path(dir);
    DIR* folder = opendir(full.c_str());
    ASSERT_NE(folder, nullptr) << full;
    while (dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string relative = dir.empty() ? name : dir + "/" + name;
        struct stat info;
        // stat follows symbolic links, so a link to a folder is walked into like a folder.
        ASSERT_EQ(stat(data_path(relative).c_str(), &info), 0) << relative;
        if (S_ISDIR(info.st_mode))
            list_files(relative, out);
        else
            out.push_back(relative);
    }
    closedir(folder);
}

bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Each file ending in .bmp, .wav or .ogg is read and given to the check for its format; files with
// other endings are left alone. The lists gathered here are checked against the names the game
// opens.
TEST(media_check_data_test, every_forged_image_sound_and_piece_of_music_passes) {
    std::vector<std::string> files;
    list_files("", files);
    std::vector<std::string> images;
    std::vector<std::string> sounds;
    std::vector<std::string> music;
    for (const std::string& name : files) {
        std::vector<uint8_t> bytes;
        if (ends_with(name, ".bmp")) {
            // ASSERT rather than EXPECT on the read: checking an empty buffer after a failed read
            // would only add a second, misleading failure.
            ASSERT_EQ(read_media_file(data_path(name).c_str(), bytes), media_accepted) << name;
            EXPECT_EQ(check_bmp(bytes.data(), bytes.size()), media_accepted) << name;
            images.push_back(name);
        } else if (ends_with(name, ".wav")) {
            ASSERT_EQ(read_media_file(data_path(name).c_str(), bytes), media_accepted) << name;
            EXPECT_EQ(check_wav(bytes.data(), bytes.size()), media_accepted) << name;
            sounds.push_back(name);
        } else if (ends_with(name, ".ogg")) {
            ASSERT_EQ(read_media_file(data_path(name).c_str(), bytes), media_accepted) << name;
            EXPECT_EQ(check_ogg(bytes.data(), bytes.size()), media_accepted) << name;
            music.push_back(name);
        }
    }
    // Every name in music_files must be an .ogg file that was found and that passed the check.
    for (const char* name : music_files)
        EXPECT_TRUE(contains(music, name)) << name;
    // What the game opens is among them: the font, the billboards, the
    // script's pictures and every file the catalogue names.
    for (const char* name : {"gfx/font.bmp", "gfx/Tolmen.bmp", "gfx/kestrune2002.bmp", "arrow.bmp"})
        EXPECT_TRUE(contains(images, name)) << name;
    // Both sections must be non-empty, so the loops below check at least one image and one sound.
    const catalogue_listing listing = read_catalogue(data_path("datalist"));
    ASSERT_FALSE(listing.images.empty());
    ASSERT_FALSE(listing.sounds.empty());
    // Catalogue file names are relative to the data directory, matching the paths list_files
    // collects.
    for (const catalogue_line& line : listing.images)
        EXPECT_TRUE(contains(images, line.file)) << line.file;
    for (const catalogue_line& line : listing.sounds)
        EXPECT_TRUE(contains(sounds, line.file)) << line.file;
}

}  // namespace
