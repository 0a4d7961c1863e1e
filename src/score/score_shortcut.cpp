#include "score/score_shortcut.h"

#include <SDL.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "engine/current_context.h"
#include "engine/engine.h"
#include "engine/file_replace.h"
#include "engine/platform.h"
#include "engine/web_page.h"
#include "gfx/font.h"
#include "gfx/game_words.h"
#include "gfx/picture_window.h"
#include "gfx/text_input.h"
#include "score/md5.h"
#include "score/score_settings.h"

namespace {

#ifndef __EMSCRIPTEN__
const char shortcut_path[] = "The Best Players.url";
#endif
// The game's identifier at the score server: the gid key and the first two
// characters of the check input.
const char game_id[] = "76";

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

std::string decimal(int value) {
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    return text;
}

// Draws `text` centred on the screen at y; a text wider than the screen
// keeps its end (a path's file name matters most), after "...".
void draw_centred_tail(int y, const char* text) {
    const int room = engine_ctx().screen->w - 20;
    std::string shown = text;
    while (shown.size() > 1 && text_width(shown.c_str()) > room)
        shown = "..." + shown.substr(4);
    draw_text(engine_ctx().screen, (engine_ctx().screen->w - text_width(shown.c_str())) / 2, y,
              shown.c_str());
}

#ifndef __EMSCRIPTEN__
// The shortcut file's full path, for the player to find it: the file is
// written in the working directory.
std::string shortcut_full_path() {
    char dir[4096];
    if (!getcwd(dir, sizeof dir))
        return shortcut_path;
    return std::string(dir) + "/" + shortcut_path;
}
#endif

// The e-mail prompt over what end_of_game left on the screen, with what
// becomes of the address under the field.
void ask_email(char* email, size_t capacity) {
    if (!engine_ctx().screen)
        return;
    show_picture(engine_ctx().screen);
    set_text_color(rgba_color{1.0f, 1.0f, 1.0f, 1.0f});
    draw_text(engine_ctx().screen, 250, 300, "Write your e-mail:");
    const int below = 340 + 2 * gfx_ctx().font.height;
    draw_centred_tail(below, words::email_optional);
#ifdef __EMSCRIPTEN__
    draw_centred_tail(below + gfx_ctx().font.height, words::email_sent_web);
#else
    draw_centred_tail(below + gfx_ctx().font.height, words::email_sent_when);
    draw_centred_tail(below + 2 * gfx_ctx().font.height, shortcut_full_path().c_str());
#endif
    // Keys pressed before the prompt showed (right after the name's Return)
    // were not meant for the address.
    discard_typed_ahead();
    input_text(engine_ctx().screen, 200, 340, 300, email, capacity);
}

// The submission's address: the base, the page and the query.
std::string submission_address(const std::string& name, int score, const char* email, int r,
                               const char* secret) {
    // The server checks the name as the player typed it, not as encoded.
    std::string address = std::string(score_base_url()) + "/score.php?gid=" + game_id;
    address += "&player=" + percent_encode(name) + "&score=" + decimal(score);
    address += "&email=" + percent_encode(email) + "&rand=" + decimal(r);
    address += "&check=" + score_check(name, score, r, secret);
    return address;
}

#ifndef __EMSCRIPTEN__
// The INI text of the shortcut: CR LF between lines, none after the last.
std::string shortcut_text(const std::string& name, int score, const char* email, int r,
                          const char* secret) {
    std::string text = "[DEFAULT]\r\nBASEURL=" + std::string(score_base_url());
    text += "\r\n[InternetShortcut]\r\nURL=" + submission_address(name, score, email, r, secret);
    text += "\r\nModified=0";
    return text;
}
#endif

}  // namespace

std::string score_check(const std::string& name, int score, int r, const char* secret) {
    const std::string check_input = game_id + name + decimal(score) + secret + decimal(r);
    return md5_hex(check_input.c_str());
}

std::string percent_encode(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (unreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

int write_score_shortcut(int row, const char* name, size_t name_size, int score,
                         score_submission* sent) {
    char email[100] = "";
    if (row != 0)
        return 0;
    // Checked before the prompt: without a usable secret the server would
    // turn the submission down, so the player is not asked for an address.
    const char* secret = score_secret();
    const size_t secret_length = strlen(secret);
    if (secret_length != score_secret_length) {
        fprintf(stderr,
                "No score shortcut written: the check secret (VEXALON_SCORE_SECRET) has %zu "
                "characters, the score server needs %d\n",
                secret_length, static_cast<int>(score_secret_length));
        return 0;
    }
    // A name field without its terminator is read no further than its size.
    const std::string player(name, strnlen(name, name_size));
    // A program that has been told to end (a termination signal) asks no
    // more, and an address cut short by one is not sent anywhere.
    if (platform().quit_requested())
        return 0;
    ask_email(email, sizeof email);
    if (platform().quit_requested())
        return 0;
    const int r = platform().random() % 1000000;
#ifdef __EMSCRIPTEN__
    // In the browser the page itself goes to the submission, as opening the
    // shortcut would take the player there.
    if (!open_page_address(submission_address(player, score, email, r, secret).c_str()))
        return 0;
#else
    const std::string text = shortcut_text(player, score, email, r, secret);
    if (!replace_file(shortcut_path, text.data(), text.size()))
        return 0;
#endif
    if (sent) {
        sent->name = player;
        sent->score = score;
        sent->rand = r;
        sent->check = score_check(player, score, r, secret);
    }
    return 1;
}
