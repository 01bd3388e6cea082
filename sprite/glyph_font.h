// Glyph fonts: text drawn with glyphs cut from one horizontal strip of a
// picture, each glyph in its own square texture.
#pragma once

#include <cstdint>

#include <GL/gl.h>

// The caller fills every field but glyphBuffers and glyphTextures, and owns
// the record, the three per-glyph arrays and the picture (read only while the
// font is built). Glyph i covers columns glyphX[i] to glyphX[i] +
// glyphWidth[i] - 1 of glyphHeight stored rows: the row `pixels` lies in and
// the rows stored after it (above it in the picture).
struct GlyphFont {
    uint32_t glyphCount;        // at least 1; the length of the per-glyph arrays
    const int32_t* glyphX;      // left edge of each glyph in the picture
    const int32_t* glyphWidth;  // 1 to textureSize; also the pen advance
    const uint8_t* characters;  // the byte each glyph stands for
    int32_t pitch;              // pixels in one picture row (the Image's width)
    int32_t glyphHeight;        // rows of every glyph, 1 to textureSize
    const uint32_t* pixels;     // column 0 of the strip's lowest row
    int32_t textureSize;        // side of every glyph's texture
    uint32_t** glyphBuffers;    // working array of CreateGlyphFont; its buffers are freed before it returns
    GLuint* glyphTextures;      // made by CreateGlyphFont; 0 where no texture was made
    uint32_t colorKey;          // low 24 bits name the background colour
};

// Builds one texture per glyph, with the rendering context current: the
// glyph upright in the top-left corner,
// background and the rest transparent black, every other pixel opaque with
// its own colour. Allocates the glyphBuffers and glyphTextures arrays and
// stores them in the record; the buffers the first points to are freed (and
// its entries nulled) before it returns, the arrays themselves stay until
// ReleaseGlyphFontArrays. 1 when every glyph has a texture. 0 when a texture
// name could not be had (the glyphs before it keep theirs), when a glyph
// buffer cannot be allocated (no texture is made), when either array cannot
// be allocated, for a font without glyphs, and for a glyph outside its row or
// larger than its texture; in the last three cases both fields are null.
// Changes no field the caller filled, so a font can be built again once its
// arrays are released.
int32_t CreateGlyphFont(GlyphFont* font);
// Deletes the glyph textures, in glyph order (nothing when the record holds
// no glyphTextures array). The glyphTextures entries keep
// their (now stale) names and neither array is freed: the caller releases
// them, with ReleaseGlyphFontArrays or with GlobalFree on each field.
void DeleteGlyphFont(GlyphFont* font);
// Frees the glyphBuffers and glyphTextures arrays a build left in the record
// and nulls both fields; a field that is already null is skipped. Deletes no
// texture: call DeleteGlyphFont first while the rendering context exists.
// Needed after every CreateGlyphFont, whatever it returned, before the record
// is built again or dropped.
void ReleaseGlyphFontArrays(GlyphFont* font);
// Index of the first occurrence of c among the count characters; a missing
// character gives the last glyph, count - 1 (so -1 for count 0).
int32_t FindGlyph(const uint8_t* characters, uint32_t count, uint8_t c);
// Width of c's glyph (the last glyph's for a missing character); 0 for a
// font without glyphs.
int32_t GlyphWidth(const GlyphFont* font, uint8_t c);
// Draws length bytes in a row from the top-left corner (x, y), one texel per
// overlay unit, each glyph followed by the next at its width. Every byte is
// looked up, zero included. Needs an open overlay and the caller's blending;
// draws nothing for a font that has no textures.
void DrawGlyphText(float x, float y, const GlyphFont* font, const uint8_t* text, uint32_t length);
