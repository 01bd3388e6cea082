// Display-list fonts: a GDI font turned into a block of 256 display lists,
// one per character code, and byte strings drawn through them.
//
// A font is known by its list base, the first list of its block; 0 means no
// font. Lists base + 0 to base + 254 hold the glyphs of codes 0 to 254; list
// base + 255 is reserved with the block and stays empty. Every byte of a text
// calls the list of its own code, 128 and above included. The makers need the
// shell's device context and a current rendering context; a font must not
// outlive the context it was made in.
#pragma once

#include <cstdint>

#include <GL/gl.h>

// Bitmap glyphs of `face` (a Windows face name such as "Courier New", found
// through fontconfig; an unknown face gives a fallback) at an em height of
// `size` pixels and GDI `weight` (400 normal, 700 bold). Returns the list
// base, which the caller deletes with DeleteFontLists; 0 when no block of
// lists or no font can be had. A glyph maker that fails is not detected: its
// codes draw nothing.
uint32_t CreateBitmapFont(const char* face, int32_t size, int32_t weight);
// Extruded outline glyphs (WGL_FONT_LINES or WGL_FONT_POLYGONS as `format`)
// in em units: one em is one OpenGL unit, the glyphs stand on the baseline at
// y = 0 and reach 0.2 em behind z = 0. Each glyph's list ends by moving the
// current matrix on by the glyph's advance. Note that the weight comes last
// here. Results as CreateBitmapFont's.
uint32_t CreateOutlineFont(const char* face, int32_t size, int32_t format, int32_t weight);
// Deletes the 256 lists of a font; 0 is ignored.
void DeleteFontLists(uint32_t base);
// Draws `count` bytes of `text` (zeros included; no terminating zero is
// looked for): bitmap glyphs at the current raster position, each moving it
// on by its advance; outline glyphs at the current matrix, which they move.
void DrawTextAtRasterPos(uint32_t base, const void* text, uint32_t count);
// Sets the raster position to overlay point (x, y), the text's baseline on
// the left, then draws as DrawTextAtRasterPos; the glyphs rise upward from
// it. The raster colour is the colour current at this call. Inside the
// overlay the point lies at depth 0, outside the overlay's depth range, and
// then nothing is drawn: translate by (0, 0, -1) first.
void DrawTextAt(float x, float y, uint32_t base, const void* text, uint32_t count);
