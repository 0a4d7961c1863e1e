// The GUI's tests run every case on a fresh GUI context as well: their main
// (vexalon_gui_test_main) hands this to the fresh-context listener, which
// calls it as each case starts, right after it has made the case's engine
// context current. The application's tests renew it with their own.
#pragma once

// Makes a new GUI context current and ends the one of the previous case.
void renew_gui_context();
