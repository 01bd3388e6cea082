// How the options dialog looks in a screenshot, on any desktop: the ink of
// its texts and check marks, and the box in which each control draws them,
// in client coordinates.
#pragma once

#include <cstdint>

#include "support/x11_harness.h"  // Screenshot, Red, Green, Blue

namespace oglw::test {

// Ink: the black of text and check marks (edges are grey, the face light).
inline bool Ink(uint32_t p) {
    return Red(p) < 90 && Green(p) < 90 && Blue(p) < 90;
}

struct Box {
    int left, top, right, bottom;  // client coordinates
};

// Whether `shot` holds ink inside `box` of the client area whose top-left
// corner is at (`clientX`, `clientY`) on the screen.
inline bool HasInk(const Screenshot& shot, int clientX, int clientY, const Box& box) {
    for (int cy = box.top; cy < box.bottom; ++cy)
        for (int cx = box.left; cx < box.right; ++cx)
            if (Ink(shot.At(clientX + cx, clientY + cy))) return true;
    return false;
}

// The options dialog's controls: each text inside its own box, the check
// marks, and a stretch of face that holds nothing.
inline constexpr Box kLabel{10, 13, 90, 28};
inline constexpr Box kComboText{92, 12, 160, 28};
inline constexpr Box kFullScreenText{107, 38, 190, 52};
inline constexpr Box kVsyncText{107, 55, 190, 69};
inline constexpr Box kFullScreenMark{91, 38, 103, 51};
inline constexpr Box kVsyncMark{91, 55, 103, 68};
inline constexpr Box kOkText{46, 80, 113, 95};
inline constexpr Box kCancelText{125, 80, 192, 95};
inline constexpr Box kEmpty{10, 34, 85, 70};
// Every box that shows ink when the dialog comes up with its defaults.
inline constexpr Box kControlInk[] = {kLabel,          kComboText, kFullScreenText, kVsyncText,
                                      kFullScreenMark, kVsyncMark, kOkText,         kCancelText};

}  // namespace oglw::test
