// Glyph fonts: glyphs cut from a picture strip, and text drawn with them.
#include <oglw/sprite/glyph_font.h>

#include <oglw/win32.h>

#include <oglw/image/image.h>
#include <oglw/sprite/keyed_texel.h>
#include <oglw/sprite/overlay.h>

namespace {

// Texture sides beyond this cannot be allocated as one block on any machine
// we run on and are far beyond what OpenGL offers.
constexpr int32_t MaxTextureSide = 1 << 15;

// Every glyph must lie in its picture row and fit its texture: the copy
// writes glyphWidth texels into a texture row and glyphHeight rows below the
// texture's top.
bool GlyphsFit(const GlyphFont& font) {
    if (font.glyphCount == 0 || font.pixels == nullptr || font.textureSize < 1 || font.textureSize > MaxTextureSide)
        return false;
    if (font.glyphHeight < 1 || font.glyphHeight > font.textureSize) return false;
    for (uint32_t i = 0; i < font.glyphCount; ++i) {
        const int32_t x = font.glyphX[i];
        const int32_t width = font.glyphWidth[i];
        if (width < 1 || width > font.textureSize || x < 0 || static_cast<int64_t>(x) + width > font.pitch)
            return false;
    }
    return true;
}

void CopyGlyph(const GlyphFont& font, uint32_t glyph, uint32_t* buffer) {
    const int64_t side = font.textureSize;
    const int32_t width = font.glyphWidth[glyph];
    for (int32_t r = 0; r < font.glyphHeight; ++r) {
        const uint32_t* from = font.pixels + font.glyphX[glyph] + static_cast<int64_t>(r) * font.pitch;
        uint32_t* to = buffer + (side - font.glyphHeight + r) * side;
        for (int32_t c = 0; c < width; ++c) to[c] = KeyedTexel(from[c], font.colorKey);
    }
}

// The array stays in the record; only the buffers go, and their entries are
// nulled so nothing is left pointing at freed memory.
void FreeBuffers(GlyphFont* font) {
    for (uint32_t i = 0; i < font->glyphCount; ++i) {
        if (font->glyphBuffers[i] != nullptr) GlobalFree(font->glyphBuffers[i]);
        font->glyphBuffers[i] = nullptr;
    }
}

// Allocates the working buffers and fills them; false when one is missing.
bool FillBuffers(GlyphFont* font) {
    const SIZE_T side = static_cast<SIZE_T>(font->textureSize);
    for (uint32_t i = 0; i < font->glyphCount; ++i) {
        auto* buffer = static_cast<uint32_t*>(GlobalAlloc(GMEM_ZEROINIT, side * side * sizeof(uint32_t)));
        if (buffer == nullptr) return false;
        font->glyphBuffers[i] = buffer;
        CopyGlyph(*font, i, buffer);
    }
    return true;
}

int32_t MakeTextures(GlyphFont* font) {
    for (uint32_t i = 0; i < font->glyphCount; ++i) {
        font->glyphTextures[i] = CreateTexture2D(font->glyphBuffers[i], font->textureSize, 1, GL_RGBA, GL_RGBA);
        if (font->glyphTextures[i] == 0) return 0;
    }
    return 1;
}

}  // namespace

int32_t CreateGlyphFont(GlyphFont* font) {
    font->glyphBuffers = nullptr;
    font->glyphTextures = nullptr;
    if (!GlyphsFit(*font)) return 0;

    const SIZE_T count = font->glyphCount;
    font->glyphTextures = static_cast<GLuint*>(GlobalAlloc(GMEM_ZEROINIT, count * sizeof(GLuint)));
    font->glyphBuffers = static_cast<uint32_t**>(GlobalAlloc(GMEM_ZEROINIT, count * sizeof(uint32_t*)));
    if (font->glyphTextures == nullptr || font->glyphBuffers == nullptr) {
        if (font->glyphTextures != nullptr) GlobalFree(font->glyphTextures);
        if (font->glyphBuffers != nullptr) GlobalFree(font->glyphBuffers);
        font->glyphTextures = nullptr;
        font->glyphBuffers = nullptr;
        return 0;
    }

    const int32_t result = FillBuffers(font) ? MakeTextures(font) : 0;
    FreeBuffers(font);
    return result;
}

void DeleteGlyphFont(GlyphFont* font) {
    if (font->glyphTextures == nullptr) return;
    for (uint32_t i = 0; i < font->glyphCount; ++i) DeleteTexture(font->glyphTextures[i]);
}

void ReleaseGlyphFontArrays(GlyphFont* font) {
    if (font->glyphBuffers != nullptr) GlobalFree(font->glyphBuffers);
    if (font->glyphTextures != nullptr) GlobalFree(font->glyphTextures);
    font->glyphBuffers = nullptr;
    font->glyphTextures = nullptr;
}

int32_t FindGlyph(const uint8_t* characters, uint32_t count, uint8_t c) {
    for (uint32_t i = 0; i < count; ++i) {
        if (characters[i] == c) return static_cast<int32_t>(i);
    }
    return static_cast<int32_t>(count) - 1;
}

int32_t GlyphWidth(const GlyphFont* font, uint8_t c) {
    if (font->glyphCount == 0) return 0;
    return font->glyphWidth[FindGlyph(font->characters, font->glyphCount, c)];
}

void DrawGlyphText(float x, float y, const GlyphFont* font, const uint8_t* text, uint32_t length) {
    if (font->glyphCount == 0 || font->glyphTextures == nullptr) return;
    const float size = static_cast<float>(font->textureSize);
    for (uint32_t k = 0; k < length; ++k) {
        const int32_t i = FindGlyph(font->characters, font->glyphCount, text[k]);
        DrawTexturedQuad(x, y, size, font->glyphTextures[i]);
        x += static_cast<float>(font->glyphWidth[i]);
    }
}
