// The font suites' headless window and context, and its frame read back.
#include "font_gl.h"

#include <algorithm>

#include "gl_fault.h"
#include <oglw/shell/shell.h>
#include <oglw/headless/headless.h>

namespace oglw::test {

Frame Frame::Read() {
    Frame f;
    f.pixels.resize(size_t(kFrameWidth) * kFrameHeight);
    std::vector<uint32_t> bottomUp(f.pixels.size());
    // A row is 800 * 4 = 3200 bytes, a multiple of 4, so rows arrive without padding and fill the
    // vector exactly.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, kFrameWidth, kFrameHeight, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // OpenGL delivers the bottom row first, so output row 0 is taken from row 599. The mask drops
    // alpha; otherwise opaque black would read as 0xFF000000 and count as lit in Lit and LitBox.
    for (int y = 0; y < kFrameHeight; ++y)
        for (int x = 0; x < kFrameWidth; ++x)
            f.pixels[size_t(y) * kFrameWidth + size_t(x)] =
                bottomUp[size_t(kFrameHeight - 1 - y) * kFrameWidth + size_t(x)] & 0xFFFFFFu;
    return f;
}

int Frame::Lit() const {
    return int(std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return p != 0; }));
}

// With the default colour 0, onlyColour turns false at the first lit pixel, so it means something
// only when a colour is passed. A black frame keeps the inverted starting bounds, which Empty
// recognises.
Box LitBox(const Frame& frame, uint32_t colour) {
    Box b;
    for (int y = 0; y < kFrameHeight; ++y)
        for (int x = 0; x < kFrameWidth; ++x) {
            uint32_t p = frame.At(x, y);
            if (p == 0) continue;
            if (p != colour) b.onlyColour = false;
            b.left = std::min(b.left, x), b.right = std::max(b.right, x);
            b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
        }
    return b;
}

std::array<float, 4> RasterPos() {
    std::array<float, 4> p{};
    glGetFloatv(GL_CURRENT_RASTER_POSITION, p.data());
    return p;
}

void FontGlTest::SetUp() {
    HeadlessGLTest::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so it must be checked
    // before the context is used.
    if (HasFatalFailure()) return;
    FrameworkState.deviceContext = gl_.dc();
    glViewport(0, 0, kFrameWidth, kFrameHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glColor4f(1, 1, 1, 1);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Each glGetError call clears one flag and several may be set, so the loop runs until none is
    // left.
    while (glGetError() != GL_NO_ERROR) {
    }
}

// Derived fixtures call this last, so the error check also covers their own clean-up.
void FontGlTest::TearDown() {
    ClearGlFaults();
    oglw::headless::ClearFaults();
    oglw::headless::StopCallLog();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace oglw::test
