// Three ways of drawing text.
//
// A glyph font cut from a picture: glyphs.bmp is one strip of glyphs on
// magenta with a marker pixel on its top row above the first column of each
// glyph, so the program finds the glyphs itself; a character the font lacks
// is drawn with its last glyph, '?'. A bitmap font made from a system font.
// And a word of extruded outline glyphs, lit, turning in 3D. Escape quits.
#include "text.h"

#include <GL/gl.h>

#include <cmath>

#include <oglw/image/image.h>
#include <oglw/input/input.h>
#include <oglw/shell/gl_setup.h>
#include <oglw/shell/shell.h>
#include <oglw/sprite/overlay.h>
#include <oglw/sprite/text.h>

TextExample text = InitialTextExample;

// The glyphs of glyphs.bmp, left to right.
static const uint8_t kCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,!- ?";
static const uint32_t kMarker = 0xFF0000FF;  // pure red, in the Image pixel layout
static const char kGlyphLine[] = "GLYPHS CUT FROM A PICTURE";
static const char kMissingLine[] = "abc IS NOT IN THE FONT";
static const char kBitmapLine[] = "A bitmap font: Courier New, 24 pixels, bold";
static const char kWord[] = "oglw";
static const float kDegreesPerSecond = 40.0f;

// Finds the glyphs from the markers on the strip's top row and builds the
// font from the rows below it.
static int32_t CutGlyphFont(const Image* strip) {
    const uint32_t* topRow = strip->pixels + (strip->height - 1) * strip->width;  // the block's last row
    const uint32_t glyphs = sizeof kCharacters - 1;
    uint32_t found = 0;
    for (int32_t x = 0; x < strip->width; ++x) {
        if (topRow[x] != kMarker) continue;
        if (found == glyphs) return 0;
        text.glyphX[found++] = x;
    }
    if (found != glyphs) return 0;
    for (uint32_t i = 0; i < glyphs; ++i)
        text.glyphWidth[i] = (i + 1 < glyphs ? text.glyphX[i + 1] : strip->width) - text.glyphX[i];

    GlyphFont* font = &text.glyphs;
    font->glyphCount = glyphs;
    font->glyphX = text.glyphX;
    font->glyphWidth = text.glyphWidth;
    font->characters = kCharacters;
    font->pitch = strip->width;
    font->glyphHeight = strip->height - 1;  // all rows but the markers'
    font->pixels = strip->pixels;           // column 0 of the lowest row
    font->textureSize = 32;
    font->colorKey = MagentaColorKey;
    return CreateGlyphFont(font);
}

// How far `count` bytes of outline glyphs advance, in em: each glyph's list
// ends by moving the matrix on by its advance, so draw them unseen and read
// the matrix.
static float OutlineAdvance(uint32_t font, const char* word, uint32_t count) {
    GLfloat matrix[16];
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    DrawTextAtRasterPos(font, word, count);
    glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPopMatrix();
    return matrix[12];
}

int DemoInit() {
    glClearColor(0.08f, 0.1f, 0.18f, 1.0f);
    LoadExtensionEntryPoints();
    Image strip = {};
    if (!LoadBmpImage("glyphs.bmp", &strip, -1)) {
        SetErrorMessage("Can't load texture file");
        return 0;
    }
    const int32_t cut = CutGlyphFont(&strip);
    FreeImage(&strip);  // the glyph textures keep nothing of it
    if (!cut) {
        SetErrorMessage("Can't create font");
        return 0;
    }
    text.bitmapFont = CreateBitmapFont("Courier New", 24, 700);
    text.outlineFont = CreateOutlineFont("Arial", 48, WGL_FONT_POLYGONS, 700);
    if (text.bitmapFont == 0 || text.outlineFont == 0) {
        SetErrorMessage("Can't create font");
        return 0;
    }
    text.outlineWidth = OutlineAdvance(text.outlineFont, kWord, sizeof kWord - 1);
    return 1;
}

void DemoUpdate(float seconds) {
    text.angle = std::fmod(text.angle + seconds * kDegreesPerSecond, 360.0f);
    if (KeyDown(DIK_ESCAPE)) PostQuit();
}

// The word, centred on its turning axis, lit from over the viewer's shoulder.
static void DrawTurningWord() {
    static const GLfloat kLightDirection[4] = {0.3f, 0.6f, 1.0f, 0.0f};
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_NORMALIZE);  // the scale below shrinks the glyphs' normals
    glLoadIdentity();
    glLightfv(GL_LIGHT0, GL_POSITION, kLightDirection);
    glTranslatef(0.0f, -0.3f, -4.0f);
    glRotatef(text.angle, 0.0f, 1.0f, 0.0f);
    glScalef(1.4f, 1.4f, 1.4f);
    glTranslatef(-text.outlineWidth * 0.5f, -0.35f, 0.1f);  // the glyphs are 0.2 em deep, behind z = 0
    glColor3f(0.95f, 0.55f, 0.15f);
    DrawTextAtRasterPos(text.outlineFont, kWord, sizeof kWord - 1);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
}

void DemoRender() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawTurningWord();

    BeginOverlay2D(800.0f, 600.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor3f(1.0f, 1.0f, 1.0f);
    DrawGlyphText(40.0f, 40.0f, &text.glyphs, (const uint8_t*)kGlyphLine, sizeof kGlyphLine - 1);
    DrawGlyphText(40.0f, 80.0f, &text.glyphs, (const uint8_t*)kMissingLine, sizeof kMissingLine - 1);
    glDisable(GL_BLEND);
    // A raster position must lie inside the overlay's depth range.
    glTranslatef(0.0f, 0.0f, -1.0f);
    glColor3f(0.85f, 0.9f, 1.0f);
    DrawTextAt(40.0f, 560.0f, text.bitmapFont, kBitmapLine, sizeof kBitmapLine - 1);
    EndOverlay2D();
}

void DemoRelease() {
    DeleteGlyphFont(&text.glyphs);
    ReleaseGlyphFontArrays(&text.glyphs);
    DeleteFontLists(text.bitmapFont);
    DeleteFontLists(text.outlineFont);
}
