// Ogg Vorbis through Debian's libvorbisenc. The music is synthesised here like
// every other sound and encoded once at build time: SDL_mixer plays Ogg
// through libvorbisfile, a decoder that is fuzzed widely, whereas its module
// player trusts far more of its input; and a minute of stereo Vorbis at the
// mixer's rate is under 300 KB where the same as WAV would be 5.3 MB.
#include <stdio.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>

#include "file_writers.h"

namespace {

bool put_page(FILE* file, const ogg_page& page) {
    return fwrite(page.header, 1, static_cast<size_t>(page.header_len), file) ==
               static_cast<size_t>(page.header_len) &&
           fwrite(page.body, 1, static_cast<size_t>(page.body_len), file) ==
               static_cast<size_t>(page.body_len);
}

// The encoder's state, set up and torn down in one place.
struct vorbis_encoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    bool ready = false;

    vorbis_encoder(int rate, float quality, int serial, const char* title) {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
        if (vorbis_encode_init_vbr(&info, 2, rate, quality) != 0)
            return;
        vorbis_comment_add_tag(&comment, "TITLE", title);
        vorbis_comment_add_tag(&comment, "ARTIST", "Vexalon");
        vorbis_analysis_init(&dsp, &info);
        vorbis_block_init(&dsp, &block);
        // A fixed serial number: the same music always gives the same file.
        ogg_stream_init(&stream, serial);
        ready = true;
    }
    ~vorbis_encoder() {
        if (ready) {
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }

    // The three headers, the first alone on its page as Ogg Vorbis asks.
    bool write_headers(FILE* file) {
        ogg_packet ident, notes, books;
        vorbis_analysis_headerout(&dsp, &comment, &ident, &notes, &books);
        ogg_stream_packetin(&stream, &ident);
        ogg_stream_packetin(&stream, &notes);
        ogg_stream_packetin(&stream, &books);
        ogg_page page;
        bool ok = true;
        while (ogg_stream_flush(&stream, &page) != 0)
            ok = put_page(file, page) && ok;
        return ok;
    }

    // Encodes what the analysis holds and writes every full page.
    bool drain(FILE* file) {
        bool ok = true;
        ogg_packet packet;
        ogg_page page;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                    ok = put_page(file, page) && ok;
            }
        }
        while (ogg_stream_flush(&stream, &page) != 0)
            ok = put_page(file, page) && ok;
        return ok;
    }
};

}  // namespace

bool write_ogg(const std::string& path, int sample_rate, const std::vector<float>& left,
               const std::vector<float>& right, const ogg_settings& settings) {
    vorbis_encoder encoder(sample_rate, settings.quality, settings.serial, settings.title);
    if (!encoder.ready || left.size() != right.size()) {
        fprintf(stderr, "forge: cannot encode %s\n", path.c_str());
        return false;
    }
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) {
        fprintf(stderr, "forge: cannot create %s\n", path.c_str());
        return false;
    }
    bool ok = encoder.write_headers(file);
    const size_t block = 4096;
    for (size_t at = 0; at < left.size(); at += block) {
        const size_t count = std::min(block, left.size() - at);
        float** buffer = vorbis_analysis_buffer(&encoder.dsp, static_cast<int>(count));
        for (size_t i = 0; i < count; ++i) {
            buffer[0][i] = std::clamp(left[at + i], -1.0f, 1.0f);
            buffer[1][i] = std::clamp(right[at + i], -1.0f, 1.0f);
        }
        vorbis_analysis_wrote(&encoder.dsp, static_cast<int>(count));
        ok = encoder.drain(file) && ok;
    }
    // No more samples: the last page carries the end-of-stream mark.
    vorbis_analysis_wrote(&encoder.dsp, 0);
    ok = encoder.drain(file) && ok;
    ok = (fclose(file) == 0) && ok;
    if (!ok)
        fprintf(stderr, "forge: cannot write %s\n", path.c_str());
    return ok;
}
