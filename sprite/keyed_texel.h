// The colour-key rule shared by sprites and glyph fonts.
#pragma once

#include <cstdint>

// A pixel whose low 24 bits equal the key's becomes the transparent texel
// 0x00000000; any other keeps its colour with alpha 0xFF. The pixel's own
// alpha byte plays no part.
inline uint32_t KeyedTexel(uint32_t pixel, uint32_t colorKey) {
    constexpr uint32_t colourBits = 0x00FFFFFFu;
    return (pixel & colourBits) == (colorKey & colourBits) ? 0u : (pixel | 0xFF000000u);
}
