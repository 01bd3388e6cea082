// Pictures built in memory, laid out as a loaded Image: rows bottom first.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <oglw/image/image.h>

namespace oglw::test {

// A colour naming its own place: red = column, green = row from the top,
// blue 0x40, alpha 0xFF. Pictures of up to 256 x 256 never repeat one.
inline uint32_t CodedPixel(int column, int rowFromTop) {
    return 0xFF400000u | uint32_t(rowFromTop) << 8 | uint32_t(column);
}

class TestPicture {
public:
    using Painter = std::function<uint32_t(int column, int rowFromTop)>;

    TestPicture(int width, int height, const Painter& paint = CodedPixel) : block_(size_t(width) * size_t(height)) {
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c) block_[size_t(height - 1 - r) * size_t(width) + size_t(c)] = paint(c, r);
        image_ = {block_.data(), width, height, 32};
    }
    TestPicture(const TestPicture&) = delete;
    TestPicture& operator=(const TestPicture&) = delete;

    const Image* image() const { return &image_; }
    const uint32_t* block() const { return block_.data(); }
    // The pixel at a column and a row counted from the picture's top.
    uint32_t At(int column, int rowFromTop) const {
        return block_[size_t(image_.height - 1 - rowFromTop) * size_t(image_.width) + size_t(column)];
    }

private:
    std::vector<uint32_t> block_;
    Image image_{};
};

}  // namespace oglw::test
