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

// Bitmap glyphs of `face` at an em height of `size` pixels and GDI `weight`
// (400 normal, 700 bold). Returns the list base, 0 on failure.
uint32_t CreateBitmapFont(const char* face, int32_t size, int32_t weight);
// Extruded outline glyphs (WGL_FONT_LINES or WGL_FONT_POLYGONS as `format`)
// in em units, 0.2 em deep. Note that the weight comes last here.
uint32_t CreateOutlineFont(const char* face, int32_t size, int32_t format, int32_t weight);
// Deletes the 256 lists of a font; 0 is ignored.
void DeleteFontLists(uint32_t base);
// Draws `count` bytes of `text` (zeros included) at the current raster
// position or, for outline glyphs, at the current matrix.
void DrawTextAtRasterPos(uint32_t base, const void* text, uint32_t count);
// Sets the raster position to overlay point (x, y) first. The raster colour
// is the colour current at this call; outside the view volume nothing shows.
void DrawTextAt(float x, float y, uint32_t base, const void* text, uint32_t count);
