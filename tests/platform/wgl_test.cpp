// Pixel formats, rendering contexts and entry points on the headless
// desktop's real Mesa GL.
#include <gtest/gtest.h>

#include <headless/headless.h>

#include <cstring>
#include <string>

#include "support/headless_gl.h"

namespace {

using oglw::test::HeadlessGL;
using oglw::test::HeadlessGLTest;
using oglw::test::Rgba;

TEST_F(HeadlessGLTest, ClearedColourReadsBackAndDrawnQuadLandsTopLeft) {
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // A green square over the top-left quarter, in window pixels.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 800, 600, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(0.0f, 1.0f, 0.0f);
    glBegin(GL_QUADS);
    glVertex2i(0, 0);
    glVertex2i(400, 0);
    glVertex2i(400, 300);
    glVertex2i(0, 300);
    glEnd();
    EXPECT_EQ(ReadPixel(10, 10), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(ReadPixel(790, 590), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(gl_.ReadPixelWord(10, 10), 0xFF00FF00u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_TRUE(SwapBuffers(gl_.dc()));
    EXPECT_EQ(oglw::headless::NativeWindowState(gl_.window()).swaps, 1);
}

}  // namespace
