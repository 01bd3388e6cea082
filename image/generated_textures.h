// Textures whose texels hold directions: a normalisation cube map and normal
// maps computed from height maps. A direction is stored in red, green and
// blue by mapping each component from -1..1 onto 0..255, alpha 255.
#pragma once

#include <cstdint>

#include <GL/gl.h>
#include <oglw/win32.h>

#include <oglw/math3d/vec3.h>

// Normalises v in place, maps it to 0..1 (Vec3NormalizeTo01: the caller's
// vector keeps that form) and writes its bytes red, green, blue and 255 at
// out. Returns the position just after the four bytes.
BYTE* PackDirection(Vec3* v, BYTE* out);
// A cube map of side n whose texels hold the unit direction from the cube's
// centre through them, mirrored in y: a lookup with (dx, dy, dz) gives the
// packed (dx, -dy, dz). Linear filtering. Needs the rendering context
// current; the caller deletes the texture. 0 when a working block cannot be
// had (nothing is made) or OpenGL gives no name.
GLuint CreateNormalizationCubeMap(uint32_t n);
// The height of texel (x, y) of an n x n block: its red byte, 0 to 255.
// x and y must lie in 0..n-1.
float HeightAt(const uint32_t* heights, int32_t x, int32_t y, int32_t n);
// A block of n x n packed normals from an n x n height map, the edges
// wrapping round so the map tiles. The smaller bumpZ, the steeper the
// bumps. Where the normal comes out with no length (bumpZ 0 over flat
// ground) the texel points straight up. The caller frees the block with
// GlobalFree. Null when n is not positive or no block can be had.
uint32_t* CreateNormalMap(const uint32_t* heights, int32_t n, float bumpZ);
