// The walking keys by their places on the keyboard: the US W A S D places by
// default whatever letters the layout prints there, keys without a place by
// their letters, rebinding, and the loss of the focus releasing them all.
#include <gtest/gtest.h>
#include <string.h>

#include <ostream>
#include <vector>

#include "case_name.h"
#include "engine/frame_input.h"
#include "engine/held_keys.h"

namespace {

// Every field starts at zero from the memset, so members the helper never sets (modifiers,
// unicode) read as zero in every test event, and the press or release state always agrees with the
// type.
SDL_Event key(uint8_t type, SDLKey sym, uint8_t scancode) {
    SDL_Event e;
    // Zeroing the whole union first also clears the bytes of the other event kinds, so a reader
    // that looks at the wrong member sees zeros rather than stack leftovers.
    memset(&e, 0, sizeof e);
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    // The scancode is the key's place; 0 stands for a key without a place, which the table then
    // counts by its letter instead.
    e.key.keysym.scancode = scancode;
    return e;
}

SDL_Event down(SDLKey sym, uint8_t scancode) {
    return key(SDL_KEYDOWN, sym, scancode);
}

SDL_Event up(SDLKey sym, uint8_t scancode) {
    return key(SDL_KEYUP, sym, scancode);
}

// A focus change in SDL 1.2 form: gain 0 is a loss and 1 a gain, and state is the mask of which
// focus changed. Only a loss that includes SDL_APPINPUTFOCUS releases the held keys, as the cases
// show.
SDL_Event focus(uint8_t gain, uint8_t state) {
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_ACTIVEEVENT;
    e.active.gain = gain;
    e.active.state = state;
    return e;
}

// One row of the table: the events are fed in order to a fresh table, and expected is the walk bit
// mask left held after the last one.
struct keys_case {
    const char* name;
    std::vector<SDL_Event> events;
    // A mask of walk_up, walk_left, walk_down and walk_right bits, or 0 when nothing walks.
    uint8_t expected;
};
// Lets gtest print a row by its name instead of dumping the event bytes.
void PrintTo(const keys_case& c, std::ostream* os) {
    *os << c.name;
}
class held_walk_keys : public ::testing::TestWithParam<keys_case> {};

// Each row gets its own held_keys, so no press from one row leaks into the next.
TEST_P(held_walk_keys, give_the_walk_bits_of_their_places) {
    const keys_case& c = GetParam();
    held_keys table;
    for (const SDL_Event& e : c.events)
        table.note(e);
    // Only the final state is checked, so a row that presses and releases the same key expects 0,
    // not the bits it had on the way.
    EXPECT_EQ(table.walk_bits(), c.expected);
}

// Places: 25 24 38 39 40 52 are the keys printed W Q A S D Z on a US
// keyboard, Z A Q S D W on a French one, comma apostrophe A O E semicolon on
// a Dvorak one.
INSTANTIATE_TEST_SUITE_P(
    cases, held_walk_keys,
    ::testing::Values(
        keys_case{"nothing", {}, 0}, keys_case{"us_w", {down(SDLK_w, 25)}, walk_up},
        keys_case{"us_wasd",
                  {down(SDLK_w, 25), down(SDLK_a, 38), down(SDLK_s, 39), down(SDLK_d, 40)},
                  walk_all},
        keys_case{"french_z_walks_up", {down(SDLK_z, 25)}, walk_up},
        keys_case{"french_q_walks_left", {down(SDLK_q, 38)}, walk_left},
        keys_case{"french_w_is_not_a_walking_key", {down(SDLK_w, 52)}, 0},
        keys_case{"french_a_is_not_a_walking_key", {down(SDLK_a, 24)}, 0},
        keys_case{"dvorak_comma_up_and_e_right",
                  {down(SDLK_COMMA, 25), down(SDLK_e, 40)},
                  walk_up | walk_right},
        keys_case{"released", {down(SDLK_z, 25), down(SDLK_d, 40), up(SDLK_z, 25)}, walk_right},
        keys_case{"release_by_place_not_letter", {down(SDLK_z, 25), up(SDLK_w, 52)}, walk_up},
        keys_case{
            "no_place_counts_by_letter", {down(SDLK_w, 0), down(SDLK_s, 0)}, walk_up | walk_down},
        keys_case{"no_place_released_by_letter", {down(SDLK_w, 0), up(SDLK_w, 0)}, 0},
        keys_case{"no_place_other_letter", {down(SDLK_z, 0)}, 0},
        keys_case{"focus_lost_releases_all",
                  {down(SDLK_w, 25), down(SDLK_d, 0), focus(0, SDL_APPINPUTFOCUS)},
                  0},
        keys_case{"focus_lost_with_mouse_focus_too",
                  {down(SDLK_w, 25), focus(0, SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS)},
                  0},
        keys_case{"mouse_focus_lost_keeps_keys",
                  {down(SDLK_w, 25), focus(0, SDL_APPMOUSEFOCUS)},
                  walk_up},
        keys_case{
            "focus_gained_keeps_keys", {down(SDLK_w, 25), focus(1, SDL_APPINPUTFOCUS)}, walk_up},
        keys_case{"pressed_after_focus_back",
                  {down(SDLK_w, 25), focus(0, SDL_APPINPUTFOCUS), focus(1, SDL_APPINPUTFOCUS),
                   down(SDLK_s, 39)},
                  walk_down}),
    case_name());

// Binding moves a slot to a new place and drops the old one, and the same slot still sets the same
// bit.
TEST(held_keys_binding, a_rebound_slot_walks_with_its_new_place_only) {
    held_keys table;
    // bind gives true for a key with a place.
    ASSERT_TRUE(table.bind(walk_slot_up, 111));  // the up arrow's place
    EXPECT_EQ(table.bound(walk_slot_up), 111);
    // place_of_w walked up by default; with the slot rebound it no longer counts.
    table.note(down(SDLK_w, place_of_w));
    EXPECT_EQ(table.walk_bits(), 0) << "the old place no longer walks";
    table.note(down(SDLK_UP, 111));
    EXPECT_EQ(table.walk_bits(), walk_up);
    // Releasing the new place clears the bit again.
    table.note(up(SDLK_UP, 111));
    EXPECT_EQ(table.walk_bits(), 0);

    // A failed bind keeps the slot where it was, here still at its default place_of_a.
    EXPECT_FALSE(table.bind(walk_slot_left, 0)) << "a key without a place cannot be bound";
    EXPECT_EQ(table.bound(walk_slot_left), place_of_a);

    // bind_defaults puts every slot back on its default place.
    table.bind_defaults();
    EXPECT_EQ(table.bound(walk_slot_up), place_of_w);
    // The W press noted while up was bound elsewhere is counted as soon as its place walks again.
    // So the table keeps every place that is down, not only the bound ones.
    EXPECT_EQ(table.walk_bits(), walk_up) << "W went down while unbound and is still held";
}

// symbol_at gives the last symbol seen pressed at a place. A release does not clear it, a later
// press with another symbol replaces it, and a place never pressed gives SDLK_UNKNOWN.
TEST(held_keys_binding, each_place_remembers_the_letter_its_layout_gave) {
    held_keys table;
    EXPECT_EQ(table.symbol_at(place_of_w), SDLK_UNKNOWN) << "nothing pressed yet";
    table.note(down(SDLK_z, place_of_w));
    table.note(up(SDLK_z, place_of_w));
    EXPECT_EQ(table.symbol_at(place_of_w), SDLK_z);
    table.note(down(SDLK_COMMA, place_of_w));  // another layout since
    EXPECT_EQ(table.symbol_at(place_of_w), SDLK_COMMA);
    EXPECT_EQ(table.symbol_at(place_of_a), SDLK_UNKNOWN);
}

// Each slot maps to the bit of the same direction, the bit that walk_bits reports when that slot's
// place is held.
TEST(held_keys_binding, bits_of_the_slots) {
    EXPECT_EQ(walk_bit_of(walk_slot_up), walk_up);
    EXPECT_EQ(walk_bit_of(walk_slot_left), walk_left);
    EXPECT_EQ(walk_bit_of(walk_slot_down), walk_down);
    EXPECT_EQ(walk_bit_of(walk_slot_right), walk_right);
}

}  // namespace
