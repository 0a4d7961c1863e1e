/*
 * Decodes the pass records of a replay stream and checks a whole replay file in memory.
 * replay_pass_reader::next reads one record: a flags byte, an optional event, an optional step to
 * the count of tick readings, an optional new shape (runs of calls by kind), then the changes,
 * each placed at an ordinal among the calls of its kind. The tick count and shape carry over from
 * record to record inside the reader, so records must be read in order from the stream's start.
 * parse_replay reads the header, then pass count + 1 records, and refuses any bytes left after
 * them; load_replay reads a file whole and hands it to parse_replay.
 */
#include "replay/replay_reader.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

// `base` makes the reader's offsets, and so its fault messages, count from the file's start rather
// than the stream's; coding_ fixes for this format version how a call byte splits into kind and
// count.
replay_pass_reader::replay_pass_reader(const uint8_t* data, size_t size, size_t base,
                                       uint16_t format_version)
    : in_(data, size, base), coding_(call_byte_coding_for(format_version)) {}

// The file's stream begins at stream_offset, right after the header parse_replay read.
replay_pass_reader::replay_pass_reader(const replay_file& file)
    : replay_pass_reader(file.bytes.data() + file.stream_offset,
                         file.bytes.size() - file.stream_offset, file.stream_offset,
                         file.header.format_version) {}

// Replaces the shape carried from earlier records: a run count, then per run one byte whose low
// bits (kind_mask) give the kind and whose high bits (count_shift) the length. A length of 0 in
// the byte means the true length follows as a varint. kind_calls_ tallies the calls of each kind
// so that next can bound each change's ordinal; tick readings are never part of a run.
int replay_pass_reader::read_shape() {
    // Each run takes a byte: a count beyond the bytes left is a fault, not
    // a reason to reserve room.
    const uint64_t runs = in_.get_varint_upto(in_.left(), "more runs than the file holds");
    // Everything is rebuilt from the new runs; the tick entry of kind_calls_ is set again by next
    // from tick_count_.
    shape_.clear();
    shape_calls_ = 0;
    for (uint32_t& count : kind_calls_)
        count = 0;
    for (uint64_t i = 0; i < runs && !in_.failed; ++i) {
        const uint8_t byte = in_.get_byte();
        replay_run run;
        run.kind = byte & coding_.kind_mask;
        run.length = byte >> coding_.count_shift;
        // The failed check keeps a byte read past the end from being taken as an escape to a
        // varint.
        if (run.length == 0 && !in_.failed) {
            run.length = static_cast<uint32_t>(
                in_.get_varint_upto(replay_most_calls, "a pass of too many calls"));
            if (run.length == 0)
                in_.fail_corrupt("an empty run of calls");
        }
        if (!in_.failed && run.kind == call_ticks)
            in_.fail_corrupt("tick readings among the other calls");
        if (!in_.failed && run.kind >= call_kind_count)
            in_.fail_corrupt("a call of no known kind");
        // Keeps the pass's total of non-tick calls at most replay_most_calls, the same bound next
        // puts on the tick count.
        if (!in_.failed && shape_calls_ + run.length > replay_most_calls)
            in_.fail_corrupt("a pass of too many calls");
        // A refused run is not counted: its kind may lie past the table.
        if (in_.failed)
            break;
        shape_calls_ += run.length;
        kind_calls_[run.kind] += run.length;
        shape_.push_back(run);
    }
    // On a fault the reason is already in in_.why.
    return in_.failed ? 0 : 1;
}

// The four bytes are a little-endian float's bits, copied out with memcpy rather than through a
// cast pointer.
float replay_pass_reader::read_walk() {
    const uint32_t bits = static_cast<uint32_t>(in_.get_le(4));
    float walk = 0.0f;
    memcpy(&walk, &bits, sizeof walk);
    // A stick gives -1 to 1; anything else (a NaN among them) would walk the
    // figure where no player could.
    if (!in_.failed && !(walk >= -1.0f && walk <= 1.0f)) {
        in_.fail_corrupt("a stick's walk beyond -1 to 1");
        return 0.0f;
    }
    return walk;
}

// What follows a change depends on its kind. Keys and events go into arrays shared by the whole
// pass, and the change keeps first and count as indices into them: if pass.keys already holds 3
// entries and a key change lists 2, first is 3 and the keys land at 3 and 4. A fault leaves
// in_.failed set, which also stops next's loop.
int replay_pass_reader::read_change(replay_pass& pass, replay_change& change) {
    switch (change.kind) {
        case call_ticks:
            change.ticks_step = static_cast<uint32_t>(
                in_.get_varint_upto(UINT32_MAX, "a tick step wider than 32 bits"));
            break;
        case call_keys: {
            change.first = static_cast<uint32_t>(pass.keys.size());
            change.count =
                static_cast<uint32_t>(in_.get_varint_upto(SDLK_LAST, "more key changes than keys"));
            if (change.count == 0)
                in_.fail_corrupt("a key change of no keys");
            for (uint32_t i = 0; i < change.count && !in_.failed; ++i) {
                replay_key_change key;
                key.key = static_cast<uint16_t>(
                    in_.get_varint_upto(SDLK_LAST - 1, "a key beyond SDL's keys"));
                key.value = in_.get_byte();
                pass.keys.push_back(key);
            }
            break;
        }
        case call_mouse:
            change.mouse_fields = in_.get_byte();
            // The fields byte is a set of the x, y and buttons fields; only 1 to 7 is accepted, so
            // a change always changes something and sets no unknown bit.
            if (!in_.failed && (change.mouse_fields == 0 || change.mouse_fields > 7))
                in_.fail_corrupt("a mouse change of no known fields");
            if (change.mouse_fields & mouse_x_field)
                change.dx = in_.get_signed();
            if (change.mouse_fields & mouse_y_field)
                change.dy = in_.get_signed();
            if (change.mouse_fields & mouse_buttons_field)
                change.buttons = in_.get_byte();
            break;
        case call_pad:
            // A pad change reuses mouse_fields and the same field bits, with walks in place of
            // steps.
            change.mouse_fields = in_.get_byte();
            if (!in_.failed && (change.mouse_fields == 0 || change.mouse_fields > 7))
                in_.fail_corrupt("a gamepad change of no known fields");
            if (change.mouse_fields & mouse_x_field)
                change.walk_x = read_walk();
            if (change.mouse_fields & mouse_y_field)
                change.walk_y = read_walk();
            if (change.mouse_fields & mouse_buttons_field)
                change.buttons = in_.get_byte();
            break;
        case call_quit:
            // The replaying seam hands this back as an int, so it must fit 32 bits.
            change.number = in_.get_signed();
            if (!in_.failed && (change.number < INT32_MIN || change.number > INT32_MAX))
                in_.fail_corrupt("a result wider than 32 bits");
            break;
        case call_now:
            // Unbounded: the replaying seam adds it to its clock as a 64-bit step.
            change.number = in_.get_signed();
            break;
        case call_poll:
        case call_wait: {
            change.number = in_.get_signed();
            if (!in_.failed && (change.number < INT32_MIN || change.number > INT32_MAX))
                in_.fail_corrupt("a result wider than 32 bits");
            // Poll and wait always carry exactly one event, whatever the result, so the seam can
            // copy pass.events[first].
            change.first = static_cast<uint32_t>(pass.events.size());
            change.count = 1;
            SDL_Event event;
            if (read_event(in_, event))
                pass.events.push_back(event);
            break;
        }
        case call_peek: {
            // The main loop looks at most 128 events ahead (SDL 1.2's queue).
            change.first = static_cast<uint32_t>(pass.events.size());
            change.count =
                static_cast<uint32_t>(in_.get_varint_upto(128, "more than 128 events seen"));
            if (change.count == 0)
                in_.fail_corrupt("a look that saw no events");
            for (uint32_t i = 0; i < change.count && !in_.failed; ++i) {
                SDL_Event event;
                if (read_event(in_, event))
                    pass.events.push_back(event);
            }
            break;
        }
        default:
            in_.fail_corrupt("a call of no known kind");
            break;
    }
    return in_.failed ? 0 : 1;
}

// Clears `pass`, then fills it from one record. The tick count is coded as a step from the
// previous record's: a previous count of 5 and a step of -2 give 3, which must lie in 0 to
// replay_most_calls. The pass gets a copy of the carried shape, so it stands on its own once read.
int replay_pass_reader::next(replay_pass& pass) {
    pass.clear();
    const uint8_t flags = in_.get_byte();
    if (in_.failed)
        return 0;
    if ((flags & pass_has_event) && !read_event(in_, pass.event))
        return 0;
    if (flags & pass_new_tick_count) {
        const int64_t count = static_cast<int64_t>(tick_count_) + in_.get_signed();
        if (!in_.failed && (count < 0 || count > replay_most_calls))
            in_.fail_corrupt("a count of tick readings below 0 or too large");
        if (in_.failed)
            return 0;
        tick_count_ = static_cast<uint32_t>(count);
    }
    if ((flags & pass_new_shape) && !read_shape())
        return 0;
    pass.tick_count = tick_count_;
    pass.runs = shape_;
    pass.call_count = shape_calls_;
    // Lets the ordinal check below bound tick changes by the count of tick readings, as it bounds
    // the other kinds by their runs.
    kind_calls_[call_ticks] = tick_count_;

    const uint64_t calls = static_cast<uint64_t>(tick_count_) + shape_calls_;
    // The high bits of the flags give the change count; the value pass_changes_inline means it was
    // too large and follows as a varint.
    uint64_t change_count = flags >> pass_change_shift;
    if (change_count == pass_changes_inline)
        change_count = in_.get_varint();
    if (!in_.failed && change_count > calls)
        in_.fail_corrupt("more changes than calls");

    // Each kind's changes come in the order of its calls.
    int64_t last[call_kind_count];
    // Starting at -1 makes a first gap of 0 give ordinal 0.
    for (int64_t& ordinal : last)
        ordinal = -1;
    for (uint64_t i = 0; i < change_count && !in_.failed; ++i) {
        const uint8_t byte = in_.get_byte();
        replay_change change;
        change.kind = byte & coding_.kind_mask;
        uint64_t gap = byte >> coding_.count_shift;
        if (!in_.failed && change.kind >= call_kind_count) {
            in_.fail_corrupt("a call of no known kind");
            break;
        }
        // A gap too large for the byte follows as a varint, bounded so the sum below cannot
        // overflow.
        if (gap == coding_.count_inline)
            gap = in_.get_varint_upto(replay_most_calls, "a change past its pass");
        // Gaps count the calls skipped since the kind's last change: a last change at ordinal 2
        // and a gap of 1 give ordinal 4, and call 3 had no change.
        const int64_t ordinal = last[change.kind] + 1 + static_cast<int64_t>(gap);
        if (in_.failed)
            break;
        // A change must fall on a call the pass makes, so ordinals stay below the kind's call
        // count.
        if (ordinal >= kind_calls_[change.kind]) {
            in_.fail_corrupt("a change past its pass");
            break;
        }
        last[change.kind] = ordinal;
        change.ordinal = static_cast<uint32_t>(ordinal);
        if (read_change(pass, change))
            pass.changes.push_back(change);
    }
    return in_.failed ? 0 : 1;
}

// The header is read first; the stream is then read whole with a throwaway pass, and `out` is
// written only once everything passed.
int parse_replay(const uint8_t* data, size_t size, replay_file& out, std::string& why) {
    byte_reader in(data, size, 0);
    replay_header header;
    if (!read_header(in, header, why))
        return 0;
    const size_t stream_offset = in.offset();
    // Every record takes at least a byte.
    if (static_cast<uint64_t>(header.passes) + 1 > size - stream_offset) {
        why = "truncated at byte " + std::to_string(size) + ": " + std::to_string(header.passes) +
              " passes cannot fit";
        return 0;
    }
    replay_pass_reader passes(data + stream_offset, size - stream_offset, stream_offset,
                              header.format_version);
    replay_pass pass;
    // `<=` reads the start record plus one per pass.
    for (uint64_t i = 0; i <= header.passes; ++i) {
        if (!passes.next(pass)) {
            why = passes.why();
            return 0;
        }
    }
    if (!passes.at_end()) {
        why = "corrupt at byte " + std::to_string(passes.offset()) + ": " +
              std::to_string(size - passes.offset()) + " bytes after the last pass";
        return 0;
    }
    out.header = header;
    out.bytes.assign(data, data + size);
    out.stream_offset = stream_offset;
    return 1;
}

// fstat on the opened file refuses directories, pipes and other non-regular files, and oversized
// ones, before any buffer is allocated.
int load_replay(const char* path, replay_file& out, std::string& why) {
    FILE* file = fopen(path, "rb");
    if (!file) {
        why = strerror(errno);
        return 0;
    }
    struct stat info;
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        fclose(file);
        why = "not a regular file";
        return 0;
    }
    if (info.st_size > replay_largest_file) {
        fclose(file);
        why = "larger than " + std::to_string(replay_largest_file >> 20) + " MiB";
        return 0;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
    // An empty file skips fread and goes on to parse_replay with no bytes.
    const size_t got = bytes.empty() ? 0 : fread(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    // A short read is refused rather than parsed as a shorter file.
    if (got != bytes.size()) {
        why = "cannot be read";
        return 0;
    }
    return parse_replay(bytes.data(), bytes.size(), out, why);
}
