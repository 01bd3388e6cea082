// The 2D overlay: a y-down space in overlay units over the viewport, and the
// textured square all sprite and glyph drawing rests on.
#pragma once

#include <GL/gl.h>

// Converts overlay units into OpenGL units.
inline constexpr float OverlayScale = 0.001f;

void BeginOverlay2D(float width, float height);
void EndOverlay2D();
void DrawTexturedQuad(float x, float y, float size, GLuint texture);
