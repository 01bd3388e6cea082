// A game's tests: a recorded run replayed inside a test, so a game's
// regression suite can be a folder of recordings. Part of oglw::testing.
#pragma once

#include <cstdint>

#include <oglw/record/recording.h>

// Replays `path` through the shell (RunApplication, with the game's hooks
// the test links) on the headless desktop, reset before and after, with a
// screen of the recording's size, from the test's working directory (the
// game's pictures beside it). Fills `outcome` and answers 1 when the run
// replayed whole and ended as recorded; 0 when it stopped (the first frame
// that differs in outcome->differingFrame, the reason in outcome->line).
// Where it stops, the game is ended through its own teardown. The game's
// own state is the test's to put back first, as for any run.
int32_t ReplayInTest(const char* path, ReplayOutcome* outcome);
