// Telling the demo's background, paddle and ball apart in a screenshot, and
// bringing the paddle to a known place with the mouse.
#include "support/demo_view.h"

#include <cstdlib>

namespace oglw::test {

bool IsBackground(uint32_t p) {
    return Near(p, 51, 64, 77, 4);
}
bool IsBall(uint32_t p) {
    return Red(p) > 150 && Green(p) > 120 && Blue(p) < 110;
}
bool IsPaddle(uint32_t p) {
    return Blue(p) > 120 && Red(p) < 110;
}

int PaddleLeft(const Screenshot& shot, int left, int y, int width) {
    for (int x = 0; x < width; ++x)
        if (IsPaddle(shot.At(left + x, y))) return x;
    return -1;
}

int CountPixels(const Screenshot& shot, int left, int top, int width, int height, bool (*is)(uint32_t)) {
    int n = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) n += is(shot.At(x, y));
    return n;
}

bool StartPaddleAt(int start, const std::function<bool(int dx)>& move, const std::function<int()>& paddle) {
    using std::chrono::seconds;
    // The game sums each frame's motion before it holds the position inside
    // the field, so each move is seen on the paddle before the next is made.
    const bool reading = WaitUntil(
        [&] {
            const int before = paddle();
            if (before < 0 || !move(before < 340 ? 300 : -300)) return false;
            return WaitUntil([&] { return paddle() != before; }, seconds(2));
        },
        kEventCeiling);
    return reading && move(-2000) && WaitUntil([&] { return paddle() == 0; }, kEventCeiling) && move(start) &&
           WaitUntil([&] { return paddle() == start; }, kEventCeiling);
}

std::string FollowSteps(PaddlePosition& game, std::initializer_list<int> steps, const std::function<bool(int dx)>& move,
                        const std::function<int()>& paddle, int tolerance) {
    for (int step : steps) {
        game.Move(step);
        if (!move(step)) return "step " + std::to_string(step) + ": the motion could not be sent";
        if (!WaitUntil([&] { return std::abs(paddle() - game.Paddle()) <= tolerance; }, kEventCeiling))
            return "step " + std::to_string(step) + ": paddle at " + std::to_string(paddle()) + ", not " +
                   std::to_string(game.Paddle());
    }
    return "";
}

}  // namespace oglw::test
