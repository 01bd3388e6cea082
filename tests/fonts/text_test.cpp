// Display-list fonts drawn into a real headless Mesa frame and read back.
#include <algorithm>
#include <string>
#include <vector>

#include "font_gl.h"
#include "gl_fault.h"
#include <oglw/sprite/overlay.h>
#include <oglw/sprite/text.h>
#include <oglw/headless/headless.h>
#include "support/live_objects.h"

namespace {

using namespace oglw::test;

constexpr uint32_t kBanner = 0x33CCFF;  // red 1.0, green 0.8, blue 0.2 read back as 0x00BBGGRR

class TextTest : public FontGlTest {
protected:
    // The makers' GDI fonts live only inside them: a test ends with none.
    void TearDown() override {
        EXPECT_EQ(oglw::headless::LiveObjects().gdiObjects, 0);
        FontGlTest::TearDown();
    }

    // The demo's banner set-up: the overlay, the step into its depth range and the raster colour.
    static void BeginBanner() {
        BeginOverlay2D(800.0f, 600.0f);
        glTranslatef(0.0f, 0.0f, -1.0f);
        glColor4f(1.0f, 0.8f, 0.2f, 0.0f);
    }
};

TEST_F(TextTest, BannerStandsOnItsBaselineFromTheLeftEdge) {
    uint32_t font = CreateBitmapFont("Courier New", 32, 700);
    ASSERT_NE(font, 0u);
    BeginBanner();
    // The raster position lands at overlay (10, 502): window x 10, y 600 - 502 up from the bottom.
    DrawTextAt(10.0f, 502.0f, font, "", 0);
    std::array<float, 4> pos = RasterPos();
    GLint valid = 0;
    glGetIntegerv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    EXPECT_TRUE(valid);
    EXPECT_NEAR(pos[0], 10.0f, 1e-3f);
    EXPECT_NEAR(pos[1], 98.0f, 1e-3f);
    EXPECT_EQ(Frame::Read().Lit(), 0) << "a count of 0 draws nothing";

    DrawTextAt(10.0f, 502.0f, font, "COLLISION KVAX", 14);
    EndOverlay2D();
    Box box = LitBox(Frame::Read(), kBanner);
    ASSERT_FALSE(box.Empty());
    EXPECT_TRUE(box.onlyColour) << "bitmap glyphs draw in the raster colour alone";
    EXPECT_GE(box.left, 10);
    EXPECT_LE(box.left, 14);
    // Capitals stand on the baseline (the row just above y = 502), round ones dipping a pixel.
    EXPECT_GE(box.bottom, 500);
    EXPECT_LE(box.bottom, 502);
    // ... and rise about a cap height (0.66 em) upward.
    EXPECT_GE(box.bottom - box.top, 18);
    EXPECT_LE(box.bottom - box.top, 26);
    // Fourteen cells of 0.6 em.
    EXPECT_GE(box.right, 10 + 13 * 19);
    EXPECT_LE(box.right, 10 + 14 * 20);
    DeleteFontLists(font);
}

// The weight asked for is the weight drawn: the demo's bold banner has
// clearly more ink than the same text in the regular weight, outlines too.
TEST_F(TextTest, TheWeightAskedForIsTheWeightDrawn) {
    for (bool outline : {false, true}) {
        SCOPED_TRACE(outline ? "outline" : "bitmap");
        int ink[2] = {};
        for (int bold = 0; bold < 2; ++bold) {
            const int32_t weight = bold ? 700 : 400;
            uint32_t font = outline ? CreateOutlineFont("Courier New", 32, WGL_FONT_POLYGONS, weight)
                                    : CreateBitmapFont("Courier New", 32, weight);
            ASSERT_NE(font, 0u);
            glClear(GL_COLOR_BUFFER_BIT);
            if (outline) {
                glMatrixMode(GL_PROJECTION);
                glLoadIdentity();
                glOrtho(-0.5, 9.5, -2.0, 2.0, -2, 2);
                glMatrixMode(GL_MODELVIEW);
                glLoadIdentity();
                glListBase(font);
                glCallLists(4, GL_UNSIGNED_BYTE, "KVAX");
                glMatrixMode(GL_PROJECTION);
                glLoadIdentity();
                glMatrixMode(GL_MODELVIEW);
            } else {
                BeginBanner();
                DrawTextAt(10.0f, 502.0f, font, "COLLISION KVAX", 14);
                EndOverlay2D();
            }
            ink[bold] = Frame::Read().Lit();
            DeleteFontLists(font);
        }
        ASSERT_GT(ink[0], 0);
        EXPECT_GT(ink[1], ink[0] * 6 / 5) << "bold " << ink[1] << ", regular " << ink[0];
    }
}

TEST_F(TextTest, EveryByteCallsTheListOfItsCode) {
    uint32_t font = CreateBitmapFont("Courier New", 32, 400);
    ASSERT_NE(font, 0u);
    struct Row {
        const char* text;
        int count;
        int advances;  // cells the raster position moves on
        bool draws;
    };
    const Row rows[] = {
        {"A", 1, 1, true},     {"A\0B", 3, 3, true},   // code 0 is list base + 0: no glyph, one cell
        {"\0\0", 2, 2, false}, {"\xFF", 1, 0, false},  // list base + 255 is empty
        {"\xFE", 1, 1, true},                          // codes from 128 up draw their own glyphs
        {"\x80", 1, 1, true},                          // the euro sign of the code page
        {"AB", 0, 0, false},
    };
    for (const Row& row : rows) {
        glClear(GL_COLOR_BUFFER_BIT);
        BeginBanner();
        DrawTextAt(10.0f, 502.0f, font, row.text, uint32_t(row.count));
        std::array<float, 4> pos = RasterPos();
        EndOverlay2D();
        EXPECT_NEAR(pos[0], 10.0f + 19.0f * float(row.advances), 1e-3f) << row.count << " bytes of " << row.text;
        EXPECT_EQ(Frame::Read().Lit() > 0, row.draws) << row.count << " bytes of " << row.text;
    }

    // A zero inside a run moves the rest on like a blank.
    auto drawn = [&](const char* text, int count) {
        glClear(GL_COLOR_BUFFER_BIT);
        BeginBanner();
        DrawTextAt(10.0f, 502.0f, font, text, uint32_t(count));
        EndOverlay2D();
        return Frame::Read().pixels;
    };
    EXPECT_EQ(drawn("A\0B", 3), drawn("A B", 3));
    DeleteFontLists(font);
}

TEST_F(TextTest, DeletionRemovesExactlyTheBlock) {
    GLuint before = glGenLists(1);
    uint32_t font = CreateBitmapFont("Courier New", 32, 700);
    ASSERT_NE(font, 0u);
    // Lists on both sides of the block, which must survive it.
    glNewList(font - 1, GL_COMPILE);
    glEndList();
    glNewList(font + 256, GL_COMPILE);
    glEndList();
    for (uint32_t i = 0; i < 256; ++i) ASSERT_TRUE(glIsList(font + i)) << i;

    DeleteFontLists(0);
    for (uint32_t i = 0; i < 256; ++i) ASSERT_TRUE(glIsList(font + i)) << "DeleteFontLists(0) removed " << i;

    DeleteFontLists(font);
    for (uint32_t i = 0; i < 256; ++i) EXPECT_FALSE(glIsList(font + i)) << i;
    EXPECT_TRUE(glIsList(font - 1));
    EXPECT_TRUE(glIsList(font + 256));
    glDeleteLists(font - 1, 1);
    glDeleteLists(font + 256, 1);
    glDeleteLists(before, 1);
}

// Both makers, so each failure row runs through both.
uint32_t MakeFont(bool outline) {
    return outline ? CreateOutlineFont("Courier New", 32, WGL_FONT_POLYGONS, 400)
                   : CreateBitmapFont("Courier New", 32, 400);
}

TEST_F(TextTest, MakersGiveBackWhatTheyReservedOnFailure) {
    for (bool outline : {false, true}) {
        oglw::headless::StartCallLog();
        oglw::test::FailNthGenLists(1);
        EXPECT_EQ(MakeFont(outline), 0u) << outline;
        const std::vector<std::string>& log = oglw::headless::CallLog();
        EXPECT_EQ(std::count(log.begin(), log.end(), "CreateFontA"), 0) << "a font made without a list block";
        oglw::headless::StopCallLog();

        GLuint probe = glGenLists(1);  // Mesa hands out names upward: the maker's block follows
        oglw::headless::ClearFaults();
        oglw::headless::FailNthCall("CreateFontA", 1);
        EXPECT_EQ(MakeFont(outline), 0u) << outline;
        for (GLuint i = 1; i <= 256; ++i) ASSERT_FALSE(glIsList(probe + i)) << "list " << i << " kept";
        GLuint next = glGenLists(1);
        EXPECT_EQ(next, probe + 257) << "the maker reserved no block";
        glDeleteLists(probe, 1);
        glDeleteLists(next, 1);
    }
}

TEST_F(TextTest, EachMakerDeletesTheGdiFontItMadeItsListsFrom) {
    for (bool outline : {false, true}) {
        for (bool glyphsFail : {false, true}) {
            SCOPED_TRACE(testing::Message() << (outline ? "outline" : "bitmap") << (glyphsFail ? ", glyphs fail" : ""));
            if (glyphsFail) oglw::headless::FailNthCall(outline ? "wglUseFontOutlinesA" : "wglUseFontBitmapsA", 1);
            uint32_t font = MakeFont(outline);
            EXPECT_NE(font, 0u);
            EXPECT_EQ(oglw::headless::LiveObjects().gdiObjects, 0);
            DeleteFontLists(font);
            oglw::headless::ClearFaults();
        }
    }
}

TEST_F(TextTest, AFailingGlyphMakerLeavesAFontThatDrawsNothing) {
    oglw::headless::ClearFaults();
    oglw::headless::FailNthCall("wglUseFontBitmapsA", 1);
    uint32_t font = CreateBitmapFont("Courier New", 32, 700);
    ASSERT_NE(font, 0u);
    BeginBanner();
    DrawTextAt(10.0f, 502.0f, font, "COLLISION KVAX", 14);
    std::array<float, 4> pos = RasterPos();
    EndOverlay2D();
    EXPECT_EQ(Frame::Read().Lit(), 0);
    EXPECT_NEAR(pos[0], 10.0f, 1e-3f);
    DeleteFontLists(font);
}

}  // namespace
