// Hostile images, sounds and music through every loading path of the engine:
// a catalogue image slot, a sound slot, the font, a splash billboard and a
// piece of music. Each is refused exactly as a missing file is, and loading
// goes on.
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "engine/catalogue.h"
#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/music_player.h"
#include "fake_platform.h"
#include "gfx/font.h"
#include "media_files.h"
#include "sdl_fixture.h"
#include "test_files.h"

namespace {

class hostile_media_test : public sdl_test {
protected:
    void SetUp() override {
        sdl_test::SetUp();
        scratch_ = std::make_unique<in_scratch_dir>();
        save_tiny_font("gfx/font.bmp");
        save_bmp("a.bmp", 8, 6, 200, 10, 10);
        save_wav("s.wav");
        ASSERT_EQ(open_headless_mixer(), 1);
    }
    void TearDown() override {
        free_catalogue();
        scratch_.reset();
    }
    // Loads `text` as the catalogue; returns what went to standard error.
    std::string load(const std::string& text) {
        write_file("datalist", text);
        return stderr_of([] { EXPECT_EQ(load_catalogue("datalist"), 1); });
    }

    fake_platform fake;
    std::unique_ptr<in_scratch_dir> scratch_;
};

TEST_F(hostile_media_test, an_image_leaves_its_catalogue_slot_empty_like_a_missing_file) {
    for (const hostile_file& f : hostile_images()) {
        SCOPED_TRACE(f.name);
        save_bytes("h.bmp", f.bytes);
        EXPECT_EQ(load("#\nh.bmp 1\na.bmp 1\nmissing.bmp 0\n#\n#\n"),
                  "Couldn't load image h.bmp\nCouldn't load image missing.bmp\n");
        EXPECT_EQ(engine_ctx().images[0], nullptr);
        EXPECT_NE(engine_ctx().images[1], nullptr) << "the next line keeps its slot";
        EXPECT_EQ(engine_ctx().images[2], nullptr);
        EXPECT_EQ(gfx_ctx().font.surface, engine_ctx().font_image) << "the font still loads";
        free_catalogue();
    }
}

TEST_F(hostile_media_test, an_image_is_no_billboard_like_a_missing_file) {
    for (const hostile_file& f : hostile_images()) {
        SCOPED_TRACE(f.name);
        save_bytes("gfx/h.bmp", f.bytes);
        const uint32_t start = fake.clock;
        const std::string err = stderr_of([] { EXPECT_EQ(show_billboard("gfx/h.bmp", 8000), 0); });
        EXPECT_EQ(err,
                  "Couldn't load image gfx/h.bmp\nTolmen Error: Billboard 'gfx/h.bmp' not found\n");
        EXPECT_LT(fake.clock - start, 10u) << "returns at once, without waiting";
    }
}

// As with a missing font, the font module says so on standard output (sent
// to standard error here to be matched) and ends the program with status 1.
TEST_F(hostile_media_test, an_image_as_the_font_ends_the_program_like_a_missing_font) {
    write_file("datalist", "#\n#\n#\n");
    for (const hostile_file& f : hostile_images()) {
        SCOPED_TRACE(f.name);
        save_bytes("gfx/font.bmp", f.bytes);
        EXPECT_EXIT(
            {
                fflush(stdout);
                dup2(2, 1);
                load_catalogue("datalist");
            },
            ::testing::ExitedWithCode(1), "The font has not been loaded!\n");
    }
}

TEST_F(hostile_media_test, a_sound_leaves_its_slot_empty_like_a_missing_file) {
    for (const hostile_file& f : hostile_sounds()) {
        SCOPED_TRACE(f.name);
        save_bytes("h.wav", f.bytes);
        EXPECT_EQ(load("#\n#\nh.wav\ns.wav\nmissing.wav\n#\n"),
                  "sound h.wav wasn't found\nsound missing.wav wasn't found\n");
        EXPECT_EQ(engine_ctx().sounds[0], nullptr);
        EXPECT_EQ(engine_ctx().click_sound, nullptr);
        EXPECT_NE(engine_ctx().sounds[1], nullptr) << "the next line keeps its slot";
        EXPECT_EQ(engine_ctx().sounds[2], nullptr);
        free_catalogue();
    }
}

// The music player says which file it missed, plays nothing in its place
// and goes on to the next piece.
TEST_F(hostile_media_test, a_music_file_is_silence_like_a_missing_file) {
    const int saved_audio_ok = engine_ctx().audio_ok;
    engine_ctx().audio_ok = 1;
    for (const hostile_file& f : hostile_music()) {
        SCOPED_TRACE(f.name);
        save_bytes(music_files[music_menu], f.bytes);
        music_player player;
        EXPECT_EQ(stderr_of([&] { player.load(); }),
                  "music music/menu.ogg wasn't found\nmusic music/game.ogg wasn't found\n");
        EXPECT_EQ(player.piece(music_menu), nullptr);
        player.request(music_menu);
        player.update();
        player.request(music_game);
        player.update();
        EXPECT_TRUE(fake.music_calls.empty()) << "silence asks the mixer for nothing";
        player.free_all();
    }
    engine_ctx().audio_ok = saved_audio_ok;
}

}  // namespace
