/*
 * Turns a drawn frame into one 64-bit number, and reads the GL strings and bit depths that tell
 * whether two such numbers can be compared. HashFrame reads the pixels into a buffer it keeps
 * between calls, so calls must not overlap, and hands them to HashPixels, which folds them through
 * four lanes into one value. The GL calls need a current context.
 */
#include <oglw/record/frame_hash.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <oglw/win32.h>

#include <GL/gl.h>
#include <GL/glext.h>

namespace oglw::record {

namespace {

inline uint64_t Mix(uint64_t h, uint64_t word) {
    h ^= word * 0x9fb21c651e98df25ull;
    h = (h << 27 | h >> 37) * 0xff51afd7ed558ccdull;
    return h;
}

}  // namespace

uint64_t HashPixels(const uint8_t* pixels, size_t count) {
    // Four lanes of two pixels each, so the multiplications overlap.
    const uint64_t colour = 0x00ffffff00ffffffull;
    uint64_t lane[4] = {0x243f6a8885a308d3ull, 0x13198a2e03707344ull, 0xa4093822299f31d0ull, 0x082efa98ec4e6c89ull};
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        for (int k = 0; k < 4; ++k) {
            uint64_t word;
            std::memcpy(&word, pixels + 4 * i + 8 * k, 8);
            lane[k] = Mix(lane[k], word & colour);
        }
    }
    // Up to seven pixels are left over: of 10, the loop above takes 0 to 7 and this one takes 8
    // and 9, into lane 0.
    for (; i < count; ++i) {
        uint32_t pixel;
        std::memcpy(&pixel, pixels + 4 * i, 4);
        lane[0] = Mix(lane[0], pixel & 0x00ffffffu);
    }
    // Starting from the count makes the length part of the hash. With a count of 0 `pixels` is not
    // read, so it may be null.
    uint64_t h = count;
    for (uint64_t l : lane) h = Mix(h, l);
    h ^= h >> 33;
    return h;
}

uint64_t HashFrame(int32_t width, int32_t height) {
    static std::vector<uint8_t> pixels;
    if (width <= 0 || height <= 0) return HashPixels(nullptr, 0);
    pixels.resize(size_t(width) * size_t(height) * 4);
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    // Rows of 4-byte pixels need no padding at 4. At 8, a width of 3 would step 16 bytes a row
    // where the buffer allows 12.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    return HashPixels(pixels.data(), size_t(width) * size_t(height));
}

Renderer CurrentRenderer() {
    Renderer r;
    auto text = [](GLenum name) {
        const auto* value = reinterpret_cast<const char*>(glGetString(name));
        return std::string(value != nullptr ? value : "");
    };
    r.vendor = text(GL_VENDOR);
    r.name = text(GL_RENDERER);
    r.version = text(GL_VERSION);
    auto bits = [](GLenum name) {
        GLint value = 0;
        glGetIntegerv(name, &value);
        return uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
    };
    r.redBits = bits(GL_RED_BITS);
    r.greenBits = bits(GL_GREEN_BITS);
    r.blueBits = bits(GL_BLUE_BITS);
    r.depthBits = bits(GL_DEPTH_BITS);
    // GL_SAMPLES is GL 1.3's: asked of an older context it would leave an
    // error behind for the program to find.
    int major = 0, minor = 0;
    // A version that does not begin with two numbers, such as an empty one, leaves samples at 0.
    if (std::sscanf(r.version.c_str(), "%d.%d", &major, &minor) == 2 && (major > 1 || minor >= 3))
        r.samples = bits(GL_SAMPLES);
    return r;
}

}  // namespace oglw::record
