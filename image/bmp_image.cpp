// Decoding of uncompressed 24- and 32-bit BMP files into 32-bit RGBA blocks.
#include <cstring>

#include <oglw/image/file_io.h>
#include <oglw/image/image.h>
#include <oglw/shell/startup_times.h>

namespace {

// The header fields the decoder reads end here (the compression field at
// offset 30 is not examined).
constexpr uint32_t kHeaderBytes = 30;

uint32_t ReadU16(const BYTE* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8;
}
uint32_t ReadU32(const BYTE* p) {
    return ReadU16(p) | ReadU16(p + 2) << 16;
}
int32_t ReadS32(const BYTE* p) {
    uint32_t v = ReadU32(p);
    int32_t s;
    std::memcpy(&s, &v, sizeof s);
    return s;
}

// Bytes per stored row: 24-bit rows are padded to a multiple of four bytes.
uint64_t RowBytes(int32_t width, int32_t bitsPerPixel) {
    uint64_t bytes = uint64_t(width) * uint64_t(bitsPerPixel / 8);
    return (bytes + 3) & ~uint64_t{3};
}

// True when the header's rows lie wholly inside the file's bytes.
bool RowsFit(uint32_t dataOffset, uint64_t rowBytes, int32_t height, uint32_t fileBytes) {
    if (dataOffset > fileBytes) return false;
    uint64_t room = fileBytes - dataOffset;
    return rowBytes <= room && uint64_t(height) <= room / rowBytes;
}

void DecodeRows(const BYTE* rows, const Image& image, uint64_t rowBytes, int32_t colorKey) {
    const uint32_t bytesPerPixel = uint32_t(image.bitsPerPixel / 8);
    const bool keyed = colorKey >= 0;
    const uint32_t key = uint32_t(colorKey) & 0xFFFFFFu;
    uint32_t* out = image.pixels;
    for (int32_t r = 0; r < image.height; ++r, rows += rowBytes) {
        const BYTE* p = rows;
        for (int32_t c = 0; c < image.width; ++c, p += bytesPerPixel) {
            // Stored blue, green, red; kept red, green, blue, alpha.
            uint32_t color = uint32_t{p[2]} | uint32_t{p[1]} << 8 | uint32_t{p[0]} << 16;
            *out++ = (keyed && color == key) ? 0u : (color | 0xFF000000u);
        }
    }
}

// The header's facts, once it was found to describe a file of `fileBytes`
// that this decoder can read.
struct Header {
    uint32_t dataOffset;
    int32_t width, height, bits;
    uint64_t rowBytes;
};

// Checks the header against the file's length, storing the sizes in the
// record as their checks pass; false on any refusal. Only the first
// kHeaderBytes bytes are read, so the check can run before the rest of the
// file is.
bool ReadHeader(const BYTE* file, uint32_t headBytes, uint32_t fileBytes, Header* header, Image* image) {
    if (fileBytes < kHeaderBytes || headBytes < kHeaderBytes) return false;
    if (ReadU16(file) != 0x4D42) return false;  // "BM"
    if (ReadU32(file + 2) != fileBytes) return false;
    header->dataOffset = ReadU32(file + 10);
    header->width = ReadS32(file + 18);
    if (header->width <= 0) return false;
    image->width = header->width;
    header->height = ReadS32(file + 22);
    if (header->height <= 0) return false;
    image->height = header->height;
    header->bits = int32_t(ReadU16(file + 28));
    if (header->bits != 24 && header->bits != 32) return false;
    image->bitsPerPixel = header->bits;
    header->rowBytes = RowBytes(header->width, header->bits);
    return RowsFit(header->dataOffset, header->rowBytes, header->height, fileBytes);
}

bool HeaderAccepts(const BYTE* head, uint32_t headBytes, uint32_t fileBytes, void* image) {
    Header header{};
    return ReadHeader(head, headBytes, fileBytes, &header, static_cast<Image*>(image));
}

// Checks the header, fills the record's size fields and decodes into a new
// block. False on any refusal, with image->pixels left null.
bool Decode(const BYTE* file, uint32_t fileBytes, Image* image, int32_t colorKey) {
    Header header{};
    if (!ReadHeader(file, fileBytes, fileBytes, &header, image)) return false;

    // The rows fit in a file of under 4 GiB, so the block's size cannot
    // overflow once it is formed in 64 bits.
    const uint64_t blockBytes = uint64_t(header.width) * uint64_t(header.height) * 4;
    auto* pixels = static_cast<uint32_t*>(GlobalAlloc(GMEM_ZEROINIT, SIZE_T(blockBytes)));
    if (!pixels) return false;
    image->pixels = pixels;
    DecodeRows(file + header.dataOffset, *image, header.rowBytes, colorKey);
    return true;
}

}  // namespace

int32_t LoadBmpImage(const char* path, Image* image, int32_t colorKey) {
    StartupSpan span("pictures");
    image->pixels = nullptr;
    uint32_t fileBytes = 0;
    // A file its header rules out is refused before the rest is read.
    BYTE* file = LoadFileWithHead(path, &fileBytes, kHeaderBytes, HeaderAccepts, image);
    if (!file) return 0;
    const bool ok = Decode(file, fileBytes, image, colorKey);
    GlobalFree(file);
    return ok ? 1 : 0;
}

void FreeImage(Image* image) {
    if (!image || !image->pixels) return;
    GlobalFree(image->pixels);
    // An emptied record can be freed again or refilled without harm.
    image->pixels = nullptr;
}
