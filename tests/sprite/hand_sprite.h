// Sprites drawn by hand as rows of text ('#' opaque, '.' transparent), for
// tests that need a collision mask but no texture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <oglw/sprite/sprite.h>

namespace oglw::test {

class HandSprite {
public:
    explicit HandSprite(const std::vector<std::string>& rows) {
        for (const std::string& row : rows)
            for (char c : row) mask_.push_back(c == '#' ? 1 : 0);
        sprite_.width = rows.empty() ? 0 : int32_t(rows[0].size());
        sprite_.height = int32_t(rows.size());
        sprite_.mask = mask_.data();
    }
    // Every pixel opaque, or every pixel transparent.
    static HandSprite Filled(int32_t width, int32_t height, bool opaque) {
        return HandSprite(std::vector<std::string>(size_t(height), std::string(size_t(width), opaque ? '#' : '.')));
    }
    HandSprite(const HandSprite& other) : mask_(other.mask_), sprite_(other.sprite_) { sprite_.mask = mask_.data(); }
    HandSprite& operator=(const HandSprite&) = delete;

    Sprite* get() { return &sprite_; }
    SpriteInstance At(int32_t x, int32_t y) { return {&sprite_, x, y}; }

private:
    std::vector<uint8_t> mask_;
    Sprite sprite_{};
};

}  // namespace oglw::test
