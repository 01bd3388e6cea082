// Reading back the sprite suites' headless frame, and textures made for them.
#include "gl_frame.h"

#include <cstddef>

namespace oglw::test {

constexpr int kFrameHeight = 600;

std::vector<uint32_t> ScreenRow(int x, int y, int count) {
    std::vector<uint32_t> row(static_cast<std::size_t>(count));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, kFrameHeight - 1 - y, count, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
    for (uint32_t& p : row) p &= 0x00FFFFFFu;
    return row;
}

uint32_t ScreenPixel(int x, int y) {
    return ScreenRow(x, y, 1)[0];
}

std::vector<uint32_t> TextureTexels(GLuint texture, int size) {
    std::vector<uint32_t> texels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

void ClearScreen(uint32_t rgb) {
    glClearColor(float(rgb & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f, float((rgb >> 16) & 0xFF) / 255.0f,
                 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

}  // namespace oglw::test
