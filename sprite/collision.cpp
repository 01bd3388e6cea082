// Pixel-exact collision of two sprite instances: bounding boxes first, then
// the collision masks over the overlap.
#include <algorithm>

#include <oglw/sprite/sprite.h>

namespace {

// Every coordinate is taken as an unsigned 32-bit number and the far edges
// wrap around, as the collision rule is defined: a box whose edges straddle
// coordinate 0 therefore never passes the box test.
struct Box {
    uint32_t left;
    uint32_t top;
    uint32_t right;   // inclusive
    uint32_t bottom;  // inclusive
};

Box BoxOf(const SpriteInstance& instance) {
    const uint32_t x = static_cast<uint32_t>(instance.x);
    const uint32_t y = static_cast<uint32_t>(instance.y);
    return {x, y, x + static_cast<uint32_t>(instance.sprite->width) - 1u,
            y + static_cast<uint32_t>(instance.sprite->height) - 1u};
}

uint8_t MaskAt(const SpriteInstance& instance, const Box& box, uint32_t column, uint32_t row) {
    const uint32_t width = static_cast<uint32_t>(instance.sprite->width);
    return instance.sprite->mask[static_cast<uint64_t>(row - box.top) * width + (column - box.left)];
}

}  // namespace

int32_t SpritesCollide(const SpriteInstance* a, const SpriteInstance* b) {
    if (a->x == b->x && a->y == b->y) return 1;
    if (a->sprite == nullptr || b->sprite == nullptr || a->sprite->mask == nullptr || b->sprite->mask == nullptr)
        return 0;

    const Box boxA = BoxOf(*a);
    const Box boxB = BoxOf(*b);
    if (boxB.right < boxA.left || boxA.right < boxB.left || boxB.bottom < boxA.top || boxA.bottom < boxB.top) return 0;

    const uint32_t left = std::max(boxA.left, boxB.left);
    const uint32_t right = std::min(boxA.right, boxB.right);
    const uint32_t top = std::max(boxA.top, boxB.top);
    const uint32_t bottom = std::min(boxA.bottom, boxB.bottom);
    if (left > right || top > bottom) return 0;

    // Inclusive bounds may be 0xFFFFFFFF, so the loops end on equality.
    for (uint32_t row = top;; ++row) {
        for (uint32_t column = left;; ++column) {
            if ((MaskAt(*a, boxA, column, row) & MaskAt(*b, boxB, column, row)) != 0) return 1;
            if (column == right) break;
        }
        if (row == bottom) break;
    }
    return 0;
}
