// Feeds arbitrary bytes to the BMP decoder as a file. Run longer by hand:
//   build/asan-ubsan/tests/fuzz/fuzz_bmp -max_len=4096 <scratch corpus dir> tests/fuzz/corpus
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <oglw/image/image.h>

namespace {

// The scratch file lives in a folder of this process's own, made with
// mkdtemp (a fresh name, mode 0700), so no other user can place or replace
// it; both go at exit.
const std::string& ScratchPath() {
    static const std::string& path = *new std::string([] {
        const char* dir = std::getenv("TMPDIR");
        std::string folder = std::string(dir && *dir ? dir : "/tmp") + "/oglw-fuzz-bmp-XXXXXX";
        if (mkdtemp(folder.data()) == nullptr) std::abort();
        std::atexit([] {
            std::remove(ScratchPath().c_str());
            rmdir(ScratchPath().substr(0, ScratchPath().rfind('/')).c_str());
        });
        return folder + "/picture.bmp";
    }());
    return path;
}

bool WriteScratch(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(ScratchPath().c_str(), "wb");
    if (!f) return false;
    const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!WriteScratch(data, size)) std::abort();
    for (int32_t key : {-1, 0xFF00FF}) {
        Image image{};
        if (LoadBmpImage(ScratchPath().c_str(), &image, key) != 1) {
            if (image.pixels) std::abort();  // a refusal leaves no picture
            continue;
        }
        if (!image.pixels || image.width <= 0 || image.height <= 0) std::abort();
        if (image.bitsPerPixel != 24 && image.bitsPerPixel != 32) std::abort();
        // Touch every word: the sanitizer checks the block really is this big.
        const size_t count = size_t(image.width) * size_t(image.height);
        for (size_t i = 0; i < count; ++i) {
            const uint32_t p = image.pixels[i];
            if (p != 0 && (p >> 24) != 0xFF) std::abort();
            if (p == 0 && key < 0) std::abort();
        }
        FreeImage(&image);
    }
    return 0;
}
