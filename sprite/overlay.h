// The 2D overlay: a y-down space in overlay units over the viewport, and the
// textured square all sprite and glyph drawing rests on.
//
// BeginOverlay2D saves both matrices and leaves the projection matrix
// selected, so every matrix operation issued inside the overlay lands on top
// of the overlay projection and is discarded by EndOverlay2D. Calls are
// paired within one frame.
//
// The projection takes eye depths from -0.1 to -100 only: anything drawn at
// depth 0 is clipped. DrawTexturedQuad draws at -1; geometry of one's own
// goes at z = -1, and text from DrawTextAt needs glTranslatef(0, 0, -1)
// first (its raster position is at depth 0).
#pragma once

#include <GL/gl.h>

// Converts overlay units into OpenGL units.
inline constexpr float OverlayScale = 0.001f;

// Installs an orthographic projection of width x height overlay units over
// the whole viewport, origin at its top-left, y growing downward, eye depths
// -0.1 to -100. Overlay units times OverlayScale are the OpenGL units of the
// positions drawn inside it.
void BeginOverlay2D(float width, float height);
// Restores both matrices; returns with the modelview matrix selected.
void EndOverlay2D();
// Draws the whole texture on a size x size square whose top-left corner is
// (x, y), at eye depth -1. The texture's last row lies along the top edge.
// Sets the texture's filters to nearest (they stay so); leaves GL_TEXTURE_2D
// disabled and the texture bound. Texels are modulated by the current colour.
void DrawTexturedQuad(float x, float y, float size, GLuint texture);
