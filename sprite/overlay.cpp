// The 2D overlay projection and the textured quad sprites and glyphs are drawn with.
#include <oglw/sprite/overlay.h>

void BeginOverlay2D(float width, float height) {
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
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void DrawTexturedQuad(float x, float y, float size, GLuint texture) {
    const float s = size * OverlayScale;
    const float tx = x * OverlayScale;
    const float ty = y * OverlayScale;

    glPushMatrix();
    // The projection's near plane is at 0.1, so the quad is moved off depth 0.
    glTranslatef(tx, ty, -1.0f);

    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);

    // t = 1 at the top, so a bottom-up pixel block shows upright; the corners
    // run counter-clockwise on screen, so the quad survives back-face culling.
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(0.0f, s, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(s, s, 0.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(s, 0.0f, 0.0f);
    glEnd();

    glDisable(GL_TEXTURE_2D);
    glPopMatrix();
}
