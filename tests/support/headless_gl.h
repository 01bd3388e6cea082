// A real GL context on the headless desktop for suites that render: an
// 800 x 600 window with a pixel format and a current rendering context,
// all torn down again at the end of each test.
#pragma once

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <oglw/win32.h>
#include <oglw/wgl.h>

#include <cstdint>

#include <oglw/headless/game_frames.h>

namespace oglw::test {

// RGBA bytes of one pixel, as glReadPixels gives them.
struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

// The installed GLWindow under the suites' names.
class HeadlessGL {
public:
    // Installs the headless backend on a fresh desktop and makes the context
    // current. `ok()` tells whether it all worked; the reason is in `error()`.
    explicit HeadlessGL(int width = 800, int height = 600) : gl_(width, height) {}

    bool ok() const { return gl_.Ok(); }
    const char* error() const { return gl_.Failure(); }
    HWND window() const { return gl_.Window(); }
    HDC dc() const { return gl_.DeviceContext(); }
    HGLRC context() const { return gl_.Context(); }
    int width() const { return gl_.Width(); }
    int height() const { return gl_.Height(); }

    // The pixel at (x, y) counted from the top-left corner of the window,
    // read from the buffer being drawn (glFinish first).
    Rgba ReadPixel(int x, int y) const {
        const uint32_t word = gl_.Pixel(x, y);
        return Rgba{uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(word >> 24)};
    }
    // The same as 0xAABBGGRR, the layout of the framework's pixel blocks.
    uint32_t ReadPixelWord(int x, int y) const { return gl_.Pixel(x, y); }

private:
    headless::GLWindow gl_;
};

// A GoogleTest fixture holding a HeadlessGL; skips nothing: a context that
// cannot be made fails the test.
class HeadlessGLTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(gl_.ok()) << gl_.error(); }
    Rgba ReadPixel(int x, int y) const { return gl_.ReadPixel(x, y); }
    HeadlessGL gl_;
};

}  // namespace oglw::test
