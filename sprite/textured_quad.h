// The textured quad's parts, shared by DrawTexturedQuad (overlay.cpp) and
// the sprite batch (sprite_batch.cpp), so that both draw with the same
// arithmetic.
#pragma once

#include <cstdint>

#include <GL/gl.h>

// Binds the texture and sets its filters to nearest.
void BindNearestTexture(GLuint texture);
// The quad's corners inside an open glBegin(GL_QUADS): the top-left at
// (left, top, depth) in OpenGL units, `side` OpenGL units a side, the
// texture's last row along the top edge, counter-clockwise on screen.
void EmitQuadCorners(float left, float top, float side, float depth);
// The quad as DrawTexturedQuad draws it, in overlay units: its own
// glBegin/glEnd on a matrix translated to (x, y, -1), put back after.
void DrawTranslatedQuad(float x, float y, float size);
// Adds the quad to the open sprite batch; 0 when no batch is open (nothing
// done).
int32_t BatchTexturedQuad(float x, float y, float size, GLuint texture);
