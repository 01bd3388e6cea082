// A background box drawn without touching the depth buffer, and the
// texture-matrix selection helpers.
#pragma once

#include <GL/gl.h>

// Draws the inner faces of the cube -1..+1 in the current model-view
// coordinates, one 2D texture per face; textures[] slots are -X, +X, +Y,
// -Y, +Z, -Z. Depth testing and depth writes are off while it draws and on
// afterwards, so whatever is drawn next lies in front of the box. Every face
// is wound counter-clockwise as seen from inside; on the side faces the
// texture's first row lies along the top edge. The caller enables 2D
// texturing and sets the model-view matrix (the camera's rotation, no
// translation); any projection whose near plane is closer than 1 and far
// plane beyond 1.8 sees the box whole. The slot 3 (-Y) texture is left
// bound.
void DrawSkybox(const GLuint textures[6]);
// Makes the texture matrix (of the active texture unit) current, reset to
// the identity, for the caller to build a texture transform on.
void SelectTextureMatrix();
// Makes the model-view matrix current, leaving it as it is.
void SelectModelViewMatrix();
// Resets the texture matrix and leaves the model-view matrix current.
void ResetTextureMatrix();
