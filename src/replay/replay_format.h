// The replay file: its header, the kinds of recorded calls, the record of
// one pass, and the coding of an SDL event. docs/replays.md gives the layout
// byte by byte; the writer is replay_encoder.h, the reader replay_reader.h.
#pragma once

#include <SDL.h>
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "replay/byte_io.h"

// "VXRP", then the format version this build writes. It reads that one
// and the first: format 1 had no gamepad reading (a game recorded in it
// replays with the pad at rest).
extern const char replay_magic[4];
enum { replay_format_version = 2, replay_oldest_format = 1 };

// Limits that keep a hostile file from asking for much: no build version
// longer than this, no pass with more seam calls, no file larger.
enum {
    replay_longest_version = 64,
    replay_most_calls = 1 << 24,
    replay_largest_file = 64 << 20,
};

// A pass record's first byte: bit 0 an event follows, bit 1 a new shape
// follows, bit 2 a new count of tick readings follows, bits 3 to 7 the
// number of changes (31: the number follows as a varint). A run byte of the
// shape: the kind in the low bits, the length in the high ones (0: the
// length follows as a varint). A change byte: the kind in the low bits, in
// the high ones how many calls of that kind since its last change stayed
// unchanged (the largest value: the number follows as a varint).
enum {
    pass_has_event = 1,
    pass_new_shape = 2,
    pass_new_tick_count = 4,
    pass_change_shift = 3,
    pass_changes_inline = 31,
};

// How a run byte and a change byte split between the kind and the count.
// Format 1 gave the kind 3 bits, all of them used; format 2 gives it 4 for
// the gamepad's reading.
struct call_byte_coding {
    uint8_t kind_mask;
    uint8_t count_shift;
    uint8_t count_inline;  // the largest count in the byte, which means "follows"
};

// The coding of a format version (replay_oldest_format to
// replay_format_version).
call_byte_coding call_byte_coding_for(uint16_t format_version);

// The seam calls a game frame's record holds, in the kind bits of a run byte.
enum replay_call_kind {
    call_ticks = 0,  // ticks(): the reading
    call_keys = 1,   // key_state(): the whole key array
    call_mouse = 2,  // mouse_state(): x, y and the buttons
    call_quit = 3,   // quit_requested()
    call_poll = 4,   // poll_event(): result and event
    call_wait = 5,   // wait_event(): result and event
    call_peek = 6,   // peek_events(): the events seen
    call_now = 7,    // now(): the calendar time
    call_pad = 8,    // pad_play(): the walk and the fire buttons (format 2)
    call_kind_count = 9,
};

// Name of a call kind for messages ("ticks", "key_state", ...).
const char* call_kind_name(int kind);

// Everything in front of the pass stream.
struct replay_header {
    uint16_t format_version = replay_format_version;
    uint64_t data_hash = 0;     // data_hash.h: the game data the game ran on
    std::string build_version;  // the program's version (1 to 64 bytes)
    uint32_t seed = 0;          // handed to platform().seed at the game's start
    // What a game takes over from the one before it in the same run (the
    // program never resets these between games), as they stood at its start:
    // the tick counts after which the next crosser and the next bonus may
    // come and the player may fire again.
    uint32_t crosser_due = 0;
    uint32_t bonus_due = 0;
    uint32_t fire_due = 0;
    int32_t score = 0;        // the game's final score
    uint32_t passes = 0;      // game frames recorded (records after the start)
    uint64_t state_hash = 0;  // game_state_hash after the last frame
};

// Appends the header's bytes.
void put_header(std::vector<uint8_t>& out, const replay_header& header);

// Reads a header. 0 with the reason in `why` ("not a Vexalon replay",
// "format version N, this build reads 1", "truncated at byte N", ...).
int read_header(byte_reader& in, replay_header& header, std::string& why);

// A run of calls of one kind in a pass's shape. The shape holds every call
// but the tick readings: a frame reads the time once per shot and animation,
// so their number changes from pass to pass, and only that number is kept.
struct replay_run {
    uint8_t kind = 0;
    uint32_t length = 0;
};

// A key of the key array that a key_state call found changed.
struct replay_key_change {
    uint16_t key = 0;
    uint8_t value = 0;
};

// A call whose result differs from the one before of its kind (for polls,
// waits and peeks: that found anything). Which fields count goes by kind.
struct replay_change {
    uint8_t kind = 0;
    uint32_t ordinal = 0;      // the call's place among the pass's calls of its kind, from 0
    uint32_t ticks_step = 0;   // call_ticks: added to the last reading
    int64_t number = 0;        // quit: the result; now: the step; poll, wait: the result
    uint8_t mouse_fields = 0;  // call_mouse: 1 x, 2 y, 4 buttons changed; call_pad: the same
                               // for walk x, walk y and the buttons
    int64_t dx = 0;            // call_mouse: added to the last x and y, modulo 2^32
    int64_t dy = 0;
    uint8_t buttons = 0;  // call_mouse, call_pad
    float walk_x = 0;     // call_pad: the new walk
    float walk_y = 0;
    uint32_t first = 0;  // keys: first key change; poll, wait, peek: first event
    uint32_t count = 0;  // how many of them
};

// The mouse fields that mouse_fields may hold; a pad change holds the same
// three for its walk x, walk y and buttons.
enum { mouse_x_field = 1, mouse_y_field = 2, mouse_buttons_field = 4 };

// One pass: the event the loop took (type SDL_NOEVENT when none), the tick
// readings, the order of the other calls (runs), and the calls whose results
// changed, in the order they were made.
struct replay_pass {
    SDL_Event event;
    uint32_t tick_count = 0;
    std::vector<replay_run> runs;
    uint32_t call_count = 0;  // in the runs
    std::vector<replay_change> changes;
    std::vector<replay_key_change> keys;
    std::vector<SDL_Event> events;

    replay_pass();
    // Empties it: no event, no calls.
    void clear();
};

// Appends an event: its type, then the fields its type has. Pointers (the
// window-manager message, a user event's data) are not kept.
void put_event(std::vector<uint8_t>& out, const SDL_Event& event);

// Reads an event written by put_event; a type out of SDL 1.2's range or a
// field out of its type's range is a fault. 1 when read.
int read_event(byte_reader& in, SDL_Event& event);
