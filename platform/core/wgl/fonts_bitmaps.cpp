// wglUseFontBitmapsA: one glBitmap display list per character code.
#include <GL/gl.h>

#include <cstdint>
#include <vector>

#include "fonts_face.h"
#include "trace.h"
#include <oglw/wgl.h>

namespace oglw::plat {
namespace {

// One pixel of a FreeType bitmap row: bit-packed or 8-bit coverage.
bool PixelSet(const FT_Bitmap& bitmap, const unsigned char* row, unsigned x) {
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) return (row[x >> 3] >> (7 - (x & 7))) & 1;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) return row[x] >= 128;
    return false;
}

// The bitmap as glBitmap wants it: rows bottom first, MSB first, bytes unpadded.
void PackRows(const FT_Bitmap& bitmap, std::vector<GLubyte>& out) {
    const unsigned rowBytes = (bitmap.width + 7) / 8;
    out.assign(size_t{rowBytes} * bitmap.rows, 0);
    const unsigned stride = bitmap.pitch < 0 ? unsigned(-bitmap.pitch) : unsigned(bitmap.pitch);
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        // y counts rows from the top of the glyph, whichever way FreeType stored them.
        unsigned stored = bitmap.pitch < 0 ? bitmap.rows - 1 - y : y;
        const unsigned char* row = bitmap.buffer + size_t{stored} * stride;
        GLubyte* dest = out.data() + size_t{bitmap.rows - 1 - y} * rowBytes;
        for (unsigned x = 0; x < bitmap.width; ++x)
            if (PixelSet(bitmap, row, x)) dest[x >> 3] |= GLubyte(0x80 >> (x & 7));
    }
}

// The hinted advance of the glyph at `index`, in pixels; 0 when it does not load.
float AdvanceOf(FT_Face face, FT_UInt index) {
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) != 0) return 0.0f;
    return static_cast<float>(face->glyph->advance.x) / 64.0f;
}

// A glyph without pixels (a blank, or a code the font lacks) still moves
// the text on. Mesa refuses to compile an empty glBitmap (GL_OUT_OF_MEMORY),
// so it is one clear pixel.
void EmitBlank(float advance) {
    static const GLubyte clear = 0;
    glBitmap(1, 1, 0.0f, 0.0f, advance, 0.0f, &clear);
}

// Issues the glBitmap of one code into the list being compiled.
void EmitGlyph(FT_Face face, uint64_t code, float missingAdvance, std::vector<GLubyte>& rows) {
    FT_UInt index = GlyphIndexForCode(face, code);
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
        EmitBlank(missingAdvance);
        return;
    }
    FT_GlyphSlot slot = face->glyph;
    if (slot->bitmap.width == 0 || slot->bitmap.rows == 0) {
        EmitBlank(static_cast<float>(slot->advance.x) / 64.0f);
        return;
    }
    PackRows(slot->bitmap, rows);
    const float xorig = static_cast<float>(-slot->bitmap_left);
    const float yorig = static_cast<float>(int(slot->bitmap.rows) - slot->bitmap_top);  // baseline at the origin
    glBitmap(GLsizei(slot->bitmap.width), GLsizei(slot->bitmap.rows), xorig, yorig,
             static_cast<float>(slot->advance.x) / 64.0f, 0.0f, rows.data());
}

}  // namespace
}  // namespace oglw::plat

using namespace oglw::plat;

BOOL WINAPI wglUseFontBitmapsA(HDC dc, DWORD first, DWORD count, DWORD listBase) {
    if (EnterCall("wglUseFontBitmapsA")) return FALSE;
    FT_Face face = GlyphMakerFace(dc, count, listBase);
    if (!face) return FALSE;

    // glBitmap reads its rows at compile time through the unpack state.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);

    const float missingAdvance = AdvanceOf(face, 0);
    std::vector<GLubyte> rows;
    for (DWORD i = 0; i < count; ++i) {
        glNewList(listBase + i, GL_COMPILE);
        EmitGlyph(face, uint64_t{first} + i, missingAdvance, rows);
        glEndList();
    }
    glPopClientAttrib();
    return TRUE;
}
