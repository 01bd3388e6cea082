// Finding glyphs and their widths: no textures involved.
#include <gtest/gtest.h>

#include <string>

#include <oglw/sprite/glyph_font.h>

namespace {

TEST(FindGlyph, FirstOccurrenceOrTheLastGlyph) {
    const struct {
        std::string characters;
        uint32_t count;
        uint8_t c;
        int32_t expected;
    } cases[] = {
        {"KLM", 3, 'K', 0}, {"KLM", 3, 'M', 2},
        {"KLM", 3, 'Z', 2},                                     // missing: the last glyph stands in
        {"KLK", 3, 'K', 0},                                     // repeated: the first one
        {"AKK", 3, 'K', 1}, {std::string("A\0B", 3), 3, 0, 1},  // a zero byte is a character like any other
        {"KLM", 2, 'M', 1},                                     // only count characters are looked at
        {"", 0, 'K', -1},
    };
    for (const auto& k : cases) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(k.characters.data());
        EXPECT_EQ(FindGlyph(bytes, k.count, k.c), k.expected) << k.characters << " / " << int(k.c);
    }
}

TEST(GlyphWidth, OfTheGlyphFoundAndOfNone) {
    const int32_t widths[3] = {5, 6, 7};
    const uint8_t characters[3] = {'K', 'L', 'K'};
    GlyphFont font{};
    font.glyphCount = 3;
    font.glyphWidth = widths;
    font.characters = characters;
    EXPECT_EQ(GlyphWidth(&font, 'K'), 5);
    EXPECT_EQ(GlyphWidth(&font, 'L'), 6);
    EXPECT_EQ(GlyphWidth(&font, 'Q'), 7);
    font.glyphCount = 0;
    EXPECT_EQ(GlyphWidth(&font, 'K'), 0);
}

}  // namespace
