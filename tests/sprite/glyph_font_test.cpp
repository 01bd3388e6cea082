// Glyph fonts cut from pictures in memory, their textures read back and
// their text drawn into a headless frame.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <oglw/headless/headless.h>
#include "gl_frame.h"
#include "gl_test.h"
#include "picture.h"
#include <oglw/sprite/glyph_font.h>
#include <oglw/sprite/overlay.h>
#include "support/gl_fault.h"

namespace {

using oglw::test::ScreenRow;
using oglw::test::TestPicture;

constexpr uint32_t kMagenta = 0xFF00FF;
constexpr uint32_t kWhite = 0xFFFFFFFF;

std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

uint32_t Keyed(uint32_t pixel, uint32_t key) {
    return (pixel & 0xFFFFFF) == (key & 0xFFFFFF) ? 0u : pixel | 0xFF000000u;
}

// K, L and M, 5, 6 and 7 pixels wide, side by side on picture rows 1 to 10
// of a 12-row picture (white rows above and below them must never be read),
// with one magenta pixel in K.
class GlyphFontGl : public oglw::test::SpriteGlTest {
protected:
    static uint32_t Paint(int c, int r) {
        if (r == 0 || r == 11 || c >= 18) return kWhite;
        if (c == 2 && r == 5) return 0x00FF00FFu;
        return oglw::test::CodedPixel(c, r);
    }

    void SetUp() override {
        SpriteGlTest::SetUp();
        font_ = {3, x_, widths_, characters_, 20, 10, picture_.block() + 1 * 20, 16, nullptr, nullptr, kMagenta};
    }
    void TearDown() override {
        DeleteGlyphFont(&font_);
        ReleaseGlyphFontArrays(&font_);
        SpriteGlTest::TearDown();
    }

    // The screen colour of the glyph column c, picture row r.
    uint32_t Shown(int c, int r) const { return Keyed(picture_.At(c, r), kMagenta) & 0xFFFFFF; }

    void DrawAt(float x, float y, const std::string& text) {
        oglw::test::ClearScreen(0);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        BeginOverlay2D(800.0f, 600.0f);
        const std::vector<uint8_t> bytes = Bytes(text);
        DrawGlyphText(x, y, &font_, bytes.data(), uint32_t(bytes.size()));
        EndOverlay2D();
        glDisable(GL_BLEND);
    }

    // What a row of the frame shows for glyphs drawn from x = 10 on picture
    // row r: each glyph's columns in turn, then black.
    std::vector<uint32_t> ExpectedRow(const std::vector<int>& glyphs, int r, int count) const {
        std::vector<uint32_t> row;
        for (int g : glyphs)
            for (int c = 0; c < widths_[g]; ++c) row.push_back(Shown(x_[g] + c, r));
        row.resize(size_t(count), 0u);
        return row;
    }

    TestPicture picture_{20, 12, Paint};
    int32_t x_[3] = {0, 5, 11};
    int32_t widths_[3] = {5, 6, 7};
    uint8_t characters_[3] = {'K', 'L', 'M'};
    GlyphFont font_{};
};

TEST_F(GlyphFontGl, GlyphsFollowEachOtherAtTheirWidths) {
    ASSERT_EQ(CreateGlyphFont(&font_), 1);
    DrawAt(10.0f, 20.0f, "MKL");
    // Every glyph row, then the transparent rows below the glyphs.
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(ScreenRow(10, 20 + r, 30), ExpectedRow({2, 0, 1}, r + 1, 30)) << "glyph row " << r;
    EXPECT_EQ(ScreenRow(10, 30, 30), std::vector<uint32_t>(30, 0u));
    EXPECT_EQ(ScreenRow(0, 19, 60), std::vector<uint32_t>(60, 0u));
    EXPECT_EQ(ScreenRow(0, 20, 10), std::vector<uint32_t>(10, 0u));

    // The missing Z is drawn with the last glyph, M.
    DrawAt(10.0f, 20.0f, "KZ");
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(ScreenRow(10, 20 + r, 30), ExpectedRow({0, 2}, r + 1, 30)) << "glyph row " << r;

    // Nothing at all for no bytes.
    DrawAt(10.0f, 20.0f, "");
    EXPECT_EQ(ScreenRow(10, 20, 30), std::vector<uint32_t>(30, 0u));
}

TEST_F(GlyphFontGl, TexturesHoldTheGlyphsInTheirTopRows) {
    ASSERT_EQ(CreateGlyphFont(&font_), 1);
    ASSERT_NE(font_.glyphBuffers, nullptr);  // the array stays, its buffers are gone
    for (int g = 0; g < 3; ++g) EXPECT_EQ(font_.glyphBuffers[g], nullptr) << "glyph " << g;
    for (int g = 0; g < 3; ++g) {
        ASSERT_NE(font_.glyphTextures[g], 0u);
        const std::vector<uint32_t> texels = oglw::test::TextureTexels(font_.glyphTextures[g], 16);
        for (int t = 0; t < 16; ++t) {
            for (int c = 0; c < 16; ++c) {
                // Rows 0 to 5 stay transparent; row 6 holds the strip's lowest
                // row (picture row 10), row 15 its top (picture row 1).
                const uint32_t expected =
                    t >= 6 && c < widths_[g] ? Keyed(picture_.At(x_[g] + c, 16 - t), kMagenta) : 0u;
                ASSERT_EQ(texels[size_t(t) * 16 + size_t(c)], expected)
                    << "glyph " << g << ", row " << t << ", column " << c;
            }
        }
    }
}

TEST_F(GlyphFontGl, TexelRules) {
    const std::vector<uint32_t> source = {0x00FF00FFu, 0x12FF00FFu, 0xFFFE00FFu, 0x00000000u, 0x7F00FF00u};
    const TestPicture strip(5, 1, [&](int c, int) { return source[size_t(c)]; });
    const int32_t x[1] = {0};
    const int32_t width[1] = {5};
    const uint8_t character[1] = {'a'};
    const struct {
        uint32_t key;
        std::vector<uint32_t> texels;
    } cases[] = {
        {kMagenta, {0, 0, 0xFFFE00FF, 0xFF000000, 0xFF00FF00}},
        {0xAAFF00FF, {0, 0, 0xFFFE00FF, 0xFF000000, 0xFF00FF00}},
        {0, {0xFFFF00FF, 0xFFFF00FF, 0xFFFE00FF, 0, 0xFF00FF00}},
    };
    for (const auto& k : cases) {
        GlyphFont font{1, x, width, character, 5, 1, strip.block(), 8, nullptr, nullptr, k.key};
        ASSERT_EQ(CreateGlyphFont(&font), 1);
        const std::vector<uint32_t> texels = oglw::test::TextureTexels(font.glyphTextures[0], 8);
        EXPECT_EQ(std::vector<uint32_t>(texels.begin() + 7 * 8, texels.begin() + 7 * 8 + 5), k.texels)
            << "key " << std::hex << k.key;
        DeleteGlyphFont(&font);
        ReleaseGlyphFontArrays(&font);
        EXPECT_EQ(font.glyphTextures, nullptr);
        EXPECT_EQ(font.glyphBuffers, nullptr);
    }
}

TEST_F(GlyphFontGl, ThirdOfFiveTexturesFailing) {
    const int32_t x[5] = {0, 1, 2, 3, 4};
    const int32_t width[5] = {1, 1, 1, 1, 1};
    const uint8_t characters[5] = {'a', 'b', 'c', 'd', 'e'};
    GlyphFont font{5, x, width, characters, 20, 4, picture_.block() + 20, 4, nullptr, nullptr, kMagenta};
    oglw::test::FailNthGenTextures(3);
    EXPECT_EQ(CreateGlyphFont(&font), 0);
    ASSERT_NE(font.glyphTextures, nullptr);
    EXPECT_NE(font.glyphTextures[0], 0u);
    EXPECT_NE(font.glyphTextures[1], 0u);
    EXPECT_TRUE(glIsTexture(font.glyphTextures[1]));
    for (int g = 2; g < 5; ++g) EXPECT_EQ(font.glyphTextures[g], 0u) << "glyph " << g;
    ASSERT_NE(font.glyphBuffers, nullptr);  // and the leak checker sees all five buffers freed
    for (int g = 0; g < 5; ++g) EXPECT_EQ(font.glyphBuffers[g], nullptr) << "glyph " << g;

    const std::vector<GLuint> made = oglw::test::GeneratedTextures();
    DeleteGlyphFont(&font);
    for (GLuint name : made) EXPECT_FALSE(glIsTexture(name));
    ReleaseGlyphFontArrays(&font);
}

// A caller that owns the arrays, as the header allows: after the delete the
// names are still there to read, and freeing the arrays itself frees each
// once (the address sanitizer sees a second free).
TEST_F(GlyphFontGl, DeleteLeavesTheArraysToTheCaller) {
    ASSERT_EQ(CreateGlyphFont(&font_), 1);
    GLuint* textures = font_.glyphTextures;
    uint32_t** buffers = font_.glyphBuffers;
    const std::vector<GLuint> names(textures, textures + 3);
    DeleteGlyphFont(&font_);
    EXPECT_EQ(font_.glyphTextures, textures);
    EXPECT_EQ(font_.glyphBuffers, buffers);
    EXPECT_EQ(std::vector<GLuint>(textures, textures + 3), names);
    for (GLuint name : names) EXPECT_FALSE(glIsTexture(name));

    GlobalFree(font_.glyphTextures);
    GlobalFree(font_.glyphBuffers);
    font_.glyphTextures = nullptr;
    font_.glyphBuffers = nullptr;
}

TEST_F(GlyphFontGl, OutOfMemoryLeavesNoTexture) {
    // The two arrays, then one buffer per glyph.
    for (int nth = 1; nth <= 2 + 3; ++nth) {
        oglw::test::ClearGlFaults();
        oglw::headless::FailNthCall("GlobalAlloc", nth);
        EXPECT_EQ(CreateGlyphFont(&font_), 0) << "allocation " << nth;
        if (nth <= 2) {
            EXPECT_EQ(font_.glyphTextures, nullptr) << "allocation " << nth;
            EXPECT_EQ(font_.glyphBuffers, nullptr) << "allocation " << nth;
        } else {
            ASSERT_NE(font_.glyphBuffers, nullptr) << "allocation " << nth;
            for (int g = 0; g < 3; ++g) EXPECT_EQ(font_.glyphBuffers[g], nullptr) << "allocation " << nth;
            for (int g = 0; g < 3; ++g) EXPECT_EQ(font_.glyphTextures[g], 0u) << "allocation " << nth;
        }
        EXPECT_TRUE(oglw::test::GeneratedTextures().empty()) << "allocation " << nth;
        DeleteGlyphFont(&font_);
        ReleaseGlyphFontArrays(&font_);
        oglw::headless::ClearFaults();
    }
}

TEST_F(GlyphFontGl, BuildingTwiceGivesTheSameTextures) {
    const GlyphFont before = font_;
    std::vector<std::vector<uint32_t>> first;
    ASSERT_EQ(CreateGlyphFont(&font_), 1);
    for (int g = 0; g < 3; ++g) first.push_back(oglw::test::TextureTexels(font_.glyphTextures[g], 16));
    DeleteGlyphFont(&font_);
    ReleaseGlyphFontArrays(&font_);
    ASSERT_EQ(CreateGlyphFont(&font_), 1);
    for (int g = 0; g < 3; ++g)
        EXPECT_EQ(oglw::test::TextureTexels(font_.glyphTextures[g], 16), first[size_t(g)]) << "glyph " << g;

    EXPECT_EQ(font_.glyphCount, before.glyphCount);
    EXPECT_EQ(font_.glyphX, before.glyphX);
    EXPECT_EQ(font_.glyphWidth, before.glyphWidth);
    EXPECT_EQ(font_.characters, before.characters);
    EXPECT_EQ(font_.pitch, before.pitch);
    EXPECT_EQ(font_.glyphHeight, before.glyphHeight);
    EXPECT_EQ(font_.pixels, before.pixels);
    EXPECT_EQ(font_.textureSize, before.textureSize);
    EXPECT_EQ(font_.colorKey, before.colorKey);
    EXPECT_EQ(std::memcmp(x_, before.glyphX, sizeof x_), 0);
}

TEST_F(GlyphFontGl, RefusesGlyphsThatDoNotFit) {
    const struct {
        const char* name;
        uint32_t count;
        int32_t lastX, lastWidth, height, textureSize;
    } cases[] = {
        {"no glyphs", 0, 11, 7, 10, 16},
        {"glyph of width 0", 3, 11, 0, 10, 16},
        {"glyph wider than its texture", 3, 0, 17, 10, 16},
        {"glyph past the row's end", 3, 14, 7, 10, 16},
        {"glyph before the row", 3, -1, 7, 10, 16},
        {"height 0", 3, 11, 7, 0, 16},
        {"taller than the texture", 3, 11, 7, 10, 8},
        {"texture size 0", 3, 11, 7, 10, 0},
    };
    for (const auto& k : cases) {
        oglw::test::ClearGlFaults();
        x_[2] = k.lastX;
        widths_[2] = k.lastWidth;
        font_.glyphCount = k.count;
        font_.glyphHeight = k.height;
        font_.textureSize = k.textureSize;
        EXPECT_EQ(CreateGlyphFont(&font_), 0) << k.name;
        EXPECT_EQ(font_.glyphTextures, nullptr) << k.name;
        EXPECT_EQ(font_.glyphBuffers, nullptr) << k.name;
        EXPECT_TRUE(oglw::test::GeneratedTextures().empty()) << k.name;
        DeleteGlyphFont(&font_);
    }
    const uint8_t text[1] = {'K'};
    DrawGlyphText(0.0f, 0.0f, &font_, text, 1);
}

}  // namespace
