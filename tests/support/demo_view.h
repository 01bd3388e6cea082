// The paddle-and-ball demo as a screenshot shows it: its background, the
// paddle and the ball told apart by colour; and its paddle as the mouse
// moves it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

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

// The game's position as the mouse moves it, and where it draws the paddle:
// the position is held inside the field, the paddle (120 wide) inside it.
struct PaddlePosition {
    int position = 0;
    void Move(int dx) { position = std::clamp(position + dx, 0, 799); }
    int Paddle() const { return std::min(position, 680); }
};

// Waits until the game reads the mouse (a move shows on the paddle), then
// leaves its position at `start` (0 to 680): far left, then `start` to the
// right. `move` sends relative motion; `paddle` reads the paddle's left
// edge, negative when it finds none.
bool StartPaddleAt(int start, const std::function<bool(int dx)>& move, const std::function<int()>& paddle);

// Moves by each of `steps` in turn and waits until the paddle is where
// `game` puts it, to within `tolerance` pixels (a scaled screen rounds).
// Empty when it followed every step; else what went wrong, and at which step.
std::string FollowSteps(PaddlePosition& game, std::initializer_list<int> steps, const std::function<bool(int dx)>& move,
                        const std::function<int()>& paddle, int tolerance = 0);

}  // namespace oglw::test
