// Every test case runs on an engine context of its own: the tests' main
// installs a listener that makes a fresh context current as each case starts,
// so no case sees what an earlier one left in the screen pointer, the
// catalogue, the window, the pad or the seam.
#pragma once

// Installs the listener; the tests' main calls it once, before running them.
// `renew_higher`, when given, is called right after each fresh engine context
// is made current, to make the higher layers' contexts afresh as well (the
// application's tests: tests/support/fresh_app_context.h).
void use_fresh_context_per_test(void (*renew_higher)() = nullptr);
