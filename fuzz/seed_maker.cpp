// Makes the fuzz targets' seeds from the game's generated data, so every
// target starts from the files the game really reads:
//   fuzz_seed_maker <data folder> <seed folder>
// writes <seed folder>/<target>/... for
//   gui_script_fuzz  the menu script and the widget demonstration script
//   catalogue_fuzz   the catalogue, as it is and with every image and sound
//                    line pointing at the target's stand-in files
//   credits_fuzz     the authors text
//   font_fuzz        the font image in the target's input layout, with the
//                    authors text's longest paragraph as the text
//   scores_fuzz      high-score files written by the game's own table
//   media_check_fuzz small images (8- and 24-bit) and a short sound of the
//                    game
//   score_query_fuzz submission queries as the game's shortcut writes them
//                    (its percent-encoding and MD5), every typeable character
//                    in a name
//   vxr_fuzz         replay files written by the game's own encoder: every
//                    kind of record, a score submission, a steady game, and
//                    a file of exactly the 1 MiB cap
//   settings_fuzz    settings files written by the game's own writer: the
//                    defaults and every setting changed
// The build runs it after the data forge; see fuzz/CMakeLists.txt.
#include <SDL.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

#include "app/score_table.h"
#include "app/settings.h"
#include "engine/current_context.h"
#include "replay/record_coding.h"
#include "replay/vxr_file.h"
#include "score/md5.h"
#include "score/score_shortcut.h"

namespace {

bool read_file(const std::string& path, std::string& out) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) {
        fprintf(stderr, "fuzz_seed_maker: cannot read %s\n", path.c_str());
        return false;
    }
    out.clear();
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0)
        out.append(chunk, n);
    fclose(f);
    return true;
}

bool write_file(const std::string& path, const std::string& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    bool ok = f && fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f && fclose(f) != 0)
        ok = false;
    if (!ok)
        fprintf(stderr, "fuzz_seed_maker: cannot write %s\n", path.c_str());
    return ok;
}

bool copy_file(const std::string& from, const std::string& to) {
    std::string bytes;
    return read_file(from, bytes) && write_file(to, bytes);
}

// The catalogue with each image line naming "a.bmp" and each sound line
// "s.wav" (the catalogue target's stand-ins), key modes and empty slots kept,
// so the real layout loads files for real.
std::string with_stand_ins(const std::string& datalist) {
    std::string out;
    int section = 0;  // 0 header, 1 images, 2 sounds, 3 after
    size_t pos = 0;
    while (pos < datalist.size()) {
        size_t end = datalist.find('\n', pos);
        end = end == std::string::npos ? datalist.size() : end + 1;
        std::string line = datalist.substr(pos, end - pos);
        pos = end;
        if (line[0] == '#') {
            ++section;
        } else if (section == 1 && line[0] != ' ' && line[0] != '\n') {
            const size_t space = line.find(' ');
            line = "a.bmp" + (space == std::string::npos ? std::string("\n") : line.substr(space));
        } else if (section == 2 && line[0] != ' ' && line[0] != '\n') {
            line = "s.wav\n";
        }
        out += line;
    }
    return out;
}

// The longest line of a text, without its line feed.
std::string longest_line(const std::string& text) {
    std::string best;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        if (end - pos > best.size())
            best = text.substr(pos, end - pos);
        pos = end + 1;
    }
    return best;
}

// An 8-bit font image in font_fuzz's input layout (see font_fuzz.cpp): size,
// depth 8, the palette entries 1..15 as the image has them, pen and clip,
// a text colour, the pixels, then the text.
bool font_seed(const std::string& image_path, const std::string& text, std::string& out) {
    SDL_Surface* image = SDL_LoadBMP(image_path.c_str());
    if (!image || image->format->BitsPerPixel != 8 || image->w > 2048 || image->h > 40) {
        fprintf(stderr, "fuzz_seed_maker: %s is not an 8-bit font image of at most 2048 x 40\n",
                image_path.c_str());
        if (image)
            SDL_FreeSurface(image);
        return false;
    }
    const int w = image->w - 1;
    out.clear();
    out += static_cast<char>(w & 0xff);
    out += static_cast<char>(w >> 8);
    out += static_cast<char>(image->h - 1);
    out += static_cast<char>(0);   // depth 8
    out += static_cast<char>(15);  // palette changes
    const SDL_Palette* palette = image->format->palette;
    for (int i = 1; i <= 15; ++i) {
        const SDL_Color c = i < palette->ncolors ? palette->colors[i] : SDL_Color{0, 0, 0, 0};
        out += static_cast<char>(i);
        out += static_cast<char>(c.r);
        out += static_cast<char>(c.g);
        out += static_cast<char>(c.b);
    }
    const char placement[7] = {0, 4, 0, 96, static_cast<char>(200), static_cast<char>(200), 60};
    out.append(placement, sizeof placement);
    for (int y = 0; y < image->h; ++y)
        out.append(static_cast<const char*>(image->pixels) + y * image->pitch, image->w);
    out += text.substr(0, 1500);
    SDL_FreeSurface(image);
    return true;
}

// High-score files as the game writes them: the fresh table of "..." rows,
// and one after a few games with names typed in.
// The query the shortcut carries for a name, score, e-mail and rand, with the
// score query fuzz target's secret.
std::string submission_query(const std::string& name, int score, const std::string& email, int r) {
    const std::string check =
        md5_hex(("76" + name + std::to_string(score) + "FuzzSecr3t" + std::to_string(r)).c_str());
    return "gid=76&player=" + percent_encode(name) + "&score=" + std::to_string(score) +
           "&email=" + percent_encode(email) + "&rand=" + std::to_string(r) + "&check=" + check;
}

bool query_seeds(const std::string& dir) {
    bool ok = true;
    for (int first = 32; first <= 127; first += 19) {
        std::string name;
        for (int c = first; c < first + 19 && c <= 127; ++c)
            name += static_cast<char>(c);
        ok = write_file(dir + "/typeable_" + std::to_string(first),
                        submission_query(name, 10 * first, name.substr(0, 9) + "@x.org", first)) &&
             ok;
    }
    return ok;
}

bool score_seeds(const std::string& dir) {
    score_table fresh(10, "...");
    bool ok = fresh.save_scores((dir + "/fresh").c_str()) == 1;

    score_table played(10, "...");
    const struct {
        int score;
        const char* name;
    } games[] = {{1840, "Dorvanek"}, {560, "Anna"}, {23120, "Lab assistant 19ch"}, {20, "x"}};
    for (const auto& g : games) {
        const int row = played.insert_score(g.score);
        if (row >= 0)
            snprintf(played.entries[row].name, sizeof played.entries[row].name, "%s", g.name);
    }
    ok = played.save_scores((dir + "/played").c_str()) == 1 && ok;
    return ok;
}

bool write_vxr(const std::string& path, const vxr_header& header, const record_encoder& records) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!vxr_file_bytes(header, records, bytes, why)) {
        fprintf(stderr, "fuzz_seed_maker: %s: %s\n", path.c_str(), why.c_str());
        return false;
    }
    return write_file(path, std::string(bytes.begin(), bytes.end()));
}

// Replay files: a minute of a steady game (the clock's 16 and 17 ms steps,
// the pointer now and then), a game in which every field changes in every
// pass with every event and step code, and that game's start with the score
// submission of a first row.
bool vxr_seeds(const std::string& dir) {
    vxr_header header;
    header.rules_version = 1;
    header.data_hash = 0x5eed5eed5eed5eedull;
    header.build_version = "1.0.0";
    header.seed = 1234567;
    header.score = 4560;
    header.state_hash = 42;
    frame_input input;
    input.clock = 81234;
    record_encoder steady;
    for (int pass = 0; pass < 3600; ++pass) {
        input.clock += pass == 0 ? 0 : (pass % 3 == 0 ? 17 : 16);
        if (pass % 40 == 0)
            input.pointer_x = static_cast<int16_t>((input.pointer_x + 37) % 640);
        input.walk_keys = (pass / 120) % 2 ? walk_up | walk_left : 0;
        steady.put(input);
    }
    bool ok = write_vxr(dir + "/steady_minute.vxr", header, steady);

    record_encoder busy;
    const uint32_t steps[] = {0, 100, 16, 17, 16, 16, 99, 100, 1, 0};
    for (int pass = 0; pass < 200; ++pass) {
        input.clock += pass == 0 ? 0 : steps[pass % 10];
        input.event = static_cast<uint8_t>(pass % frame_event_kind_count);
        input.walk_keys = static_cast<uint8_t>(pass % (walk_all + 1));
        input.pointer_x = static_cast<int16_t>(pass % 2 ? 639 - pass : pass);
        input.pointer_y = static_cast<int16_t>((pass * 7) % 480);
        input.mouse_buttons = static_cast<uint8_t>(pass);
        input.pad_walk_x = pass % 2 ? -1.0f : 1.0f / static_cast<float>(pass + 1);
        input.pad_walk_y = pass % 3 ? 0.25f * static_cast<float>(pass % 5) - 0.5f : -0.0f;
        input.pad_buttons = static_cast<uint8_t>(255 - pass);
        busy.put(input);
    }
    ok = write_vxr(dir + "/every_field.vxr", header, busy) && ok;

    header.has_submission = true;
    header.submission.name = "Dorvanek ~\x7f";
    header.submission.score = header.score;
    header.submission.rand = 999999;
    header.submission.check = md5_hex("a check value of the seeds");
    record_encoder first;
    first.put(input);
    return write_vxr(dir + "/first_row_submitted.vxr", header, first) && ok;
}

// A file of exactly the largest size a replay may be: a game where only the
// clock moves, a byte a pass, so that the reader's target starts from the
// cap itself and its mutations try files just under, at and over it.
bool vxr_cap_seed(const std::string& dir) {
    vxr_header header;
    header.rules_version = 1;
    header.data_hash = 0x5eed5eed5eed5eedull;
    header.build_version = "1.0.0";
    header.score = 0;
    frame_input input;
    input.clock = 70000;
    record_encoder records;
    records.put(input);
    std::vector<uint8_t> bytes;
    std::string why;
    if (!vxr_file_bytes(header, records, bytes, why)) {
        fprintf(stderr, "fuzz_seed_maker: the cap seed: %s\n", why.c_str());
        return false;
    }
    // The header's size does not depend on the number of records.
    const size_t records_room = vxr_largest_file - (bytes.size() - records.bytes().size());
    while (records.bytes().size() < records_room) {
        input.clock += 16;
        if (!records.put(input))
            return false;
    }
    return write_vxr(dir + "/cap_sized.vxr", header, records);
}

// The defaults, and every setting away from its default.
bool settings_seeds(const std::string& dir) {
    game_settings s;
    bool ok = write_file(dir + "/defaults", settings_text(s));
    s.sound_volume = 0;
    s.music_volume = 55;
    s.fullscreen = 1;
    s.window_scale = 0;
    s.walk_places[walk_slot_up] = 111;
    s.walk_places[walk_slot_left] = 113;
    s.walk_places[walk_slot_down] = 116;
    s.walk_places[walk_slot_right] = 114;
    s.pause_key = SDLK_SPACE;
    return write_file(dir + "/every_setting", settings_text(s)) && ok;
}

}  // namespace

int main(int argc, char** argv) {
    // The engine's state for the whole run (exit handlers may still read it).
    static engine_context context;
    set_current_context(&context);
    if (argc != 3) {
        fprintf(stderr, "usage: fuzz_seed_maker <data folder> <seed folder>\n");
        return 2;
    }
    const std::string data = argv[1];
    const std::string seeds = argv[2];
    // replay_fuzz plays what it reads: besides the golden games (committed,
    // tests/replay/golden) it takes the encoder's files of every kind of
    // record, so every event, key, button and pad field reaches the game.
    const char* targets[] = {
        "gui_script_fuzz",  "catalogue_fuzz",   "credits_fuzz", "font_fuzz", "scores_fuzz",
        "media_check_fuzz", "score_query_fuzz", "replay_fuzz",  "vxr_fuzz",  "settings_fuzz"};
    mkdir(seeds.c_str(), 0755);
    for (const char* t : targets)
        mkdir((seeds + "/" + t).c_str(), 0755);

    bool ok = copy_file(data + "/gui/main.gui", seeds + "/gui_script_fuzz/main.gui");
    ok = copy_file(data + "/gui/widgets.gui", seeds + "/gui_script_fuzz/widgets.gui") && ok;

    std::string datalist;
    ok = read_file(data + "/datalist", datalist) && ok;
    ok = write_file(seeds + "/catalogue_fuzz/datalist", datalist) && ok;
    ok = write_file(seeds + "/catalogue_fuzz/datalist_stand_ins", with_stand_ins(datalist)) && ok;

    std::string authors;
    ok = read_file(data + "/english.txt", authors) && ok;
    ok = write_file(seeds + "/credits_fuzz/english.txt", authors) && ok;

    std::string font;
    ok = font_seed(data + "/gfx/font.bmp", longest_line(authors), font) && ok;
    ok = write_file(seeds + "/font_fuzz/font_bmp", font) && ok;

    ok = score_seeds(seeds + "/scores_fuzz") && ok;
    ok = query_seeds(seeds + "/score_query_fuzz") && ok;
    ok = vxr_seeds(seeds + "/vxr_fuzz") && ok;
    ok = vxr_cap_seed(seeds + "/vxr_fuzz") && ok;
    ok = vxr_seeds(seeds + "/replay_fuzz") && ok;
    ok = settings_seeds(seeds + "/settings_fuzz") && ok;

    const char* media[] = {"gui/check.bmp", "arrow.bmp", "gfx/shot.bmp", "gfx/cursor.bmp",
                           "sfx/click.wav"};
    for (const char* m : media) {
        std::string name = m;
        name = name.substr(name.rfind('/') + 1);
        ok = copy_file(data + "/" + m, seeds + "/media_check_fuzz/" + name) && ok;
    }
    return ok ? 0 : 1;
}
