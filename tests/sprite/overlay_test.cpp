// The overlay projection and the textured quad, rendered into a headless
// 800 x 600 frame and read back.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "gl_frame.h"
#include "gl_test.h"
#include <oglw/image/image.h>
#include <oglw/sprite/overlay.h>

namespace {

using oglw::test::ScreenPixel;
using oglw::test::ScreenRow;

constexpr uint32_t kBackground = 0x203040;

// A size x size texture whose texel in row r, column c (row 0 first) encodes
// both: red = column, green = row, blue 0x80.
GLuint CoordinateTexture(int size, int32_t filtered) {
    std::vector<uint32_t> texels;
    for (int r = 0; r < size; ++r)
        for (int c = 0; c < size; ++c) texels.push_back(0xFF800000u | uint32_t(r) << 8 | uint32_t(c));
    return CreateTexture2D(texels.data(), size, filtered, GL_RGBA, GL_RGBA);
}

GLuint SolidTexture(uint32_t rgb) {
    const std::array<uint32_t, 4> texels{rgb | 0xFF000000u, rgb | 0xFF000000u, rgb | 0xFF000000u, rgb | 0xFF000000u};
    return CreateTexture2D(texels.data(), 2, 0, GL_RGBA, GL_RGBA);
}

std::array<GLfloat, 16> Matrix(GLenum which) {
    std::array<GLfloat, 16> m{};
    glGetFloatv(which, m.data());
    return m;
}

GLint Integer(GLenum which) {
    GLint value = 0;
    glGetIntegerv(which, &value);
    return value;
}

class Overlay : public oglw::test::SpriteGlTest {};

TEST_F(Overlay, CornersOfThe800By600OverlayAreTheViewportsCorners) {
    const GLuint red = SolidTexture(0x0000FF);
    const GLuint green = SolidTexture(0x00FF00);
    oglw::test::ClearScreen(kBackground);
    BeginOverlay2D(800.0f, 600.0f);
    DrawTexturedQuad(0.0f, 0.0f, 4.0f, red);
    DrawTexturedQuad(796.0f, 596.0f, 4.0f, green);
    EndOverlay2D();
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    EXPECT_EQ(ScreenPixel(0, 0), 0x0000FFu);
    EXPECT_EQ(ScreenPixel(3, 3), 0x0000FFu);
    EXPECT_EQ(ScreenPixel(4, 0), kBackground);
    EXPECT_EQ(ScreenPixel(0, 4), kBackground);
    EXPECT_EQ(ScreenPixel(799, 599), 0x00FF00u);
    EXPECT_EQ(ScreenPixel(796, 596), 0x00FF00u);
    EXPECT_EQ(ScreenPixel(795, 599), kBackground);
    EXPECT_EQ(ScreenPixel(799, 595), kBackground);
}

// One texel per pixel, the texture's last row on top, nothing outside
// 0..127, and the quad kept by back-face culling.
TEST_F(Overlay, QuadOf128AtTheOriginShowsTheTextureUpright) {
    const GLuint texture = CoordinateTexture(128, 0);
    glEnable(GL_CULL_FACE);
    oglw::test::ClearScreen(kBackground);
    BeginOverlay2D(800.0f, 600.0f);
    DrawTexturedQuad(0.0f, 0.0f, 128.0f, texture);
    EndOverlay2D();
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    for (int y = 0; y < 129; ++y) {
        const std::vector<uint32_t> row = ScreenRow(0, y, 129);
        for (int x = 0; x < 129; ++x) {
            const uint32_t expected =
                x < 128 && y < 128 ? 0x800000u | uint32_t(127 - y) << 8 | uint32_t(x) : kBackground;
            ASSERT_EQ(row[size_t(x)], expected) << "pixel " << x << ", " << y;
        }
    }
}

TEST_F(Overlay, QuadIsPlacedInOverlayUnitsAndScaledWithTheOverlay) {
    const GLuint red = SolidTexture(0x0000FF);
    oglw::test::ClearScreen(kBackground);
    BeginOverlay2D(400.0f, 300.0f);  // two pixels per unit
    DrawTexturedQuad(100.0f, 50.0f, 10.0f, red);
    EndOverlay2D();
    std::vector<uint32_t> expected(22, 0x0000FFu);
    expected.front() = expected.back() = kBackground;
    EXPECT_EQ(ScreenRow(199, 110, 22), expected);
    EXPECT_EQ(ScreenPixel(210, 99), kBackground);
    EXPECT_EQ(ScreenPixel(210, 100), 0x0000FFu);
    EXPECT_EQ(ScreenPixel(210, 119), 0x0000FFu);
    EXPECT_EQ(ScreenPixel(210, 120), kBackground);
}

TEST_F(Overlay, SavesBothMatricesAndLeavesTheModelviewSelected) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1.0f, 2.0f, 3.0f);
    const auto modelview = Matrix(GL_MODELVIEW_MATRIX);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glScalef(2.0f, 2.0f, 2.0f);
    const auto projection = Matrix(GL_PROJECTION_MATRIX);
    const GLint modelviewDepth = Integer(GL_MODELVIEW_STACK_DEPTH);
    const GLint projectionDepth = Integer(GL_PROJECTION_STACK_DEPTH);

    BeginOverlay2D(800.0f, 600.0f);
    EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_PROJECTION);
    EXPECT_EQ(Integer(GL_MODELVIEW_STACK_DEPTH), modelviewDepth + 1);
    EXPECT_EQ(Integer(GL_PROJECTION_STACK_DEPTH), projectionDepth + 1);
    const auto identity = std::array<GLfloat, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(Matrix(GL_MODELVIEW_MATRIX), identity);
    // glOrtho(0, 0.8, 0.6, 0, 0.1, 100).
    const auto ortho = Matrix(GL_PROJECTION_MATRIX);
    EXPECT_FLOAT_EQ(ortho[0], 2.0f / 0.8f);
    EXPECT_FLOAT_EQ(ortho[5], -2.0f / 0.6f);
    EXPECT_FLOAT_EQ(ortho[10], -2.0f / 99.9f);
    EXPECT_FLOAT_EQ(ortho[12], -1.0f);
    EXPECT_FLOAT_EQ(ortho[13], 1.0f);
    EXPECT_FLOAT_EQ(ortho[14], -100.1f / 99.9f);

    // A quad pushes and pops on the selected stack and leaves texturing off.
    const GLuint texture = SolidTexture(0x0000FF);
    glEnable(GL_TEXTURE_2D);
    DrawTexturedQuad(10.0f, 10.0f, 8.0f, texture);
    EXPECT_EQ(Integer(GL_PROJECTION_STACK_DEPTH), projectionDepth + 1);
    EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_PROJECTION);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(GLuint(Integer(GL_TEXTURE_BINDING_2D)), texture);
    EXPECT_EQ(Matrix(GL_PROJECTION_MATRIX), ortho);

    // Matrix operations inside the overlay land on the projection and go.
    glTranslatef(0.1f, 0.2f, 0.0f);
    EndOverlay2D();
    EXPECT_EQ(Integer(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(Integer(GL_MODELVIEW_STACK_DEPTH), modelviewDepth);
    EXPECT_EQ(Integer(GL_PROJECTION_STACK_DEPTH), projectionDepth);
    EXPECT_EQ(Matrix(GL_MODELVIEW_MATRIX), modelview);
    EXPECT_EQ(Matrix(GL_PROJECTION_MATRIX), projection);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Overlay, TranslationInsideTheOverlayMovesItsQuadsOnly) {
    const GLuint red = SolidTexture(0x0000FF);
    oglw::test::ClearScreen(kBackground);
    BeginOverlay2D(800.0f, 600.0f);
    glTranslatef(100.0f * OverlayScale, 0.0f, 0.0f);
    DrawTexturedQuad(0.0f, 0.0f, 4.0f, red);
    EndOverlay2D();
    BeginOverlay2D(800.0f, 600.0f);
    DrawTexturedQuad(0.0f, 10.0f, 4.0f, red);
    EndOverlay2D();
    EXPECT_EQ(ScreenPixel(0, 0), kBackground);
    EXPECT_EQ(ScreenPixel(100, 0), 0x0000FFu);
    EXPECT_EQ(ScreenPixel(0, 10), 0x0000FFu);
    EXPECT_EQ(ScreenPixel(100, 10), kBackground);
}

TEST_F(Overlay, LinearlyFilteredTextureIsDrawnNearestAndStaysSo) {
    // Two texels side by side, stretched over 128 pixels: linear filtering
    // would blend them in the middle.
    const std::array<uint32_t, 4> texels{0xFF0000FFu, 0xFFFF0000u, 0xFF0000FFu, 0xFFFF0000u};
    const GLuint texture = CreateTexture2D(texels.data(), 2, 1, GL_RGBA, GL_RGBA);
    GLint minFilter = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    ASSERT_NE(minFilter, GL_NEAREST);

    for (int frame = 0; frame < 2; ++frame) {
        oglw::test::ClearScreen(kBackground);
        BeginOverlay2D(800.0f, 600.0f);
        DrawTexturedQuad(0.0f, 0.0f, 128.0f, texture);
        EndOverlay2D();
        EXPECT_EQ(ScreenPixel(62, 60), 0x0000FFu);
        EXPECT_EQ(ScreenPixel(63, 60), 0x0000FFu);
        EXPECT_EQ(ScreenPixel(64, 60), 0xFF0000u);
        EXPECT_EQ(ScreenPixel(65, 60), 0xFF0000u);

        GLint mag = 0, min = 0;
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
        EXPECT_EQ(mag, GL_NEAREST);
        EXPECT_EQ(min, GL_NEAREST);
    }
}

}  // namespace
