// vexalon-gui-preview: shows the menus of a GUI script the way the game would,
// in the game's window with its catalogue and font, and reports on standard
// output every call that the script's widgets make.
#pragma once

// Exit statuses besides 0 (the window was closed).
enum preview_status { preview_no_menu = 1, preview_usage = 2 };

// Runs the preview for the command line "<script> [menu]" in the current
// folder, the game's data folder. The exit status: 0 once the window is
// closed, 1 when the script gives no menu to show, 2 for a usage error or a
// menu the script does not have (a line on standard error says which). Only
// a wrong number of arguments returns it; once the window is open the
// preview ends the process itself, shutting SDL down as the game does.
int run_preview(int argc, char** argv);
