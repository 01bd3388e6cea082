// BMP decoding against a plain baseline: the same file read with LoadFile
// and its rows converted by a bare loop without any checks. Prints the ratio
// of the two, measured side by side in one run.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench.h"
#include <oglw/image/image.h>

namespace {

constexpr int32_t kSide = 128;  // the framework's picture size

std::vector<uint8_t> Picture() {
    const uint32_t row = kSide * 3;  // a multiple of 4: no filler
    const uint32_t size = 54 + row * kSide;
    std::vector<uint8_t> b(size, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, kSide);
    put32(22, kSide);
    b[26] = 1;
    b[28] = 24;
    for (uint32_t i = 54; i < size; ++i) b[i] = uint8_t(i * 7);
    return b;
}

// The baseline: read the file, convert blue-green-red to RGBA, free.
uint32_t PlainDecode(const char* path, std::vector<uint32_t>& out) {
    uint32_t n = 0;
    BYTE* file = LoadFile(path, &n);
    if (!file) return 0;
    const BYTE* p = file + 54;
    for (size_t i = 0; i < out.size(); ++i, p += 3)
        out[i] = uint32_t{p[2]} | uint32_t{p[1]} << 8 | uint32_t{p[0]} << 16 | 0xFF000000u;
    GlobalFree(file);
    return out[out.size() / 2];
}

}  // namespace

int main() {
    const std::string path = "bench_bmp_decode.bmp";
    const std::vector<uint8_t> bytes = Picture();
    if (SaveFile(path.c_str(), bytes.data(), uint32_t(bytes.size())) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    std::vector<uint32_t> plain(size_t(kSide) * kSide);
    volatile uint32_t sink = 0;
    auto decoder = [&] {
        Image image{};
        if (LoadBmpImage(path.c_str(), &image, 0xFF00FF)) sink = sink + image.pixels[kSide];
        FreeImage(&image);
    };
    auto baseline = [&] { sink = sink + PlainDecode(path.c_str(), plain); };

    const int rounds = 2000;
    double tDecoder = 0, tBaseline = 0;
    for (int pass = 0; pass < 5; ++pass) {  // interleaved, so both see the same machine
        tBaseline += oglw::bench::Seconds(baseline, rounds);
        tDecoder += oglw::bench::Seconds(decoder, rounds);
    }
    std::remove(path.c_str());
    std::printf("128 x 128 24-bit BMP, %d loads each\n", rounds * 5);
    std::printf("LoadBmpImage   %8.2f us/load\n", tDecoder / (rounds * 5) * 1e6);
    std::printf("plain baseline %8.2f us/load\n", tBaseline / (rounds * 5) * 1e6);
    std::printf("ratio LoadBmpImage / baseline: %.3f\n", tDecoder / tBaseline);
    return 0;
}
