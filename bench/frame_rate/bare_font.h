// The demo's banner font made the plain way, for the start-up comparison:
// fontconfig's best match for the face, FreeType's hinted one-bit glyphs at
// the em size, one glBitmap display list a code (0 to 254), as any GL
// program drawing text with bitmaps does.
#pragma once

#include <GL/gl.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <vector>

namespace bare_scene {

// The list base, or 0 when the face cannot be had.
inline GLuint MakeBitmapFont(const char* family, int emPixels, bool bold) {
    FcPattern* want = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(want, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_NORMAL);
    FcConfigSubstitute(nullptr, want, FcMatchPattern);
    FcDefaultSubstitute(want);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, want, &result);
    FcPatternDestroy(want);
    FcChar8* file = nullptr;
    int index = 0;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    const bool found = match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
                       (FcPatternGetInteger(match, FC_INDEX, 0, &index), FT_Init_FreeType(&library) == 0) &&
                       FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face) == 0 &&
                       FT_Set_Pixel_Sizes(face, 0, FT_UInt(emPixels)) == 0;
    if (match) FcPatternDestroy(match);
    if (!found) return 0;
    const GLuint base = glGenLists(256);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<GLubyte> rows;
    static const GLubyte clear = 0;
    for (unsigned code = 0; code < 255; ++code) {
        glNewList(base + code, GL_COMPILE);
        const FT_Bitmap& b = face->glyph->bitmap;
        const bool loaded = FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) == 0;
        const float advance = loaded ? float(face->glyph->advance.x) / 64.0f : 0.0f;
        if (loaded && b.width > 0 && b.rows > 0) {
            // glBitmap's rows go bottom first.
            const unsigned rowBytes = (b.width + 7) / 8;
            rows.resize(size_t{rowBytes} * b.rows);
            for (unsigned y = 0; y < b.rows; ++y)
                for (unsigned x = 0; x < rowBytes; ++x) rows[(b.rows - 1 - y) * rowBytes + x] = b.buffer[y * unsigned(b.pitch) + x];
            glBitmap(GLsizei(b.width), GLsizei(b.rows), float(-face->glyph->bitmap_left),
                     float(int(b.rows) - face->glyph->bitmap_top), advance, 0, rows.data());
        } else {
            glBitmap(1, 1, 0, 0, advance, 0, &clear);
        }
        glEndList();
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return base;
}

}  // namespace bare_scene
