// wglUseFontBitmapsA and wglUseFontOutlinesA over the fixture's device
// context, checked through the lists they compile and the pixels those draw.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "font_gl.h"
#include <oglw/headless/headless.h>
#include <oglw/wgl.h>

namespace {

using namespace oglw::test;

class GlyphMakerTest : public FontGlTest {
protected:
    void SetUp() override {
        FontGlTest::SetUp();
        if (HasFatalFailure()) return;
        dc_ = gl_.dc();
        font_ = CreateFontA(-32, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_OUTLINE_PRECIS, CLIP_DEFAULT_PRECIS,
                            DEFAULT_QUALITY, DEFAULT_PITCH, "Courier New");
        ASSERT_NE(font_, nullptr);
        SelectObject(dc_, font_);
        base_ = glGenLists(256);
        ASSERT_NE(base_, 0u);
    }
    void TearDown() override {
        glDeleteLists(base_, 256);
        DeleteObject(font_);
        FontGlTest::TearDown();
    }

    // Draws `count` codes from `first` of lists made from `listBase` on with
    // the raster position at window (x, y), y up from the bottom.
    static Frame DrawBitmaps(GLuint listBase, const char* text, int count, int x = 100, int y = 300) {
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kFrameWidth, 0, kFrameHeight, -1, 1);
        glColor3f(1, 1, 1);
        glRasterPos2i(x, y);
        glListBase(listBase);
        glCallLists(count, GL_UNSIGNED_BYTE, text);
        glLoadIdentity();
        return Frame::Read();
    }

    HDC dc_ = nullptr;
    HFONT font_ = nullptr;
    GLuint base_ = 0;
};

using Maker = std::function<BOOL(HDC, DWORD first, DWORD count, DWORD base)>;

const Maker kBitmaps = [](HDC dc, DWORD first, DWORD count, DWORD base) {
    return wglUseFontBitmapsA(dc, first, count, base);
};
const Maker kOutlines = [](HDC dc, DWORD first, DWORD count, DWORD base) {
    return wglUseFontOutlinesA(dc, first, count, base, 0.01f, 0.2f, WGL_FONT_POLYGONS, nullptr);
};

TEST_F(GlyphMakerTest, RefusesWhatItCannotMake) {
    HGLRC context = wglGetCurrentContext();
    struct Row {
        const char* what;
        std::function<BOOL(const Maker&)> run;
    };
    const Row rows[] = {
        {"no current context",
         [&](const Maker& make) {
             wglMakeCurrent(nullptr, nullptr);
             BOOL made = make(dc_, 'A', 1, base_);
             wglMakeCurrent(dc_, context);
             return made;
         }},
        {"no font selected",
         [&](const Maker& make) {
             HDC screen = GetDC(nullptr);
             BOOL made = make(screen, 'A', 1, base_);
             ReleaseDC(nullptr, screen);
             return made;
         }},
        {"the selected font deleted",
         [&](const Maker& make) {
             HFONT doomed = CreateFontA(-10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Courier New");
             SelectObject(dc_, doomed);
             DeleteObject(doomed);
             BOOL made = make(dc_, 'A', 1, base_);
             SelectObject(dc_, font_);
             return made;
         }},
        {"not a device context", [&](const Maker& make) { return make(reinterpret_cast<HDC>(font_), 'A', 1, base_); }},
        {"list 0", [&](const Maker& make) { return make(dc_, 'A', 1, 0); }},
        {"lists past the last name", [&](const Maker& make) { return make(dc_, 'A', 2, 0xFFFFFFFFu); }},
        {"failed by the script",
         [&](const Maker& make) {
             oglw::headless::ClearFaults();
             oglw::headless::FailNthCall("wglUseFontBitmapsA", 1);
             oglw::headless::FailNthCall("wglUseFontOutlinesA", 1);
             BOOL made = make(dc_, 'A', 1, base_);
             oglw::headless::ClearFaults();
             return made;
         }},
    };
    for (const Row& row : rows)
        for (const Maker* make : {&kBitmaps, &kOutlines}) {
            EXPECT_FALSE(row.run(*make)) << row.what << (make == &kBitmaps ? " (bitmaps)" : " (outlines)");
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << row.what;
        }
    EXPECT_FALSE(wglUseFontOutlinesA(dc_, 'A', 1, base_, 0.01f, 0.2f, 7, nullptr)) << "unknown format";
    EXPECT_TRUE(kBitmaps(dc_, 'A', 1, base_)) << "the fixture itself works";
}

TEST_F(GlyphMakerTest, BitmapsSitOnTheBaselineWhateverThePixelStore) {
    ASSERT_TRUE(wglUseFontBitmapsA(dc_, 0, 256, base_));
    // Capitals rest on the baseline (row 300 from the bottom is the first above it); g hangs below.
    Box capital = LitBox(DrawBitmaps(base_, "H", 1));
    ASSERT_FALSE(capital.Empty());
    EXPECT_EQ(capital.bottom, kFrameHeight - 1 - 300);
    EXPECT_GE(capital.Height(), 18);
    Box descender = LitBox(DrawBitmaps(base_, "g", 1));
    EXPECT_GT(descender.bottom, kFrameHeight - 1 - 300 + 4);
    const Frame reference = DrawBitmaps(base_, "Hg@", 3);

    // Odd unpack state of the caller's does not bend the glyphs, and is put back.
    GLuint odd = glGenLists(256);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_TRUE);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 3);
    ASSERT_TRUE(wglUseFontBitmapsA(dc_, 0, 256, odd));
    GLint alignment = 0, lsbFirst = 0, rowLength = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_UNPACK_LSB_FIRST, &lsbFirst);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    EXPECT_EQ(alignment, 8);
    EXPECT_EQ(lsbFirst, GL_TRUE);
    EXPECT_EQ(rowLength, 3);
    EXPECT_EQ(DrawBitmaps(odd, "Hg@", 3).pixels, reference.pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glDeleteLists(odd, 256);

    // `first` shifts the codes: the lists of a block made from 'g' on hold g and h.
    GLuint shifted = glGenLists(2);
    ASSERT_TRUE(wglUseFontBitmapsA(dc_, 'g', 2, shifted));
    EXPECT_EQ(DrawBitmaps(shifted, "\0\1", 2).pixels, DrawBitmaps(base_, "gh", 2).pixels);
    glDeleteLists(shifted, 2);
}

// Outline glyphs seen at 500 pixels per em, the glyph's origin at window (100, 200).
class OutlineTest : public GlyphMakerTest {
protected:
    // `yaw` turns the glyph about its vertical axis: 90 looks at its side.
    // Lit, the one light shines from the viewer and there is no ambient
    // light: a face shows exactly as far as its normal turns toward the viewer.
    static Frame DrawOutline(GLuint list, float yaw, bool cull, bool lit = false) {
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-0.2, 1.4, -0.4, 0.8, -2, 2);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        if (lit) {
            const GLfloat fromViewer[] = {0, 0, 1, 0}, white[] = {1, 1, 1, 1}, none[] = {0, 0, 0, 1};
            glLightfv(GL_LIGHT0, GL_POSITION, fromViewer);
            glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
            glLightfv(GL_LIGHT0, GL_AMBIENT, none);
            glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
            glEnable(GL_LIGHT0);
            glEnable(GL_LIGHTING);
        }
        glRotatef(yaw, 0, 1, 0);
        if (cull) glEnable(GL_CULL_FACE);
        glColor3f(1, 1, 1);
        glCallList(list);
        glDisable(GL_CULL_FACE);
        glDisable(GL_LIGHTING);
        glDisable(GL_LIGHT0);
        glLoadIdentity();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        return Frame::Read();
    }
};

TEST_F(OutlineTest, PolygonsFillAndLinesTrace) {
    GLuint lines = glGenLists(256);
    ASSERT_TRUE(wglUseFontOutlinesA(dc_, 0, 256, base_, 0.001f, 0.2f, WGL_FONT_POLYGONS, nullptr));
    ASSERT_TRUE(wglUseFontOutlinesA(dc_, 0, 256, lines, 0.001f, 0.2f, WGL_FONT_LINES, nullptr));

    const Frame filled = DrawOutline(base_ + 'H', 0, true);
    const Frame traced = DrawOutline(lines + 'H', 0, false);
    Box f = LitBox(filled), t = LitBox(traced);
    ASSERT_FALSE(f.Empty());
    ASSERT_FALSE(t.Empty());
    // One em is 500 pixels: a capital H stands about 0.66 em on the baseline at window row 200.
    EXPECT_NEAR(f.bottom, kFrameHeight - 200, 2);
    EXPECT_NEAR(f.Height(), 0.66 * 500, 25);
    EXPECT_NEAR(t.left, f.left, 1);
    EXPECT_NEAR(t.right, f.right, 1);
    EXPECT_NEAR(t.top, f.top, 1);
    EXPECT_GT(filled.Lit(), 4 * traced.Lit()) << "lines trace the outline, polygons fill it";
    // The middle of the crossbar is inside the glyph: filled, and not on any outline.
    const int midX = (f.left + f.right) / 2;
    int barRows = 0;
    for (int y = f.top; y <= f.bottom; ++y) barRows += filled.At(midX, y) != 0;
    EXPECT_GT(barRows, 20);
    glDeleteLists(lines, 256);
}

TEST_F(OutlineTest, SolidsHaveFrontBackAndSidesFacingOut) {
    GLuint lines = glGenLists(256);
    ASSERT_TRUE(wglUseFontOutlinesA(dc_, 0, 256, base_, 0.001f, 0.2f, WGL_FONT_POLYGONS, nullptr));
    ASSERT_TRUE(wglUseFontOutlinesA(dc_, 0, 256, lines, 0.001f, 0.2f, WGL_FONT_LINES, nullptr));
    struct Row {
        const char* what;
        GLuint list;
        float yaw;
        int width;  // pixels across, 0 for "anything"
    };
    // Culling stays on: only faces turned toward the viewer show.
    const Row rows[] = {
        {"front face", base_ + 'O', 0, 0},
        {"back face", base_ + 'O', 180, 0},
        {"side walls 0.2 em deep", base_ + 'O', 90, 100},
        {"side walls from the other side", base_ + 'O', -90, 100},
    };
    for (const Row& row : rows) {
        Box b = LitBox(DrawOutline(row.list, row.yaw, true));
        ASSERT_FALSE(b.Empty()) << row.what;
        if (row.width) {
            EXPECT_NEAR(b.Width(), row.width, 3) << row.what;
        }
    }
    // Seen from the side with depth testing, the nearest wall shows: the outer
    // wall at the glyph's left edge, not the hole's wall behind it, so the
    // walls face out. Window depth is 0.5 + x / 4 here (eye z = -x, ortho -2 to 2).
    const Box front = LitBox(DrawOutline(base_ + 'O', 0, true));
    const double leftEdge = (front.left + 0.5 - 100.0) / 500.0;
    glEnable(GL_DEPTH_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
    const Box side = LitBox(DrawOutline(base_ + 'O', 90, true));
    glDisable(GL_DEPTH_TEST);
    float depth = 1.0f;
    glReadPixels((side.left + side.right) / 2, kFrameHeight - 1 - (side.top + side.bottom) / 2, 1, 1,
                 GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_NEAR(depth, 0.5 + leftEdge / 4.0, 0.006) << "the side shows the wall at x = " << (depth - 0.5) * 4.0;

    Box flat = LitBox(DrawOutline(lines + 'O', 90, false));
    EXPECT_LE(flat.Width(), 2) << "line glyphs lie flat at z = 0";
    glDeleteLists(lines, 256);
}

// Lit from the viewer, every face the viewer sees is bright where it faces
// the light: its normal points out of the solid, as its winding does. The
// material's diffuse 0.8 gives 204 where a face looks straight at the light.
TEST_F(OutlineTest, NormalsPointOutOfTheSolid) {
    ASSERT_TRUE(wglUseFontOutlinesA(dc_, 0, 256, base_, 0.001f, 0.2f, WGL_FONT_POLYGONS, nullptr));
    struct Row {
        const char* what;
        float yaw;
    } rows[] = {{"front face", 0}, {"back face", 180}, {"left walls", 90}, {"right walls", -90}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const int shown = DrawOutline(base_ + 'O', row.yaw, true).Lit();
        const Frame lit = DrawOutline(base_ + 'O', row.yaw, true, true);
        ASSERT_GT(shown, 0);
        uint32_t brightest = 0;
        for (uint32_t p : lit.pixels) brightest = std::max(brightest, p & 0xFF);
        EXPECT_NEAR(int(brightest), 204, 3);
        EXPECT_GT(lit.Lit(), shown / 2) << "most of what shows is lit";
    }
}

TEST_F(OutlineTest, EachGlyphAdvancesTheMatrixByItsMetrics) {
    GLYPHMETRICSFLOAT metrics[256];
    std::memset(metrics, 0xAB, sizeof metrics);
    ASSERT_TRUE(wglUseFontOutlinesA(dc_, 0, 256, base_, 0.001f, 0.2f, WGL_FONT_POLYGONS, metrics));

    const GLYPHMETRICSFLOAT& h = metrics[size_t{'H'}];
    EXPECT_NEAR(h.gmfCellIncX, 0.6f, 0.005f) << "Liberation Mono's cells are 0.6 em";
    EXPECT_EQ(h.gmfCellIncY, 0.0f);
    EXPECT_NEAR(h.gmfBlackBoxY, 0.66f, 0.05f);
    EXPECT_NEAR(h.gmfptGlyphOrigin.y, h.gmfBlackBoxY, 0.01f) << "H stands on the baseline";
    EXPECT_GT(h.gmfptGlyphOrigin.x, 0.0f);
    EXPECT_LT(h.gmfptGlyphOrigin.x + h.gmfBlackBoxX, h.gmfCellIncX);
    EXPECT_LT(metrics[size_t{'g'}].gmfptGlyphOrigin.y, metrics[size_t{'g'}].gmfBlackBoxY)
        << "g hangs below the baseline";
    EXPECT_EQ(metrics[0].gmfBlackBoxX, 0.0f) << "a code without a glyph";
    EXPECT_NEAR(metrics[0].gmfCellIncX, 0.6f, 0.005f);

    glMatrixMode(GL_MODELVIEW);
    const char text[] = "H\0W";
    glLoadIdentity();
    glListBase(base_);
    glCallLists(3, GL_UNSIGNED_BYTE, text);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_NEAR(m[12], h.gmfCellIncX + metrics[0].gmfCellIncX + metrics[size_t{'W'}].gmfCellIncX, 1e-5f);
    EXPECT_EQ(m[13], 0.0f);
    EXPECT_EQ(m[14], 0.0f);
    glLoadIdentity();
}

}  // namespace
