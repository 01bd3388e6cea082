// The paddle-and-ball demo as a screenshot shows it: its background, the
// paddle and the ball told apart by colour.
#pragma once

#include <cstdint>

#include "support/x11_harness.h"

namespace oglw::test {

// glClearColor(0.2, 0.25, 0.3): (51, 64, 77), give or take the driver's rounding.
bool IsBackground(uint32_t p);
bool IsBall(uint32_t p);
bool IsPaddle(uint32_t p);

// The left edge of the paddle on screen row `y`, searched over `width`
// pixels from `left`, as an offset from `left`; -1 when it is not there.
int PaddleLeft(const Screenshot& shot, int left, int y, int width);
// How many pixels of the rectangle `is` picks.
int CountPixels(const Screenshot& shot, int left, int top, int width, int height, bool (*is)(uint32_t));

}  // namespace oglw::test
