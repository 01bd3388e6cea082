// Writes BMP files byte by byte for the decoding tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace oglw::test {

// Colours are given as the decoder stores them: 0x00BBGGRR (red lowest).
struct BmpPicture {
    int32_t width;
    int32_t height;
    uint16_t bits;                 // 24 or 32 when the rows are to be sound
    std::vector<uint32_t> colors;  // width x height, in file row order
    uint8_t fourthByte = 0;        // 32-bit files only
    uint8_t filler = 0xEE;         // 24-bit row padding
};

// A 54-byte header (file header and 40-byte information header) followed by
// the rows. The file-size field holds the real size.
std::vector<uint8_t> BuildBmp(const BmpPicture& picture);
// Little-endian stores into a built file, for damaging headers.
void Put16(std::vector<uint8_t>& bytes, std::size_t offset, uint16_t value);
void Put32(std::vector<uint8_t>& bytes, std::size_t offset, uint32_t value);

}  // namespace oglw::test
