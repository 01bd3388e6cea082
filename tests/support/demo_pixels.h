// What the paddle-and-ball demo's picture looks like to a screenshot: its
// background, ball and paddle colours and where the paddle is.
#pragma once

#include "support/x11_harness.h"

namespace oglw::test {

inline bool IsDemoBackground(uint32_t p) {
    return Near(p, 51, 64, 77, 4);
}
inline bool IsBall(uint32_t p) {
    return Red(p) > 150 && Green(p) > 120 && Blue(p) < 110;
}
inline bool IsPaddle(uint32_t p) {
    return Blue(p) > 120 && Red(p) < 110;
}

// The left edge of the paddle on the screen row `y`, counted from `left`
// over `width` pixels, or -1.
inline int PaddleLeft(const Screenshot& shot, int left, int y, int width) {
    for (int x = 0; x < width; ++x)
        if (IsPaddle(shot.At(left + x, y))) return x;
    return -1;
}

inline int CountPixels(const Screenshot& shot, int left, int top, int width, int height, bool (*is)(uint32_t)) {
    int n = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) n += is(shot.At(x, y));
    return n;
}

}  // namespace oglw::test
