// BMP files written byte by byte for the decoding tests.
#include "bmp_builder.h"

namespace oglw::test {

void Put16(std::vector<uint8_t>& bytes, std::size_t offset, uint16_t value) {
    bytes.at(offset) = uint8_t(value);
    bytes.at(offset + 1) = uint8_t(value >> 8);
}

void Put32(std::vector<uint8_t>& bytes, std::size_t offset, uint32_t value) {
    Put16(bytes, offset, uint16_t(value));
    Put16(bytes, offset + 2, uint16_t(value >> 16));
}

std::vector<uint8_t> BuildBmp(const BmpPicture& p) {
    std::vector<uint8_t> bytes(54, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes, 10, 54);
    Put32(bytes, 14, 40);
    Put32(bytes, 18, uint32_t(p.width));
    Put32(bytes, 22, uint32_t(p.height));
    Put16(bytes, 26, 1);
    Put16(bytes, 28, p.bits);
    const std::size_t bytesPerPixel = p.bits == 32 ? 4 : 3;
    std::size_t i = 0;
    for (int32_t r = 0; r < p.height; ++r) {
        std::size_t rowStart = bytes.size();
        for (int32_t c = 0; c < p.width; ++c, ++i) {
            uint32_t color = i < p.colors.size() ? p.colors[i] : 0;
            bytes.push_back(uint8_t(color >> 16));  // blue
            bytes.push_back(uint8_t(color >> 8));   // green
            bytes.push_back(uint8_t(color));        // red
            if (bytesPerPixel == 4) bytes.push_back(p.fourthByte);
        }
        while ((bytes.size() - rowStart) % 4 != 0) bytes.push_back(p.filler);
    }
    Put32(bytes, 34, uint32_t(bytes.size() - 54));
    Put32(bytes, 2, uint32_t(bytes.size()));
    return bytes;
}

}  // namespace oglw::test
