// Sprites and sprite instances: textures and collision masks made from
// pictures, and drawing an instance where it stands.
#include <oglw/sprite/sprite.h>

#include <oglw/win32.h>

#include <oglw/image/image.h>
#include <oglw/sprite/keyed_texel.h>

namespace {

// The largest texture side whose block size still fits the allocator's size
// type; no OpenGL driver offers textures anywhere near it.
constexpr int64_t MaxTextureSide = 1 << 15;

// Offset in pixels of the region's bottom-left pixel inside the source block,
// or -1 when the region is empty, larger than the texture, or not made of
// whole rows lying inside the picture.
int64_t RegionStart(const Sprite& sprite) {
    const int64_t pitch = sprite.imageWidth;
    const int64_t rows = sprite.imageHeight;
    const int64_t side = sprite.textureSize;
    if (sprite.pixels == nullptr || pitch < 1 || rows < 1 || side < 1 || side > MaxTextureSide) return -1;
    if (sprite.width < 1 || sprite.width > side || sprite.height < 1 || sprite.height > side) return -1;
    const int64_t start = sprite.pixelOffset + (rows - sprite.height) * pitch;
    if (start < 0) return -1;
    const int64_t column = start % pitch;
    const int64_t row = start / pitch;
    if (column + sprite.width > pitch || row + sprite.height > rows) return -1;
    return start;
}

// The region goes to the last `height` rows of the texture block (the top of
// the quad) and its top row to mask row 0.
void FillTextureAndMask(const Sprite& sprite, const uint32_t* source) {
    const int32_t side = sprite.textureSize;
    for (int32_t r = 0; r < sprite.height; ++r) {
        const uint32_t* from = source + static_cast<int64_t>(r) * sprite.imageWidth;
        uint32_t* texels = sprite.textureBuffer + static_cast<int64_t>(side - sprite.height + r) * side;
        uint8_t* maskRow = sprite.mask + static_cast<int64_t>(sprite.height - 1 - r) * sprite.width;
        for (int32_t c = 0; c < sprite.width; ++c) {
            texels[c] = KeyedTexel(from[c], sprite.colorKey);
            maskRow[c] = texels[c] != 0 ? 1 : 0;
        }
    }
}

}  // namespace

int32_t CreateSprite(Sprite* sprite) {
    const int64_t start = RegionStart(*sprite);
    if (start < 0) return 0;

    const SIZE_T side = static_cast<SIZE_T>(sprite->textureSize);
    auto* buffer = static_cast<uint32_t*>(GlobalAlloc(GMEM_ZEROINIT, side * side * sizeof(uint32_t)));
    if (buffer == nullptr) return 0;
    sprite->textureBuffer = buffer;

    const SIZE_T maskBytes = static_cast<SIZE_T>(sprite->width) * static_cast<SIZE_T>(sprite->height);
    auto* mask = static_cast<uint8_t*>(GlobalAlloc(GMEM_ZEROINIT, maskBytes));
    if (mask == nullptr) {
        GlobalFree(buffer);
        sprite->textureBuffer = nullptr;
        return 0;
    }
    sprite->mask = mask;

    FillTextureAndMask(*sprite, sprite->pixels + start);
    sprite->texture = CreateTexture2D(buffer, sprite->textureSize, 1, GL_RGBA, GL_RGBA);

    GlobalFree(buffer);
    sprite->textureBuffer = nullptr;
    return sprite->texture != 0 ? 1 : 0;
}

void FreeSprite(Sprite* sprite) {
    if (sprite == nullptr) return;
    DeleteTexture(sprite->texture);
    sprite->texture = 0;
    if (sprite->mask != nullptr) GlobalFree(sprite->mask);
    // Cleared so that a second release of the same record frees nothing.
    sprite->mask = nullptr;
}

void InitSpriteInstance(SpriteInstance* instance, Sprite* sprite) {
    instance->sprite = sprite;
    instance->x = 0;
    instance->y = 0;
}

void SetSpriteInstancePosition(SpriteInstance* instance, int32_t x, int32_t y) {
    instance->x = x;
    instance->y = y;
}

void DrawSpriteInstance(const SpriteInstance* instance) {
    const Sprite* sprite = instance->sprite;
    DrawTexturedQuad(static_cast<float>(instance->x), static_cast<float>(instance->y),
                     static_cast<float>(sprite->textureSize), sprite->texture);
}
