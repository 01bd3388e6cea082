// Display-list fonts made through the platform's glyph makers.
#include <oglw/sprite/text.h>

#include <oglw/win32.h>
#include <oglw/wgl.h>

#include <oglw/sprite/overlay.h>
#include <oglw/sprite/sprite_batch.h>
#include <oglw/shell/shell.h>
#include <oglw/shell/startup_times.h>

// Every font block has this many lists; the makers fill the first 255.
static const int32_t FontListCount = 256;
static const DWORD FontGlyphCount = 255;

// Steps shared by both makers: reserves the block of lists, creates the GDI
// font and selects it into the shell's device context. Returns the list base
// with the font in *font, or 0 (nothing left reserved).
static uint32_t BeginFontLists(const char* face, int32_t size, int32_t weight, HFONT* font) {
    GLuint base = glGenLists(FontListCount);
    if (base == 0) return 0;
    // A negative height asks for an em height; the one size without a
    // negative counterpart is held at the largest that has one.
    int height = size == INT32_MIN ? INT32_MAX : -size;
    *font = CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, OUT_OUTLINE_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
    if (*font == NULL) {
        DeleteFontLists(base);
        return 0;
    }
    // The device context's previous font is not put back.
    SelectObject(FrameworkState.deviceContext, *font);
    return base;
}

// A glyph maker that failed is not looked at: its codes keep empty lists,
// which draw nothing.
uint32_t CreateBitmapFont(const char* face, int32_t size, int32_t weight) {
    StartupSpan span("font lists");
    HFONT font = NULL;
    uint32_t base = BeginFontLists(face, size, weight, &font);
    if (base == 0) return 0;
    wglUseFontBitmapsA(FrameworkState.deviceContext, 0, FontGlyphCount, base);
    DeleteObject(font);
    return base;
}

uint32_t CreateOutlineFont(const char* face, int32_t size, int32_t format, int32_t weight) {
    StartupSpan span("font lists");
    HFONT font = NULL;
    uint32_t base = BeginFontLists(face, size, weight, &font);
    if (base == 0) return 0;
    wglUseFontOutlinesA(FrameworkState.deviceContext, 0, FontGlyphCount, base, 0.001f, 0.2f, format, NULL);
    DeleteObject(font);
    return base;
}

void DeleteFontLists(uint32_t base) {
    if (base != 0) glDeleteLists(base, FontListCount);
}

void DrawTextAtRasterPos(uint32_t base, const void* text, uint32_t count) {
    FlushSpriteBatch();
    glListBase(base);
    // Unsigned bytes: every code reaches its own glyph, 128 and above too.
    glCallLists(GLsizei(count), GL_UNSIGNED_BYTE, text);
}

void DrawTextAt(float x, float y, uint32_t base, const void* text, uint32_t count) {
    FlushSpriteBatch();
    float rx = x * OverlayScale;
    float ry = y * OverlayScale;
    glRasterPos2f(rx, ry);
    DrawTextAtRasterPos(base, text, count);
}
