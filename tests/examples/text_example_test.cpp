// The text example on the headless desktop: the glyph text texel by texel
// against its picture, the bitmap line in its band, the outline word turning
// in 3D, and a whole run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "example_fixture.h"
#include "text.h"
#include <oglw/image/image.h>
#include <oglw/shell/shell.h>

using oglw::test::Rgba;
using oglw::test::Screen;

namespace {

const Rgba kBackground{20, 26, 46, 255};  // the clear colour (0.08, 0.1, 0.18)
// The glyphs of glyphs.bmp, left to right, as make_pictures.py draws them.
const char kPictureGlyphs[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,!- ?";

bool Near(Rgba a, Rgba b, int tolerance = 1) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
bool IsWord(Rgba p) {  // the outline word's orange, lit or in shade
    return p.r > 40 && p.r > p.b + 30 && p.g < p.r;
}
bool IsBitmapText(Rgba p) {  // (0.85, 0.9, 1.0)
    return Near(p, Rgba{217, 230, 255, 255}, 2);
}

int CountIn(const Screen& s, bool (*is)(Rgba), int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) n += is(s.At(x, y));
    return n;
}

class TextFrames : public oglw::test::ExampleFrames {
protected:
    TextFrames() : ExampleFrames("text", [] { text = InitialTextExample; }) {}

    void SetUp() override {
        ExampleFrames::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(LoadBmpImage("glyphs.bmp", &strip_, -1), 1);
    }
    void TearDown() override {
        FreeImage(&strip_);
        ExampleFrames::TearDown();
    }

    Screen DrawAt(float degrees) {
        text.angle = degrees;
        Frame(0.0f);
        return Screen::Read();
    }

    // Texels of `line` drawn from (x, y) that the screen does not show: each
    // character's cell, as wide as its glyph, must show the glyph's picture
    // below the marker row exactly, background where the picture is magenta.
    // Returns the pen's end in *end.
    int GlyphMismatches(const Screen& s, const char* line, int x, int y, int* end) {
        const GlyphFont& font = text.glyphs;
        int wrong = 0;
        for (const char* c = line; *c; ++c) {
            const char* at = std::strchr(kPictureGlyphs, *c);
            const int glyph = at ? (int)(at - kPictureGlyphs) : (int)std::strlen(kPictureGlyphs) - 1;
            for (int row = 0; row < font.glyphHeight; ++row)
                for (int column = 0; column < font.glyphWidth[glyph]; ++column) {
                    const int fromTop = row + 1;  // below the markers
                    const uint32_t p =
                        strip_.pixels[(strip_.height - 1 - fromTop) * strip_.width + font.glyphX[glyph] + column];
                    const Rgba want = (p & 0xFFFFFF) == 0xFF00FF
                                          ? kBackground
                                          : Rgba{(uint8_t)p, (uint8_t)(p >> 8), (uint8_t)(p >> 16), 255};
                    wrong += !Near(s.At(x + column, y + row), want);
                }
            x += font.glyphWidth[glyph];
        }
        *end = x;
        return wrong;
    }

    Image strip_ = {};
};

}  // namespace

TEST_F(TextFrames, TheGlyphsAreCutFromThePictureAtItsMarkers) {
    EXPECT_EQ(text.glyphs.glyphCount, std::strlen(kPictureGlyphs));
    EXPECT_EQ(std::memcmp(text.glyphs.characters, kPictureGlyphs, text.glyphs.glyphCount), 0);
    EXPECT_EQ(text.glyphs.glyphHeight, strip_.height - 1);
    int widths = 0;
    for (uint32_t i = 0; i < text.glyphs.glyphCount; ++i) {
        EXPECT_EQ(text.glyphX[i], widths) << i;
        widths += text.glyphWidth[i];
    }
    EXPECT_EQ(widths, strip_.width);
}

TEST_F(TextFrames, GlyphTextShowsEachCharactersGlyphInItsPlace) {
    Screen s = DrawAt(0.0f);
    struct Line {
        const char* text;
        int y;
        const char* shown;  // what the font draws for it
    } lines[] = {
        {"GLYPHS CUT FROM A PICTURE", 40, "GLYPHS CUT FROM A PICTURE"},
        {"abc IS NOT IN THE FONT", 80, "??? IS NOT IN THE FONT"},
    };
    for (const Line& line : lines) {
        SCOPED_TRACE(line.text);
        int end = 0;
        EXPECT_EQ(GlyphMismatches(s, line.text, 40, line.y, &end), 0);
        int shownEnd = 0;
        EXPECT_EQ(GlyphMismatches(s, line.shown, 40, line.y, &shownEnd), 0);
        EXPECT_EQ(end, shownEnd);
        // Nothing before the line or after its end.
        const int glyphHeight = text.glyphs.glyphHeight;
        EXPECT_EQ(CountIn(
                      s, [](Rgba p) { return !Near(p, kBackground); }, 0, line.y, 40, line.y + glyphHeight),
                  0);
        EXPECT_EQ(CountIn(
                      s, [](Rgba p) { return !Near(p, kBackground); }, end, line.y, 800, line.y + glyphHeight),
                  0);
    }
}

TEST_F(TextFrames, TheBitmapLineStandsOnItsBaseline) {
    Screen s = DrawAt(0.0f);
    // Bold 24-pixel glyphs rise from the baseline at 560 and descend a little.
    EXPECT_GT(CountIn(s, IsBitmapText, 40, 536, 700, 567), 1000);
    EXPECT_EQ(CountIn(s, IsBitmapText, 0, 0, 800, 530), 0);
    EXPECT_EQ(CountIn(s, IsBitmapText, 0, 530, 38, 600), 0);
    EXPECT_EQ(CountIn(s, IsBitmapText, 0, 568, 800, 600), 0);
}

TEST_F(TextFrames, TheOutlineWordTurnsInDepthAndIsLit) {
    // The word faces the viewer at 0 degrees, is seen edge on at 90 and from
    // behind at 180; turning, its faces catch the light differently.
    const int faceOn = CountIn(DrawAt(0.0f), IsWord, 0, 150, 800, 500);
    const int edgeOn = CountIn(DrawAt(90.0f), IsWord, 0, 150, 800, 500);
    const int behind = CountIn(DrawAt(180.0f), IsWord, 0, 150, 800, 500);
    EXPECT_GT(faceOn, 20000);
    EXPECT_LT(edgeOn, faceOn / 2);
    EXPECT_GT(edgeOn, faceOn / 10);  // its sides: the glyphs have depth
    EXPECT_GT(behind, faceOn * 3 / 4);

    // Extruded: turned a little, the word is wider than its face alone and
    // shows two shades, its face and its sides.
    Screen turned = DrawAt(35.0f);
    int brightest = 0, darkest = 255;
    for (int y = 150; y < 500; ++y)
        for (int x = 0; x < 800; ++x) {
            Rgba p = turned.At(x, y);
            if (!IsWord(p)) continue;
            brightest = std::max<int>(brightest, p.r);
            darkest = std::min<int>(darkest, p.r);
        }
    EXPECT_GT(brightest - darkest, 60);
    EXPECT_GT(text.outlineWidth, 1.5f);  // "oglw", about 2.3 em
    EXPECT_LT(text.outlineWidth, 3.5f);
}

TEST(TextRun, StartsFullScreenFromItsFolderAndQuitsOnEscape) {
    text = InitialTextExample;
    int word = 0;
    oglw::test::WholeRun run = oglw::test::RunWholeExample(oglw::test::ExampleFolder("text"), [&](int frames) {
        if (frames < 3) return true;
        word = CountIn(Screen::Read(), IsWord, 0, 150, 800, 500);
        return false;
    });
    EXPECT_EQ(run.errorText, nullptr);
    EXPECT_TRUE(run.endedByEscape);
    EXPECT_GT(word, 1000);
    EXPECT_GT(text.angle, 0.0f);  // it turns with time
    EXPECT_EQ(run.boxes.size(), 1u);
}

TEST(TextRun, WithoutItsPictureItEndsInTheErrorBox) {
    text = InitialTextExample;
    oglw::test::WholeRun run =
        oglw::test::RunWholeExample(oglw::test::EmptyFolder("text-without-pictures"), [](int) { return false; });
    EXPECT_STREQ(run.errorText, "Can't load texture file");
    ASSERT_EQ(run.boxes.size(), 2u);
    EXPECT_EQ(run.boxes.back().text, "Can't load texture file");
}
