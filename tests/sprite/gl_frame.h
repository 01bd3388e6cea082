// What the sprite suites need from a live 800 x 600 headless frame: pixels
// read back with a top-left origin, texture images, and solid textures.
#pragma once

#include <cstdint>
#include <vector>

#include <GL/gl.h>

namespace oglw::test {

// The colour of a screen pixel as 0x00BBGGRR (the pixel layout without its
// alpha byte, which a frame without destination alpha does not keep).
uint32_t ScreenPixel(int x, int y);
// A row of screen pixels from (x, y) to the right, as ScreenPixel gives them.
std::vector<uint32_t> ScreenRow(int x, int y, int count);
// Level 0 of a square 2D texture, texels in the pixel layout, row 0 first.
std::vector<uint32_t> TextureTexels(GLuint texture, int size);
// Clears the frame to the colour 0x00BBGGRR, opaque.
void ClearScreen(uint32_t rgb);

}  // namespace oglw::test
