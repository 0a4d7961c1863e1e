// Every test case runs on an engine context of its own: the tests' main
// installs a listener that makes a fresh context current as each case starts,
// so no case sees what an earlier one left in the screen pointer, the
// catalogue, the window, the pad or the seam.
#pragma once

// Installs the listener; the tests' main calls it once, before running them.
void use_fresh_context_per_test();
