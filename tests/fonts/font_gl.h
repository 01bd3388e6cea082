// What the font suites share: a headless 800 x 600 window with a current
// context whose device context is the shell's, and the frame read back.
#pragma once

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <vector>

#include "support/headless_gl.h"

namespace oglw::test {

constexpr int kFrameWidth = 800, kFrameHeight = 600;

// The frame, top row first, as 0x00BBGGRR.
struct Frame {
    std::vector<uint32_t> pixels;

    static Frame Read();
    uint32_t At(int x, int y) const { return pixels[size_t(y) * kFrameWidth + size_t(x)]; }
    int Lit() const;  // pixels that are not black
};

// Where a frame holds anything but black (inclusive bounds), and whether all
// of it is one colour.
struct Box {
    int left = kFrameWidth, top = kFrameHeight, right = -1, bottom = -1;
    bool onlyColour = true;
    bool Empty() const { return right < left; }
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};
Box LitBox(const Frame& frame, uint32_t colour = 0);

// The raster position in window coordinates.
std::array<float, 4> RasterPos();

// The shell's device context is the fixture's; identity matrices, a black
// frame, no pending GL error; faults cleared after each test.
class FontGlTest : public HeadlessGLTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace oglw::test
