// The 2D overlay projection and the textured quad sprites and glyphs are drawn with.
#include <oglw/sprite/overlay.h>

#include <oglw/sprite/sprite_batch.h>
#include <oglw/sprite/textured_quad.h>

void BeginOverlay2D(float width, float height) {
    FlushSpriteBatch();
    const float right = width * OverlayScale;
    const float bottom = height * OverlayScale;

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Bottom is the larger value and top is 0, so y grows downward.
    glOrtho(0.0, static_cast<double>(right), static_cast<double>(bottom), 0.0, 0.1, 100.0);
}

void EndOverlay2D() {
    FlushSpriteBatch();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void BindNearestTexture(GLuint texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
}

void EmitQuadCorners(float left, float top, float side, float depth) {
    // t = 1 at the top, so a bottom-up pixel block shows upright; the corners
    // run counter-clockwise on screen, so the quad survives back-face culling.
    const float right = left + side;
    const float bottom = top + side;
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(left, top, depth);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(left, bottom, depth);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(right, bottom, depth);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(right, top, depth);
}

void DrawTranslatedQuad(float x, float y, float size) {
    glPushMatrix();
    // The projection's near plane is at 0.1, so the quad is moved off depth 0.
    glTranslatef(x * OverlayScale, y * OverlayScale, -1.0f);
    glBegin(GL_QUADS);
    EmitQuadCorners(0.0f, 0.0f, size * OverlayScale, 0.0f);
    glEnd();
    glPopMatrix();
}

void DrawTexturedQuad(float x, float y, float size, GLuint texture) {
    if (BatchTexturedQuad(x, y, size, texture)) return;
    glEnable(GL_TEXTURE_2D);
    BindNearestTexture(texture);
    DrawTranslatedQuad(x, y, size);
    glDisable(GL_TEXTURE_2D);
}
