/*
 * Writes and reads the fixed parts of a replay file: the header, how a run or change byte splits
 * for each format version, and the byte coding of an SDL 1.2 event. put_header and read_header
 * mirror each other field for field, as do put_event and read_event, so a change to one needs the
 * same change to the other. The readers pull every value through a byte_reader and check its
 * failed flag rather than each read, turning short input and out-of-range values into a failure
 * with a reason the caller gets back.
 */
#include "replay/replay_format.h"

#include <string.h>

const char replay_magic[4] = {'V', 'X', 'R', 'P'};

const char* call_kind_name(int kind) {
    static const char* const names[call_kind_count] = {
        "ticks",      "key_state",   "mouse_state", "quit_requested", "poll_event",
        "wait_event", "peek_events", "now",         "pad_play"};
    // Any number outside 0 to call_kind_count - 1 gets "nothing", so a corrupt kind can be named
    // in a message without indexing past the table.
    return kind >= 0 && kind < call_kind_count ? names[kind] : "nothing";
}

call_byte_coding call_byte_coding_for(uint16_t format_version) {
    // Format 1 splits the byte into 3 kind bits and 5 count bits, format 2 into 4 and 4. The byte
    // 0x32 is kind 2 with count 3 in format 2 but kind 2 with count 6 in format 1, so a reader
    // must pick the coding from the header's version.
    if (format_version <= 1)
        return call_byte_coding{7, 3, 31};
    return call_byte_coding{15, 4, 15};
}

replay_pass::replay_pass() {
    clear();
}

void replay_pass::clear() {
    // memset clears every union member before the type is set, so a cleared pass keeps no fields
    // of an earlier event.
    memset(&event, 0, sizeof event);
    event.type = SDL_NOEVENT;
    runs.clear();
    call_count = 0;
    changes.clear();
    keys.clear();
    events.clear();
}

void put_header(std::vector<uint8_t>& out, const replay_header& header) {
    out.insert(out.end(), replay_magic, replay_magic + 4);
    put_le(out, header.format_version, 2);
    put_le(out, header.data_hash, 8);
    // A build version longer than 64 bytes is cut to 64, so its length fits the one byte in front
    // of it.
    const size_t longest = replay_longest_version;
    const size_t length =
        header.build_version.size() < longest ? header.build_version.size() : longest;
    put_le(out, length, 1);
    out.insert(out.end(), header.build_version.begin(), header.build_version.begin() + length);
    put_le(out, header.seed, 4);
    put_le(out, header.crosser_due, 4);
    put_le(out, header.bonus_due, 4);
    put_le(out, header.fire_due, 4);
    // The score goes as its two's-complement 32 bits and read_header casts it back, so -5 is
    // stored as 0xFFFFFFFB and read as -5.
    put_le(out, static_cast<uint32_t>(header.score), 4);
    put_le(out, header.passes, 4);
    put_le(out, header.state_hash, 8);
}

int read_header(byte_reader& in, replay_header& header, std::string& why) {
    char magic[4] = {};
    in.get_bytes(magic, 4);
    if (in.failed || memcmp(magic, replay_magic, 4) != 0) {
        why = "not a Vexalon replay";
        return 0;
    }
    header.format_version = static_cast<uint16_t>(in.get_le(2));
    // The range check is skipped after a failed read, so a file cut short reports the truncation
    // rather than a version.
    if (!in.failed && (header.format_version < replay_oldest_format ||
                       header.format_version > replay_format_version)) {
        why = "format version " + std::to_string(header.format_version) + ", this build reads " +
              std::to_string(replay_oldest_format) + " to " + std::to_string(replay_format_version);
        return 0;
    }
    header.data_hash = in.get_le(8);
    const size_t length = in.get_byte();
    // A bad length marks the reader failed, and the next read then takes 0 bytes, so the 64-byte
    // buffer below is never filled past its size.
    if (!in.failed && (length == 0 || length > replay_longest_version))
        in.fail_corrupt("a build version of 0 or more than 64 bytes");
    char version[replay_longest_version] = {};
    in.get_bytes(version, in.failed ? 0 : length);
    header.build_version.assign(version, in.failed ? 0 : length);
    // The remaining fields are read even after a failure; failed is checked once below, and `why`
    // takes the reason the reader stored.
    header.seed = static_cast<uint32_t>(in.get_le(4));
    header.crosser_due = static_cast<uint32_t>(in.get_le(4));
    header.bonus_due = static_cast<uint32_t>(in.get_le(4));
    header.fire_due = static_cast<uint32_t>(in.get_le(4));
    header.score = static_cast<int32_t>(static_cast<uint32_t>(in.get_le(4)));
    header.passes = static_cast<uint32_t>(in.get_le(4));
    header.state_hash = in.get_le(8);
    if (in.failed) {
        why = in.why;
        return 0;
    }
    return 1;
}

namespace {

void put_u16(std::vector<uint8_t>& out, unsigned value) {
    // Only the low 16 bits are written; get_u16 rejects anything above 0xffff on reading.
    put_varint(out, value & 0xffff);
}

uint16_t get_u16(byte_reader& in) {
    return static_cast<uint16_t>(in.get_varint_upto(0xffff, "a field wider than 16 bits"));
}

int16_t get_s16(byte_reader& in) {
    const int64_t value = in.get_signed();
    // A value outside -32768 to 32767 is reported as a fault instead of being wrapped into the
    // 16-bit field.
    if (!in.failed && (value < -32768 || value > 32767)) {
        in.fail_corrupt("a field wider than 16 bits");
        return 0;
    }
    return static_cast<int16_t>(value);
}

int32_t get_s32(byte_reader& in) {
    const int64_t value = in.get_signed();
    if (!in.failed && (value < INT32_MIN || value > INT32_MAX)) {
        in.fail_corrupt("a field wider than 32 bits");
        return 0;
    }
    return static_cast<int32_t>(value);
}

}  // namespace

void put_event(std::vector<uint8_t>& out, const SDL_Event& e) {
    // Fields SDL keeps in one byte go as a byte, wider ones as a varint or signed varint;
    // read_event reads the same fields in the same order with range checks.
    out.push_back(e.type);
    switch (e.type) {
        case SDL_ACTIVEEVENT:
            out.push_back(e.active.gain);
            out.push_back(e.active.state);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            out.push_back(e.key.which);
            out.push_back(e.key.state);
            out.push_back(e.key.keysym.scancode);
            put_varint(out, static_cast<uint32_t>(e.key.keysym.sym));
            put_varint(out, static_cast<uint32_t>(e.key.keysym.mod));
            put_u16(out, e.key.keysym.unicode);
            break;
        case SDL_MOUSEMOTION:
            out.push_back(e.motion.which);
            out.push_back(e.motion.state);
            put_u16(out, e.motion.x);
            put_u16(out, e.motion.y);
            put_signed(out, e.motion.xrel);
            put_signed(out, e.motion.yrel);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            out.push_back(e.button.which);
            out.push_back(e.button.button);
            out.push_back(e.button.state);
            put_u16(out, e.button.x);
            put_u16(out, e.button.y);
            break;
        case SDL_JOYAXISMOTION:
            out.push_back(e.jaxis.which);
            out.push_back(e.jaxis.axis);
            put_signed(out, e.jaxis.value);
            break;
        case SDL_JOYBALLMOTION:
            out.push_back(e.jball.which);
            out.push_back(e.jball.ball);
            put_signed(out, e.jball.xrel);
            put_signed(out, e.jball.yrel);
            break;
        case SDL_JOYHATMOTION:
            out.push_back(e.jhat.which);
            out.push_back(e.jhat.hat);
            out.push_back(e.jhat.value);
            break;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            out.push_back(e.jbutton.which);
            out.push_back(e.jbutton.button);
            out.push_back(e.jbutton.state);
            break;
        case SDL_VIDEORESIZE:
            put_signed(out, e.resize.w);
            put_signed(out, e.resize.h);
            break;
        default:
            // User events keep their code; every other type is its type alone.
            if (e.type >= SDL_USEREVENT)
                put_signed(out, e.user.code);
            break;
    }
}

int read_event(byte_reader& in, SDL_Event& e) {
    // Zeroing first leaves every field the coding does not carry, such as a user event's pointers,
    // as zero bits.
    memset(&e, 0, sizeof e);
    const uint8_t type = in.get_byte();
    if (in.failed)
        return 0;
    // The type is checked before its fields are read, so bytes are never taken as the fields of a
    // type SDL does not have.
    if (type >= SDL_NUMEVENTS) {
        in.fail_corrupt("an event type beyond SDL's");
        return 0;
    }
    e.type = type;
    switch (type) {
        case SDL_ACTIVEEVENT:
            e.active.gain = in.get_byte();
            e.active.state = in.get_byte();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            e.key.which = in.get_byte();
            e.key.state = in.get_byte();
            e.key.keysym.scancode = in.get_byte();
            // The key is kept below SDLK_LAST, the size of a key array, and the modifier within 16
            // bits.
            e.key.keysym.sym =
                static_cast<SDLKey>(in.get_varint_upto(SDLK_LAST - 1, "a key beyond SDL's keys"));
            e.key.keysym.mod =
                static_cast<SDLMod>(in.get_varint_upto(0xffff, "a key modifier beyond SDL's"));
            e.key.keysym.unicode = get_u16(in);
            break;
        }
        case SDL_MOUSEMOTION:
            e.motion.which = in.get_byte();
            e.motion.state = in.get_byte();
            e.motion.x = get_u16(in);
            e.motion.y = get_u16(in);
            e.motion.xrel = get_s16(in);
            e.motion.yrel = get_s16(in);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            e.button.which = in.get_byte();
            e.button.button = in.get_byte();
            e.button.state = in.get_byte();
            e.button.x = get_u16(in);
            e.button.y = get_u16(in);
            break;
        case SDL_JOYAXISMOTION:
            e.jaxis.which = in.get_byte();
            e.jaxis.axis = in.get_byte();
            e.jaxis.value = get_s16(in);
            break;
        case SDL_JOYBALLMOTION:
            e.jball.which = in.get_byte();
            e.jball.ball = in.get_byte();
            e.jball.xrel = get_s16(in);
            e.jball.yrel = get_s16(in);
            break;
        case SDL_JOYHATMOTION:
            e.jhat.which = in.get_byte();
            e.jhat.hat = in.get_byte();
            e.jhat.value = in.get_byte();
            break;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            e.jbutton.which = in.get_byte();
            e.jbutton.button = in.get_byte();
            e.jbutton.state = in.get_byte();
            break;
        case SDL_VIDEORESIZE:
            e.resize.w = get_s32(in);
            e.resize.h = get_s32(in);
            break;
        default:
            if (type >= SDL_USEREVENT)
                e.user.code = get_s32(in);
            break;
    }
    // A short or out-of-range field marks the reader failed, and this one check turns any of them
    // into 0.
    return in.failed ? 0 : 1;
}
