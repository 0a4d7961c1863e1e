// The application's tests run every case on a fresh application context as
// well: their main (vexalon_app_test_main) hands this to the fresh-context
// listener, which calls it as each case starts, right after it has made the
// case's engine context current.
#pragma once

// Makes a new GUI context and a new application context current, in the
// engine context current now, and ends those of the previous case.
void renew_app_context();
