// Which menu the preview shows: the named one or the first at the start, the
// next one in slot order on Tab. Every menu gets the preview's loop function,
// which clears the screen behind the widgets, steps on Tab, and reports the
// menu's own loop function once each time the menu is shown.
#pragma once

// The lowest slot holding a menu called `name`, else one called "[name]"
// (script menus keep their brackets); -1 when there is neither. Only menus
// count, whatever other objects carry the name.
int menu_slot_named(const char* name);

// The lowest slot holding a menu, or -1.
int first_menu_slot();

// The slot of the next menu after `slot` in slot order, wrapping round to the
// first; -1 when the table holds no menu.
int next_menu_slot(int slot);

// Hides every menu and shows the one in `slot` (nothing for a slot without a
// menu); the window's caption names the script and the menu.
void show_menu_slot(int slot);

// Puts the preview's loop function into every menu in place of the one its
// script names (call after bind_reporters: that name is still reported, once
// each time the menu is shown, instead of on every pass). `script` goes into
// the window's caption.
void take_over_menu_loops(const char* script);
