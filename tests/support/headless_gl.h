// A real GL context on the headless desktop for suites that render: an
// 800 x 600 window with a pixel format and a current rendering context,
// all torn down again at the end of each test.
#pragma once

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <oglw/win32.h>
#include <oglw/wgl.h>

#include <cstdint>

namespace oglw::test {

// RGBA bytes of one pixel, as glReadPixels gives them.
struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

class HeadlessGL {
public:
    // Installs the headless backend on a fresh desktop and makes the context
    // current. `ok()` tells whether it all worked; the reason is in `error()`.
    explicit HeadlessGL(int width = 800, int height = 600);
    ~HeadlessGL();
    HeadlessGL(const HeadlessGL&) = delete;
    HeadlessGL& operator=(const HeadlessGL&) = delete;

    bool ok() const { return context_ != nullptr; }
    const char* error() const { return error_; }
    HWND window() const { return window_; }
    HDC dc() const { return dc_; }
    HGLRC context() const { return context_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The pixel at (x, y) counted from the top-left corner of the window,
    // read from the buffer being drawn (glFinish first).
    Rgba ReadPixel(int x, int y) const;
    // The same as 0xAABBGGRR, the layout of the framework's pixel blocks.
    uint32_t ReadPixelWord(int x, int y) const;

private:
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
    HGLRC context_ = nullptr;
    int width_ = 0, height_ = 0;
    const char* error_ = "";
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
