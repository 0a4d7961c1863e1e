// The application's screens: the functions that the GUI script binds by name
// (menu loop functions and button functions).
#pragma once

class game_scene;

// The scene the game screen runs is the application context's
// game_screen_scene (app/app_context.h): "a_game" resets it and starts its
// frame clock, "loop_game" plays a frame a pass (game_scene::play_frame) and
// ends the game when that says it has ended, and the end of a game ranks its
// score. The program leaves it on `game`; tests point it at a scene whose
// frames they script.

// Binds the application's functions to the names the script uses.
void bind_application_functions();

// Hides every menu and shows the one named `name`. A name that the script
// does not define shows nothing (the lookup reports it): 0 then, else 1.
int switch_to_menu(const char* name);

// Draws the menus' background picture over the whole screen; an empty slot
// leaves the screen as the last pass drew it.
void draw_menu_background();
