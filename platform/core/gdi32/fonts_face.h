// FreeType faces behind GDI font objects, for the glyph makers.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include "objects.h"

namespace oglw::plat {

// The face of `font`'s resolved file, sized to the font's height in pixels:
// a negative height is an em height, a positive one a cell height (ascent
// plus descent), 0 the default cell height. Null when no face loads. Faces
// are cached by file and height and live until the program ends, so the
// pointer outlives the font object.
FT_Face FontFace(const FontObject& font);

// The face's ascent plus descent in font units, the extent a cell height
// measures (Windows' metrics where the font has them).
int CellUnits(FT_Face face);

// The face of the font selected into `dc` when `count` glyphs can be made
// there into lists listBase onward: a rendering context is current, the dc
// has a font that loads, and every list name is valid (not 0, no overflow).
// Null otherwise.
FT_Face GlyphMakerFace(HDC dc, DWORD count, DWORD listBase);

// The glyph of a character code: codes below 256 are Windows-1252 bytes,
// higher codes Unicode code points. 0 when the face has no such glyph.
FT_UInt GlyphIndexForCode(FT_Face face, uint64_t code);

}  // namespace oglw::plat
