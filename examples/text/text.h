// The text example's state: one static record, zero at start.
#pragma once

#include <cstdint>

#include <oglw/sprite/glyph_font.h>

struct TextExample {
    GlyphFont glyphs;        // cut from glyphs.bmp
    int32_t glyphX[64];      // where each glyph starts in the picture
    int32_t glyphWidth[64];  // and how wide it is
    uint32_t bitmapFont;     // display lists of bitmap glyphs
    uint32_t outlineFont;    // display lists of extruded outline glyphs
    float outlineWidth;      // the 3D word's advance, in em
    float angle;             // degrees the 3D word has turned
};

inline constexpr TextExample InitialTextExample = {};

extern TextExample text;
