// The resource catalogue: which line fills which slot, key modes, limits and
// the messages for everything that is missing.
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <ostream>
#include <string>

#include "case_name.h"
#include "engine/catalogue.h"
#include "engine/current_context.h"
#include "engine/engine.h"
#include "gfx/font.h"
#include "sdl_fixture.h"
#include "test_files.h"

namespace {

// Each test runs in a fresh scratch directory holding the font, two BMPs, an 8-bit paletted BMP
// and a WAV. TearDown frees the catalogue before the directory goes away.
class catalogue_test : public sdl_test {
protected:
    void SetUp() override {
        sdl_test::SetUp();
        scratch_ = std::make_unique<in_scratch_dir>();
        save_tiny_font("gfx/font.bmp");
        save_bmp("a.bmp", 8, 6, 200, 10, 10, 0, 255, 0);
        save_bmp("b.bmp", 4, 4, 10, 200, 10, 255, 0, 255);
        save_bmp8("p8.bmp", 5, 5);
        save_wav("s.wav");
        open_mixer();
    }
    void TearDown() override {
        free_catalogue();
        scratch_.reset();
    }
    // Mix_QuerySpec returns 0 while no mixer is open, so the mixer is opened only then. That makes
    // this safe to call again after a test closes the audio.
    static void open_mixer() {
        if (!SDL_WasInit(SDL_INIT_AUDIO))
            SDL_InitSubSystem(SDL_INIT_AUDIO);
        int freq;
        Uint16 format;
        int channels;
        if (!Mix_QuerySpec(&freq, &format, &channels)) {
            ASSERT_EQ(open_game_mixer(), 0) << SDL_GetError();
        }
    }
    // Loads `text` as the catalogue; returns what went to standard error.
    std::string load(const std::string& text, int* result = nullptr) {
        write_file("datalist", text);
        ::testing::internal::CaptureStderr();
        int r = load_catalogue("datalist");
        if (result)
            *result = r;
        return ::testing::internal::GetCapturedStderr();
    }

    std::unique_ptr<in_scratch_dir> scratch_;
};

// These read the SDL 1.2 colour key and whether colour keying is switched on for the surface.
uint32_t key_of(SDL_Surface* s) {
    return s->format->colorkey;
}
bool keyed(SDL_Surface* s) {
    return (s->flags & SDL_SRCCOLORKEY) != 0;
}

// Text up to the first "#" is the header, then come the image lines, a "#", the sound lines and a
// closing "#". The line " " empties slot 1, so the keyed a.bmp lands in slot 2. click_sound is
// sound slot 0.
TEST_F(catalogue_test, fills_slots_by_line_position) {
    int result = 0;
    std::string err = load("#\na.bmp 0\n \na.bmp 1\n#\ns.wav\n#\n", &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(err, "");
    ASSERT_NE(engine_ctx().images[0], nullptr);
    EXPECT_FALSE(keyed(engine_ctx().images[0]));
    EXPECT_EQ(engine_ctx().images[0]->format->BitsPerPixel, 16)
        << "converted to the display format";
    EXPECT_EQ(engine_ctx().images[1], nullptr);
    ASSERT_NE(engine_ctx().images[2], nullptr);
    EXPECT_TRUE(keyed(engine_ctx().images[2]));
    EXPECT_EQ(engine_ctx().images[2]->format->BitsPerPixel, 16);
    EXPECT_EQ(key_of(engine_ctx().images[2]), SDL_MapRGB(engine_ctx().images[2]->format, 0, 255, 0))
        << "the key is the top-left pixel, carried over by the conversion";
    ASSERT_NE(engine_ctx().sounds[0], nullptr);
    EXPECT_EQ(engine_ctx().click_sound, engine_ctx().sounds[0]);
    EXPECT_EQ(engine_ctx().images[3], nullptr);
}

// Key mode 2 keeps the 8-bit file format and keys on the palette index of the top-left pixel. Mode
// 1 converts to 16 bits and keys, and mode 0 converts without a key.
TEST_F(catalogue_test, key_mode_two_keeps_the_file_format) {
    load("#\np8.bmp 2\np8.bmp 1\np8.bmp 0\n#\n#\n");
    ASSERT_NE(engine_ctx().images[0], nullptr);
    EXPECT_EQ(engine_ctx().images[0]->format->BitsPerPixel, 8);
    EXPECT_TRUE(keyed(engine_ctx().images[0]));
    EXPECT_EQ(key_of(engine_ctx().images[0]), 3u) << "palette index of the top-left pixel";
    ASSERT_NE(engine_ctx().images[1], nullptr);
    EXPECT_EQ(engine_ctx().images[1]->format->BitsPerPixel, 16);
    EXPECT_TRUE(keyed(engine_ctx().images[1]));
    ASSERT_NE(engine_ctx().images[2], nullptr);
    EXPECT_FALSE(keyed(engine_ctx().images[2]));
}

// How one image line, placed in slot 0, fills that slot.
struct line_case {
    const char* name;
    const char* line;
    bool filled;
    bool keyed;
    const char* message;
};

// Test listings show the case by its name.
void PrintTo(const line_case& c, std::ostream* os) {
    *os << c.name;
}

class image_line_test : public catalogue_test, public ::testing::WithParamInterface<line_case> {};

// The case line comes first and "a.bmp 1" second. Finding the second line in slot 1 shows that
// each case takes exactly one slot, filled or not.
TEST_P(image_line_test, fills_or_empties_slot_zero) {
    const line_case& c = GetParam();
    std::string err = load(std::string("#\n") + c.line + "a.bmp 1\n#\n#\n");
    // This expects the message on standard error to match exactly, and "" means nothing was
    // written.
    EXPECT_EQ(engine_ctx().images[0] != nullptr, c.filled) << c.line;
    if (engine_ctx().images[0]) {
        EXPECT_EQ(keyed(engine_ctx().images[0]), c.keyed) << c.line;
    }
    ASSERT_NE(engine_ctx().images[1], nullptr) << "the next line keeps slot 1: " << c.line;
    EXPECT_EQ(err, c.message) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    lines, image_line_test,
    ::testing::Values(
        line_case{"plain", "a.bmp 0\n", true, false, ""},
        line_case{"keyed", "a.bmp 7\n", true, true, ""}, line_case{"blank", "\n", false, false, ""},
        line_case{"leading_space", " a.bmp 1\n", false, false, ""},  // a leading space empties
        line_case{"no_number", "a.bmp\n", true, false, ""},          // no number: no key
        line_case{"tab_only", "\t\n", false, false, ""},             // no name at all
        line_case{"crlf_blank", "\r\n", false, false, ""},           // a blank line of a CRLF file
        line_case{"missing_file", "missing.bmp 1\n", false, false,
                  "Couldn't load image missing.bmp\n"},
        line_case{"not_a_bmp", "s.wav 0\n", false, false, "Couldn't load image s.wav\n"}),
    case_name());

TEST_F(catalogue_test, header_may_hold_any_text_before_its_number_sign) {
    load("images and sounds of the game\nversion 3\n# images\na.bmp 0\n# sounds\ns.wav\n# end\n");
    EXPECT_NE(engine_ctx().images[0], nullptr);
    EXPECT_NE(engine_ctx().sounds[0], nullptr);
}

// There is no closing "#", and the last line has no newline, yet it is still read. The blank line
// empties sound slot 1.
TEST_F(catalogue_test, unclosed_sound_section_reads_to_the_end) {
    std::string err = load("#\na.bmp 0\n#\ns.wav\n\ns.wav");
    EXPECT_EQ(err, "");
    EXPECT_NE(engine_ctx().sounds[0], nullptr);
    EXPECT_EQ(engine_ctx().sounds[1], nullptr);
    EXPECT_NE(engine_ctx().sounds[2], nullptr);
}

// Lines after the closing "#" of the sounds are never loaded, so sound slot 1 stays empty.
TEST_F(catalogue_test, everything_after_the_sound_section_is_ignored) {
    load("#\n#\ns.wav\n#\nmissing.wav\na.bmp 0\n");
    EXPECT_NE(engine_ctx().sounds[0], nullptr);
    EXPECT_EQ(engine_ctx().sounds[1], nullptr);
}

// The 151st image line is refused with a message and ends the image section. The line after it is
// then read as the first sound, with no "#" in between.
TEST_F(catalogue_test, image_limit_ends_the_section_and_next_line_is_a_sound) {
    std::string text = "#\n";
    for (int i = 0; i < 150; ++i)
        text += "b.bmp 1\n";
    text += "a.bmp 0\n";  // the 151st: refused
    text += "s.wav\n";    // read as the first sound line
    text += "#\n";
    std::string err = load(text);
    EXPECT_EQ(err, "Tolmen Error: Too many images\n");
    for (int i = 0; i < image_slot_count; ++i)
        ASSERT_NE(engine_ctx().images[i], nullptr) << i;
    EXPECT_NE(engine_ctx().sounds[0], nullptr);
}

// At the exact limits, the 150th image and the 50th sound are both loaded and nothing is printed.
TEST_F(catalogue_test, exactly_150_images_and_50_sounds_fit_without_a_message) {
    std::string text = "#\n";
    for (int i = 0; i < 150; ++i)
        text += "b.bmp 1\n";
    text += "#\n";
    for (int i = 0; i < 50; ++i)
        text += "s.wav\n";
    text += "#\n";
    EXPECT_EQ(load(text), "");
    EXPECT_NE(engine_ctx().images[149], nullptr);
    EXPECT_NE(engine_ctx().sounds[49], nullptr);
}

// Blank lines past a full table cause no message, whether in the image or the sound section. Only
// a named 51st sound is refused.
TEST_F(catalogue_test, empty_lines_beyond_the_tables_are_passed_over) {
    std::string text = "#\n";
    for (int i = 0; i < 150; ++i)
        text += "b.bmp 1\n";
    text += "\n \n#\n";
    for (int i = 0; i < 50; ++i)
        text += "s.wav\n";
    text += "\n\n";
    text += "s.wav\n";  // a named 51st sound is refused
    std::string err = load(text);
    EXPECT_EQ(err, "Tolmen Error: Too many sounds\n");
    EXPECT_NE(engine_ctx().sounds[49], nullptr);
}

TEST_F(catalogue_test, long_lines_are_read_in_pieces_each_a_slot) {
    // A 107-character line: its first 99 characters name slot 0 (a file that
    // does not exist), the rest "a.bmp 1" is a line of its own for slot 1.
    std::string name(99, 'x');
    // Slot 1 gets the keyed "a.bmp 1" piece, and slot 2 gets the unkeyed "a.bmp 0".
    std::string err = load("#\n" + name + "a.bmp 1\na.bmp 0\n#\n#\n");
    EXPECT_EQ(err, "Couldn't load image " + name + "\n");
    EXPECT_EQ(engine_ctx().images[0], nullptr);
    ASSERT_NE(engine_ctx().images[1], nullptr);
    EXPECT_TRUE(keyed(engine_ctx().images[1]));
    ASSERT_NE(engine_ctx().images[2], nullptr);
    EXPECT_FALSE(keyed(engine_ctx().images[2]));
}

TEST_F(catalogue_test, missing_sound_and_missing_catalogue) {
    std::string err = load("#\n#\nnone.wav\ns.wav\n#\n");
    EXPECT_EQ(err, "sound none.wav wasn't found\n");
    EXPECT_EQ(engine_ctx().sounds[0], nullptr);
    // click_sound follows slot 0 itself rather than the first sound that loaded, so it stays null
    // here.
    EXPECT_EQ(engine_ctx().click_sound, nullptr);
    EXPECT_NE(engine_ctx().sounds[1], nullptr);

    free_catalogue();
    unlink("datalist");
    ::testing::internal::CaptureStderr();
    // When the catalogue file is missing, the call returns 0, prints its message and loads neither
    // images nor the font.
    EXPECT_EQ(load_catalogue("datalist"), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error-datalist wasn't found\n");
    EXPECT_EQ(engine_ctx().images[0], nullptr);
    EXPECT_EQ(gfx_ctx().font.surface, nullptr) << "no catalogue, no font";
}

TEST_F(catalogue_test, without_a_mixer_every_sound_is_refused) {
    // The mixer is closed for the load and reopened right after it, so later steps and TearDown
    // find an open mixer.
    Mix_CloseAudio();
    std::string err = load("#\n#\ns.wav\ns.wav\n#\n");
    open_mixer();
    EXPECT_EQ(err, "sound s.wav wasn't found\nsound s.wav wasn't found\n");
    EXPECT_EQ(engine_ctx().sounds[0], nullptr);
    EXPECT_EQ(engine_ctx().sounds[1], nullptr);
}

// Empty sections still load the font. It stays at 8 bits, gfx_ctx().font.surface points to it, and
// its height comes from the tiny font saved in SetUp (10).
TEST_F(catalogue_test, font_is_loaded_in_its_own_format_and_handed_over) {
    load("#\n#\n#\n");
    ASSERT_NE(engine_ctx().font_image, nullptr);
    EXPECT_EQ(gfx_ctx().font.surface, engine_ctx().font_image);
    EXPECT_EQ(engine_ctx().font_image->format->BitsPerPixel, 8);
    EXPECT_EQ(gfx_ctx().font.height, 10);
    free_catalogue();
    EXPECT_EQ(gfx_ctx().font.surface, nullptr)
        << "text drawing after shutdown must not use a freed image";
}

// free_catalogue clears a cursor_sprite that points into the image slots, along with the slot
// itself.
TEST_F(catalogue_test, freeing_forgets_the_cursor_sprite_it_owned) {
    load("#\na.bmp 1\n#\n#\n");
    ASSERT_NE(engine_ctx().images[0], nullptr);
    engine_ctx().cursor_sprite = engine_ctx().images[0];
    free_catalogue();
    EXPECT_EQ(engine_ctx().cursor_sprite, nullptr);
    EXPECT_EQ(engine_ctx().images[0], nullptr);
}

TEST_F(catalogue_test, missing_font_ends_the_program_with_status_one) {
    unlink("gfx/font.bmp");
    write_file("datalist", "#\n#\n#\n");
    // EXPECT_EXIT runs the load in a child process and expects it to exit with status 1 when
    // gfx/font.bmp is missing.
    EXPECT_EXIT(load_catalogue("datalist"), ::testing::ExitedWithCode(1), "");
}

}  // namespace
