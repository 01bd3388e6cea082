// Sprites: picture regions made ready for drawing and for pixel-exact
// collision, and the instances that place them in the overlay.
#pragma once

#include <cstdint>

#include <GL/gl.h>

#include <oglw/sprite/overlay.h>

// A region of a picture with its own square texture and collision mask.
//
// The source is a 32-bit pixel block (an Image's: bottom row first). `pixels`
// is the start of that block and `imageWidth` x `imageHeight` its extent;
// `pixelOffset` says where the region lies in it. Row r of the region counted
// from its bottom is read at pixels + pixelOffset +
// (imageHeight - height + r) x imageWidth, columns 0 to width - 1, so a
// region whose top-left corner is column x, row y from the picture's top has
// pixelOffset = x - y x imageWidth (0 for the whole picture). Keeping the
// offset apart lets the region be checked against the block it comes from,
// and no address before the block is ever formed.
struct Sprite {
    int32_t imageWidth;       // source picture width, also its row pitch in pixels
    int32_t imageHeight;      // source picture height in rows
    int32_t width;            // region width, 1 to textureSize
    int32_t height;           // region height, 1 to textureSize
    const uint32_t* pixels;   // start of the source block
    int64_t pixelOffset;      // region placement inside the block, in pixels
    int32_t textureSize;      // side of the square texture in texels
    uint32_t* textureBuffer;  // working block of CreateSprite; null once it returns
    uint8_t* mask;            // width x height bytes, top row first; 1 opaque, 0 transparent
    GLuint texture;           // 0 until made
    uint32_t colorKey;        // low 24 bits name the transparent colour (0xBBGGRR)
};

// A sprite placed at integer overlay coordinates (its top-left corner).
struct SpriteInstance {
    Sprite* sprite;  // not owned
    int32_t x;
    int32_t y;
};

// Builds the sprite's texture (region in the top-left corner of a
// textureSize x textureSize block, everything else transparent black) and
// its mask. Pixels matching the key in their low 24 bits become transparent;
// every other pixel is opaque with its own colour, whatever its alpha byte.
// 1 on success. 0 for a region that is empty, larger than the texture or not
// inside its picture (nothing allocated), when memory runs out (nothing left
// allocated), or when no texture name could be had (the mask stays, for
// FreeSprite).
int32_t CreateSprite(Sprite* sprite);
// Deletes the texture and frees the mask, and zeroes both fields; null
// records, records never created and records already freed are skipped. The
// rendering context must still exist.
void FreeSprite(Sprite* sprite);

// Shows `sprite` (not owned: it must outlive the instance) at (0, 0).
void InitSpriteInstance(SpriteInstance* instance, Sprite* sprite);
// Places the instance's top-left corner at (x, y) overlay units; writing x
// and y directly does the same.
void SetSpriteInstancePosition(SpriteInstance* instance, int32_t x, int32_t y);
// Draws the sprite's whole texture as a textureSize-unit quad at (x, y),
// inside an open overlay. Blending and colour are the caller's: the
// transparent texels (black, alpha 0) vanish under blending such as
// GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, and the texels are modulated by the
// current colour (white shows them as they are).
void DrawSpriteInstance(const SpriteInstance* instance);

// 1 when some overlay position is covered by an opaque pixel of both
// instances' regions (width x height from the top-left corner, not the whole
// texture), else 0. Boxes are tested first, then the masks over their
// overlap. Instances at the same position always collide. Coordinates are
// compared as unsigned 32-bit numbers, so a box reaching across coordinate 0
// collides with nothing (except at the same position); so does an instance
// without a sprite or whose sprite was never created.
int32_t SpritesCollide(const SpriteInstance* a, const SpriteInstance* b);
