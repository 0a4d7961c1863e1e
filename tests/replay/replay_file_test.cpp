// The replay file on its own: what the recording seam writes, the replaying
// seam gives back call for call; its size; and every way a file is refused.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "fake_platform.h"
#include "replay/replay_encoder.h"
#include "replay/replay_reader.h"
#include "replay/replay_seams.h"

namespace {

// Each hash has all eight bytes distinct, so a byte-order slip would not read back equal, and
// bonus_due is the largest 32-bit value. passes is left unset, since the replay test expects it
// from the records written.
replay_header sample_header() {
    replay_header h;
    h.data_hash = 0x1122334455667788ull;
    h.build_version = "1.0.0";
    h.seed = 4242;
    h.crosser_due = 30016;
    h.bonus_due = 4294967295u;
    h.fire_due = 7;
    h.score = 730;
    h.state_hash = 0xfedcba9876543210ull;
    return h;
}

// What one seam call gave back, for comparing a recording with its replay.
struct call_result {
    // kind is one of the call_* values; a, b and c hold what the call returned, such as the tick
    // count in a or the mouse's x, y and buttons, while keys and events hold the key state or the
    // events.
    int kind;
    int64_t a, b, c;
    std::string keys;
    std::vector<SDL_Event> events;
};

// Compared through put_event's coding, so only the fields the file keeps count, not padding or
// unused union bytes.
bool same_event(const SDL_Event& x, const SDL_Event& y) {
    std::vector<uint8_t> bx, by;
    put_event(bx, x);
    put_event(by, y);
    return bx == by;
}

// A scripted pass: the calls a game frame might make, in an order that
// depends on `step`, against whatever seam is in force.
std::vector<call_result> scripted_calls(int step) {
    // Every pass reads the time twice, then the key state and the mouse; step 4, for one, adds 4
    // more tick readings for 6 in all.
    std::vector<call_result> got;
    platform_seam& p = platform();
    got.push_back({call_ticks, p.ticks(), 0, 0, "", {}});
    got.push_back({call_ticks, p.ticks(), 0, 0, "", {}});
    const uint8_t* keys = p.key_state();
    // All SDLK_LAST bytes of the key state are kept, so a difference in any key shows.
    got.push_back(
        {call_keys, 0, 0, 0, std::string(reinterpret_cast<const char*>(keys), SDLK_LAST), {}});
    int x = 0, y = 0;
    const uint8_t b = p.mouse_state(&x, &y);
    got.push_back({call_mouse, x, y, b, "", {}});
    for (int i = 0; i < step % 40; ++i)
        got.push_back({call_ticks, p.ticks(), 0, 0, "", {}});
    // Steps 3, 10, 17 and so on also ask for quit, the wall time, one polled event and up to four
    // peeked ones.
    if (step % 7 == 3) {
        got.push_back({call_quit, p.quit_requested(), 0, 0, "", {}});
        got.push_back({call_now, static_cast<int64_t>(p.now()), 0, 0, "", {}});
        SDL_Event e;
        memset(&e, 0, sizeof e);
        const int r = p.poll_event(&e);
        got.push_back({call_poll, r, 0, 0, "", {e}});
        SDL_Event seen[4];
        const int n = p.peek_events(seen, 4);
        got.push_back({call_peek, n, 0, 0, "", std::vector<SDL_Event>(seen, seen + n)});
    }
    // A mouse_state call without out pointers must be recorded and answered too; only the buttons
    // come back from it.
    p.mouse_state(nullptr, nullptr);
    got.push_back({call_mouse, 0, 0, p.mouse_state(&x, &y), "", {}});
    return got;
}

// Moves the fake machine on between passes.
void stir(fake_platform& fake, int step) {
    // The clock moves 16 or 17 per pass, by step parity.
    fake.clock += static_cast<uint32_t>(16 + step % 2);
    if (step % 5 == 0)
        fake.mouse_x += (step % 3) - 1 - 300 * (step % 11 == 0);
    fake.mouse_y = 100 + step % 9;
    // Buttons read 1 for step % 13 from 0 to 3, 4 at 7, and 0 otherwise.
    fake.mouse_buttons = step % 13 < 4 ? 1 : (step % 13 == 7 ? 4 : 0);
    fake.keys[SDLK_w] = step % 17 < 8;
    fake.keys[SDLK_a + step % 3] = step % 2;
    fake.quit_signal = step > 90;
    fake.fixed_now = 1000 + step / 10;
    // Any step with step % 14 == 3 also has step % 7 == 3, so these events are queued just before
    // a pass that polls and peeks.
    if (step % 14 == 3) {
        fake.push_key_down(SDLK_ESCAPE, 27);
        fake.push_mouse_motion(5, 600, 1);
    }
}

void expect_same(const std::vector<call_result>& a, const std::vector<call_result>& b, int pass) {
    // A size mismatch stops this pass's comparison, since calls past it would not line up.
    ASSERT_EQ(a.size(), b.size()) << "pass " << pass;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].kind, b[i].kind) << "pass " << pass << " call " << i;
        EXPECT_EQ(a[i].a, b[i].a) << "pass " << pass << " call " << i;
        EXPECT_EQ(a[i].b, b[i].b) << "pass " << pass << " call " << i;
        EXPECT_EQ(a[i].c, b[i].c) << "pass " << pass << " call " << i;
        EXPECT_EQ(a[i].keys, b[i].keys) << "pass " << pass << " call " << i;
        ASSERT_EQ(a[i].events.size(), b[i].events.size());
        for (size_t k = 0; k < a[i].events.size(); ++k)
            EXPECT_TRUE(same_event(a[i].events[k], b[i].events[k])) << "pass " << pass;
    }
}

// Records `passes` scripted passes (plus a start record) and returns the
// file, with what each pass saw in `seen`.
std::vector<uint8_t> record_script(int passes, std::vector<std::vector<call_result>>& seen) {
    fake_platform fake;
    // This is 296 below 2^32. With 16 or 17 added before each pass, the 18th pass (step 17) lifts
    // it to 2^32 + 1, which wraps to 1.
    fake.clock = 4294967000u;  // the count wraps during the recording
    fake.mouse_x = 320;
    replay_encoder encoder;
    recording_seam recorder(fake, encoder);
    SDL_Event none;
    memset(&none, 0, sizeof none);
    // A start pass with an empty event and a single tick reading comes first, so seen[0] belongs
    // to it and seen[step + 1] to each scripted pass.
    recorder.begin(none);
    seen.push_back({{call_ticks, platform().ticks(), 0, 0, "", {}}});
    recorder.end();
    for (int step = 0; step < passes; ++step) {
        stir(fake, step);
        SDL_Event taken;
        memset(&taken, 0, sizeof taken);
        // Steps 1, 5, 9 and so on take an Escape key event as the pass's event, which the replay
        // checks by type.
        if (step % 4 == 1)
            taken = key_event(SDLK_ESCAPE, 27);
        recorder.begin(taken);
        seen.push_back(scripted_calls(step));
        recorder.end();
        EXPECT_EQ(&platform(), &fake) << "the recording seam stays in force after its pass";
    }
    return encoder.file_bytes(sample_header());
}

TEST(replay_file, replaying_seam_answers_every_call_as_recorded) {
    std::vector<std::vector<call_result>> recorded;
    const std::vector<uint8_t> bytes = record_script(120, recorded);

    replay_file file;
    std::string why;
    ASSERT_EQ(parse_replay(bytes.data(), bytes.size(), file, why), 1) << why;
    // sample_header leaves passes unset, yet 120 comes back for the 120 scripted passes after the
    // start pass.
    EXPECT_EQ(file.header.passes, 120u);
    EXPECT_EQ(file.header.seed, 4242u);
    EXPECT_EQ(file.header.crosser_due, 30016u);
    EXPECT_EQ(file.header.bonus_due, 4294967295u);
    EXPECT_EQ(file.header.fire_due, 7u);
    EXPECT_EQ(file.header.score, 730);
    EXPECT_EQ(file.header.state_hash, 0xfedcba9876543210ull);
    EXPECT_EQ(file.header.data_hash, 0x1122334455667788ull);
    EXPECT_EQ(file.header.build_version, "1.0.0");

    // Every value differs from the recording's fake, so an answer taken from this machine instead
    // of the file would fail the comparison.
    fake_platform other;  // different values everywhere: none may leak through
    other.clock = 77;
    other.mouse_x = 9;
    other.keys[SDLK_z] = 1;
    replaying_seam replayer(file, other, false);
    // The start pass is replayed first, with its one tick reading, as it was recorded.
    ASSERT_EQ(replayer.begin_pass(), 1);
    std::vector<call_result> start = {{call_ticks, platform().ticks(), 0, 0, "", {}}};
    EXPECT_EQ(replayer.end_pass(), 1);
    expect_same(recorded[0], start, 0);
    for (int step = 0; step < 120; ++step) {
        ASSERT_EQ(replayer.begin_pass(), 1);
        // The pass's event comes from the file: a key-down on steps 1, 5, 9 and so on, and none
        // otherwise.
        EXPECT_EQ(replayer.pass().event.type, step % 4 == 1 ? SDL_KEYDOWN : SDL_NOEVENT);
        const std::vector<call_result> again = scripted_calls(step);
        EXPECT_EQ(replayer.end_pass(), 1) << replayer.reason();
        expect_same(recorded[step + 1], again, step + 1);
        EXPECT_EQ(&platform(), &other);
    }
    // With all 121 passes used, no pass is left, and the replay ended without a desync.
    EXPECT_EQ(replayer.begin_pass(), 0);
    EXPECT_FALSE(replayer.desynced());
}

// Each event type is tried with edge values: a motion x of 65535, xrel and yrel at the limits of a
// signed 16-bit field, a unicode value wider than a byte, and a negative size and user code.
TEST(replay_file, every_event_type_round_trips) {
    std::vector<SDL_Event> cases;
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_ACTIVEEVENT, e.active.gain = 1, e.active.state = 6, cases.push_back(e);
    cases.push_back(key_event(SDLK_KP_ENTER, 0x20ac));
    memset(&e, 0, sizeof e);
    e.type = SDL_KEYUP, e.key.state = 0, e.key.keysym.scancode = 200, e.key.keysym.sym = SDLK_LAST,
    e.key.keysym.sym = SDLK_UNDO, e.key.keysym.mod = static_cast<SDLMod>(KMOD_LSHIFT | KMOD_NUM);
    cases.push_back(e);
    cases.push_back(mouse_event(SDL_MOUSEMOTION, 639, 0, 5, 0));
    memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEMOTION, e.motion.x = 65535, e.motion.xrel = -32768, e.motion.yrel = 32767;
    cases.push_back(e);
    cases.push_back(mouse_event(SDL_MOUSEBUTTONDOWN, 10, 470, 3, SDL_PRESSED));
    memset(&e, 0, sizeof e);
    e.type = SDL_JOYAXISMOTION, e.jaxis.which = 2, e.jaxis.axis = 1, e.jaxis.value = -3000;
    cases.push_back(e);
    memset(&e, 0, sizeof e);
    e.type = SDL_JOYBALLMOTION, e.jball.ball = 4, e.jball.xrel = -7, e.jball.yrel = 9;
    cases.push_back(e);
    memset(&e, 0, sizeof e);
    e.type = SDL_JOYHATMOTION, e.jhat.hat = 1, e.jhat.value = SDL_HAT_LEFTUP, cases.push_back(e);
    memset(&e, 0, sizeof e);
    e.type = SDL_JOYBUTTONUP, e.jbutton.button = 12, cases.push_back(e);
    memset(&e, 0, sizeof e);
    e.type = SDL_VIDEORESIZE, e.resize.w = 800, e.resize.h = -1, cases.push_back(e);
    memset(&e, 0, sizeof e);
    e.type = SDL_USEREVENT + 3, e.user.code = -123456, cases.push_back(e);
    memset(&e, 0, sizeof e);
    e.type = SDL_QUIT, cases.push_back(e);

    for (const SDL_Event& original : cases) {
        std::vector<uint8_t> bytes;
        put_event(bytes, original);
        byte_reader in(bytes.data(), bytes.size(), 0);
        SDL_Event back;
        ASSERT_EQ(read_event(in, back), 1) << in.why;
        // read_event must consume exactly what put_event wrote, leaving the reader at the end.
        EXPECT_TRUE(in.at_end()) << "type " << int(original.type);
        EXPECT_EQ(back.type, original.type);
        // Compared through the coding and through the fields the game reads.
        EXPECT_TRUE(same_event(original, back)) << "type " << int(original.type);
        // Key and motion fields are also checked directly, since a field the coding dropped on
        // both sides would still compare equal through same_event.
        if (original.type == SDL_KEYDOWN || original.type == SDL_KEYUP) {
            EXPECT_EQ(back.key.keysym.sym, original.key.keysym.sym);
            EXPECT_EQ(back.key.keysym.unicode, original.key.keysym.unicode);
            EXPECT_EQ(back.key.keysym.mod, original.key.keysym.mod);
        }
        if (original.type == SDL_MOUSEMOTION) {
            EXPECT_EQ(back.motion.x, original.motion.x);
            EXPECT_EQ(back.motion.xrel, original.motion.xrel);
            EXPECT_EQ(back.motion.yrel, original.motion.yrel);
        }
    }
}

// A 5-minute game at 60 passes a second, with the pointer moving in three
// passes of four and the number of tick readings changing in every pass
// (busier than a real game), stays well under 200 KB; a pass where nothing
// changed costs one byte.
TEST(replay_file, a_long_game_is_small_and_a_quiet_pass_costs_one_byte) {
    fake_platform fake;
    replay_encoder encoder;
    recording_seam recorder(fake, encoder);
    SDL_Event none;
    memset(&none, 0, sizeof none);
    const int passes = 5 * 60 * 60;
    for (int step = 0; step < passes; ++step) {
        // The clock gains 17 on every third pass and 16 otherwise, so the tick readings change in
        // every pass.
        fake.clock += step % 3 == 0 ? 17 : 16;
        if (step % 4 != 0) {
            fake.mouse_x = 320 + (step / 7) % 200;
            fake.mouse_y = 240 - (step / 5) % 150;
        }
        // Buttons flip every 90 passes and the d key every 200, so most passes repeat the previous
        // pass's button and key state.
        fake.mouse_buttons = (step / 90) % 3 == 0 ? 1 : 0;
        fake.keys[SDLK_d] = (step / 200) % 2;
        recorder.begin(none);
        scripted_calls(step);  // up to 39 more tick readings
        recorder.end();
    }
    const size_t size = encoder.file_bytes(sample_header()).size();
    // The bound checked is 150 × 1024 = 153600 bytes.
    EXPECT_LT(size, 150u * 1024u) << "a 5-minute game takes " << size << " bytes";

    // The fake is left as the last pass saw it, and the same step repeats the same calls: 17999 %
    // 40 = 39 extra tick readings, and no polling since 17999 % 7 = 2. Nothing differs, so the
    // encoder adds a single byte.
    const size_t before = encoder.stream().size();
    recorder.begin(none);
    scripted_calls(passes - 1);
    recorder.end();
    EXPECT_EQ(encoder.stream().size() - before, 1u);
}

TEST(replay_file, a_game_that_calls_otherwise_is_caught_where_it_differs) {
    std::vector<std::vector<call_result>> recorded;
    const std::vector<uint8_t> bytes = record_script(10, recorded);
    replay_file file;
    std::string why;
    ASSERT_EQ(parse_replay(bytes.data(), bytes.size(), file, why), 1) << why;

    // pass counts the scripted passes after the start pass; pass p matches the record made by
    // scripted_calls(p - 1).
    struct desync_case {
        const char* name;
        int pass;  // the frame (from 1) where the game goes astray
        void (*astray)();
        const char* reason;
    };
    // The first case's reason names key_state, the first call of pass 3's record after its two
    // tick readings, so a wrong kind is reported against the call it stood in for.
    const desync_case cases[] = {
        {"another kind", 3, [] { platform().mouse_state(nullptr, nullptr); },
         "pass 3: the game called mouse_state where the record has key_state"},
        {"a call too many", 5,
         [] {
             // Pass 5 was recorded from step 4, with 2 + 4 = 6 tick readings, so the seventh
             // reading here is one too many.
             scripted_calls(4);
             platform().ticks();
         },
         "pass 5: the game read the time more often than the 6 readings of the record"},
        {"calls too few", 2, [] { platform().ticks(); },
         "pass 2: the game made 0 of the 4 calls of the record"},
    };
    for (const desync_case& c : cases) {
        fake_platform other;
        replaying_seam replayer(file, other, false);
        ASSERT_EQ(replayer.begin_pass(), 1);
        // The start pass needs its single tick reading before the scripted passes begin.
        platform().ticks();
        ASSERT_EQ(replayer.end_pass(), 1);
        int ended_ok = 1;
        for (int pass = 1; pass <= c.pass; ++pass) {
            ASSERT_EQ(replayer.begin_pass(), 1);
            if (pass == c.pass)
                c.astray();
            else
                scripted_calls(pass - 1);
            // Only the result of the last, astray pass is kept for the checks below.
            ended_ok = replayer.end_pass();
        }
        EXPECT_EQ(ended_ok, 0) << c.name;
        EXPECT_TRUE(replayer.desynced()) << c.name;
        // For calls too few, pass 2's record from step 1 has four calls besides tick readings,
        // key_state and three mouse_state calls, and the astray pass makes none of them.
        EXPECT_EQ(replayer.reason(), c.reason) << c.name;
    }
}

}  // namespace
