// The media check's file side: the bounded whole-file read, and the checked
// loaders, which hand SDL only what passed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "engine/media_check.h"
#include "media_files.h"
#include "sdl_fixture.h"

namespace {

// Each test runs after the SDL setup inside its own scratch directory, so relative names like
// none.bmp start out absent and entries such as folder.bmp or pipe.wav can be made freely.
class media_file_test : public sdl_test {
protected:
    void SetUp() override {
        sdl_test::SetUp();
        scratch_ = std::make_unique<in_scratch_dir>();
    }
    // Resetting here ends the scratch directory in TearDown rather than leaving it to the member's
    // destruction.
    void TearDown() override { scratch_.reset(); }
    std::unique_ptr<in_scratch_dir> scratch_;
};

TEST_F(media_file_test, a_file_is_read_whole) {
    // Mono 16-bit is 2 bytes a frame, so 50000 frames carry 100000 sample bytes plus the header.
    const byte_list bytes = pcm_wav(1, 22050, 16, 50000);  // more than one read
    save_bytes("a.wav", bytes);
    byte_list read;
    EXPECT_EQ(read_media_file("a.wav", read), media_accepted);
    // Comparing the whole contents shows the pieces were joined in order with nothing dropped.
    EXPECT_EQ(read, bytes);
}

TEST_F(media_file_test, missing_files_folders_and_pipes_are_unreadable) {
    // Starts non-empty so the next check shows a refusal clears the output instead of leaving
    // stale bytes.
    byte_list read = {1, 2, 3};
    EXPECT_EQ(read_media_file("none.bmp", read), media_unreadable);
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(read_media_file(nullptr, read), media_unreadable);
    ASSERT_EQ(mkdir("folder.bmp", 0755), 0);
    EXPECT_EQ(read_media_file("folder.bmp", read), media_unreadable);
    // A pipe nobody writes to must not hold the game at the open.
    ASSERT_EQ(mkfifo("pipe.wav", 0644), 0);
    // Reaching the verdict at all shows the open of a FIFO with no writer did not block.
    EXPECT_EQ(read_media_file("pipe.wav", read), media_unreadable);
}

TEST_F(media_file_test, files_over_the_limit_are_refused_unread) {
    // Both sides of the bound: exactly media_file_limit bytes is taken, one byte more is refused.
    for (const long size : {long(media_file_limit), long(media_file_limit) + 1}) {
        const int fd = open("big.bmp", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        // ftruncate gives the file its size without writing any contents.
        ASSERT_EQ(ftruncate(fd, size), 0);
        close(fd);
        byte_list read;
        const media_verdict verdict = read_media_file("big.bmp", read);
        EXPECT_EQ(verdict, size > media_file_limit ? media_too_large : media_accepted) << size;
        // A refused file leaves the output empty, so nothing of it was handed back.
        EXPECT_EQ(read.size(), size > media_file_limit ? 0u : static_cast<size_t>(size)) << size;
    }
}

TEST_F(media_file_test, an_accepted_bmp_reaches_sdl_with_its_pixels_and_palette) {
    bmp_spec s;
    s.width = 5;
    s.height = 2;
    s.colours_used = 16;
    // Every pixel holds palette index 9 except the last byte stored, set to 15; both fit within
    // the 16 colours.
    s.fill = 9;
    s.last_pixel_byte = 15;
    save_bytes("ok.bmp", bmp_bytes(s));
    SDL_Surface* image = load_checked_bmp("ok.bmp");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->w, 5);
    EXPECT_EQ(image->h, 2);
    ASSERT_NE(image->format->palette, nullptr);
    EXPECT_EQ(image->format->palette->ncolors, 16);
    EXPECT_EQ(read_pixel(image, 0, 1), 9u);
    EXPECT_EQ(read_pixel(image, 4, 0), 15u) << "the last stored pixel is the top row's last";
    SDL_FreeSurface(image);
}

// SDL itself takes these; the check is what keeps them out.
TEST_F(media_file_test, files_sdl_would_take_are_refused_before_it) {
    bmp_spec s;
    s.bits = 24;
    s.planes = 0;
    save_bytes("planes.bmp", bmp_bytes(s));
    // Loading straight through SDL first shows the refusal below comes from the check, not from
    // SDL.
    SDL_Surface* raw = SDL_LoadBMP("planes.bmp");
    ASSERT_NE(raw, nullptr) << "SDL does not look at the planes";
    SDL_FreeSurface(raw);
    EXPECT_EQ(load_checked_bmp("planes.bmp"), nullptr);

    // The mixer has to be open before Mix_LoadWAV is used below.
    ASSERT_EQ(open_headless_mixer(), 1);
    // A 3-byte junk chunk between the format and the data gives the odd length the mixer reads but
    // the check refuses.
    save_bytes("odd.wav", wav_bytes({wav_format(1, 22050, 16), wav_chunk{"junk", 3, {1, 2, 3}},
                                     wav_data(64)}));
    Mix_Chunk* taken = Mix_LoadWAV("odd.wav");
    ASSERT_NE(taken, nullptr) << "the mixer reads a chunk of odd length";
    Mix_FreeChunk(taken);
    EXPECT_EQ(load_checked_wav("odd.wav"), nullptr);
}

TEST_F(media_file_test, an_accepted_wav_reaches_the_mixer) {
    ASSERT_EQ(open_headless_mixer(), 1);
    save_bytes("ok.wav", pcm_wav(1, 22050, 16, 1000));
    Mix_Chunk* chunk = load_checked_wav("ok.wav");
    ASSERT_NE(chunk, nullptr);
    // 1000 mono frames at the mixer's own rate become 1000 stereo 16-bit frames.
    EXPECT_EQ(chunk->alen, 4000u);
    Mix_FreeChunk(chunk);
    EXPECT_EQ(load_checked_wav("none.wav"), nullptr);
    // A valid WAV given to the BMP loader is refused, so each loader takes only its own kind of
    // file.
    EXPECT_EQ(load_checked_bmp("ok.wav"), nullptr);
}

}  // namespace
