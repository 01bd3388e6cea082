// BMP decoding and whole-file reading and writing, on files written byte by
// byte, and one picture written by ImageMagick.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bmp_builder.h"
#include <oglw/image/image.h>
#include <oglw/headless/headless.h>
#include "support/live_objects.h"
#include "support/support.h"

namespace {

using oglw::test::BmpPicture;
using oglw::test::BuildBmp;
using oglw::test::Put16;
using oglw::test::Put32;
using Counts = oglw::headless::ObjectCounts;

constexpr uint32_t kMagenta = 0xFF00FF;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kNearMagenta = 0xFE00FF;

class BmpTest : public testing::Test {
protected:
    void SetUp() override { dir_ = oglw::test::TempDir(testing::UnitTest::GetInstance()->current_test_info()->name()); }
    // Whatever a test did, every file it opened is closed again.
    void TearDown() override {
        FreeImage(&image_);
        EXPECT_EQ(oglw::headless::LiveObjects(), Counts{});
    }

    std::string Path(const char* name) const { return dir_ + "/" + name; }

    // Writes the bytes to a file and decodes it into image_.
    int32_t Load(const std::vector<uint8_t>& bytes, int32_t key = -1) {
        FreeImage(&image_);
        std::string path = Path("picture.bmp");
        oglw::test::WriteFileBytes(path, bytes);
        image_.pixels = reinterpret_cast<uint32_t*>(0x1);  // must be replaced, never used
        return LoadBmpImage(path.c_str(), &image_, key);
    }

    std::vector<uint32_t> Pixels() const {
        if (!image_.pixels) return {};
        return {image_.pixels, image_.pixels + size_t(image_.width) * size_t(image_.height)};
    }

    std::string dir_;
    Image image_{};
};

std::vector<uint32_t> Opaque(const std::vector<uint32_t>& colors) {
    std::vector<uint32_t> out;
    for (uint32_t c : colors) out.push_back(c | 0xFF000000u);
    return out;
}

// Distinct colours, different in all three bytes, so a skipped or misread
// byte anywhere shows.
std::vector<uint32_t> Ramp(size_t count) {
    std::vector<uint32_t> colors;
    for (size_t i = 0; i < count; ++i) colors.push_back(uint32_t(0x102030 + 0x0B0705 * i));
    return colors;
}

// Widths 1 to 4 need 1, 2, 3 and 0 filler bytes a row; the filler is 0xEE,
// so reading it as a pixel would show. Word r * width + c is pixel c of file
// row r: the first word is the bottom-left pixel of a bottom-up picture.
TEST_F(BmpTest, TwentyFourBitRowsSkipTheirFillerAndKeepFileOrder) {
    for (int32_t width = 1; width <= 5; ++width) {
        SCOPED_TRACE(width);
        const int32_t height = 3;
        BmpPicture picture{width, height, 24, Ramp(size_t(width * height))};
        std::vector<uint8_t> bytes = BuildBmp(picture);
        const size_t filler = (4 - (size_t(width) * 3) % 4) % 4;
        ASSERT_EQ(bytes.size(), 54 + size_t(height) * (size_t(width) * 3 + filler));
        ASSERT_EQ(Load(bytes), 1);
        EXPECT_EQ(image_.width, width);
        EXPECT_EQ(image_.height, height);
        EXPECT_EQ(image_.bitsPerPixel, 24);
        EXPECT_EQ(Pixels(), Opaque(picture.colors));
    }
}

TEST_F(BmpTest, ThirtyTwoBitIgnoresTheFourthByte) {
    for (uint8_t fourth : {uint8_t(0x00), uint8_t(0x7F)}) {
        SCOPED_TRACE(int(fourth));
        BmpPicture picture{3, 2, 32, {kBlack, kWhite, kRed, 0x123456, kNearMagenta, 0x00FF00}, fourth};
        ASSERT_EQ(Load(BuildBmp(picture)), 1);
        EXPECT_EQ(image_.bitsPerPixel, 32);
        EXPECT_EQ(Pixels(), Opaque(picture.colors));
    }
}

TEST_F(BmpTest, ColorKey) {
    const std::vector<uint32_t> colors{kMagenta, kWhite, kBlack, kRed, kNearMagenta, kMagenta};
    constexpr uint32_t W = kWhite | 0xFF000000u, B = kBlack | 0xFF000000u, R = kRed | 0xFF000000u,
                       N = kNearMagenta | 0xFF000000u, M = kMagenta | 0xFF000000u;
    struct Case {
        int32_t key;
        std::vector<uint32_t> want;
    };
    const Case cases[] = {
        {int32_t(kMagenta), {0, W, B, R, N, 0}},
        // A negative key names no colour, although its low bits are white's.
        {-1, {M, W, B, R, N, M}},
        {INT32_MIN, {M, W, B, R, N, M}},
        // The top byte of a non-negative key is ignored.
        {0x12FF00FF, {0, W, B, R, N, 0}},
        {0, {M, W, 0, R, N, M}},
        {int32_t(kWhite), {M, 0, B, R, N, M}},
    };
    for (uint16_t bits : {uint16_t(24), uint16_t(32)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << bits << " bits, key " << std::hex << c.key);
            ASSERT_EQ(Load(BuildBmp({3, 2, bits, colors}), c.key), 1);
            EXPECT_EQ(Pixels(), c.want);
        }
    }
}

// Sound pixel rows behind a header the decoder refuses, or a file too short
// for what its header says: 0, no picture, nothing read out of bounds.
TEST_F(BmpTest, RefusedFiles) {
    struct Case {
        const char* name;
        void (*damage)(std::vector<uint8_t>&);
    };
    const Case cases[] = {
        {"signature", [](std::vector<uint8_t>& b) { b[1] = 'N'; }},
        {"size field 0", [](std::vector<uint8_t>& b) { Put32(b, 2, 0); }},
        {"size field one too big", [](std::vector<uint8_t>& b) { Put32(b, 2, uint32_t(b.size() + 1)); }},
        {"size field one too small", [](std::vector<uint8_t>& b) { Put32(b, 2, uint32_t(b.size() - 1)); }},
        {"width 0", [](std::vector<uint8_t>& b) { Put32(b, 18, 0); }},
        {"width -2", [](std::vector<uint8_t>& b) { Put32(b, 18, uint32_t(-2)); }},
        {"height 0", [](std::vector<uint8_t>& b) { Put32(b, 22, 0); }},
        {"height -2 (top-down)", [](std::vector<uint8_t>& b) { Put32(b, 22, uint32_t(-2)); }},
        {"1 bit", [](std::vector<uint8_t>& b) { Put16(b, 28, 1); }},
        {"4 bits", [](std::vector<uint8_t>& b) { Put16(b, 28, 4); }},
        {"8 bits", [](std::vector<uint8_t>& b) { Put16(b, 28, 8); }},
        {"16 bits", [](std::vector<uint8_t>& b) { Put16(b, 28, 16); }},
        {"0 bits", [](std::vector<uint8_t>& b) { Put16(b, 28, 0); }},
        // Truncations: the size field always matches, so only the bounds
        // checks stand between the decoder and the bytes past the end.
        {"29 bytes", [](std::vector<uint8_t>& b) { b.resize(29), Put32(b, 2, 29); }},
        {"header only", [](std::vector<uint8_t>& b) { b.resize(54), Put32(b, 2, 54); }},
        {"last row's filler missing",
         [](std::vector<uint8_t>& b) { b.resize(b.size() - 1), Put32(b, 2, uint32_t(b.size())); }},
        {"one more row than stored", [](std::vector<uint8_t>& b) { Put32(b, 22, 3); }},
        {"data offset past the end", [](std::vector<uint8_t>& b) { Put32(b, 10, uint32_t(b.size() + 8)); }},
        {"data offset near 4 GiB", [](std::vector<uint8_t>& b) { Put32(b, 10, 0xFFFFFFF0u); }},
        {"data offset shifts the rows out", [](std::vector<uint8_t>& b) { Put32(b, 10, 58); }},
        {"huge width", [](std::vector<uint8_t>& b) { Put32(b, 18, 0x7FFFFFFF); }},
        // 0x10000 x 0x10000 x 4 is 2^34: 0 in 32-bit arithmetic.
        {"block size wraps in 32 bits", [](std::vector<uint8_t>& b) { Put32(b, 18, 0x10000), Put32(b, 22, 0x10000); }},
        {"huge height", [](std::vector<uint8_t>& b) { Put32(b, 22, 0x7FFFFFFF); }},
    };
    const std::vector<uint32_t> colors = Ramp(6);
    for (uint16_t bits : {uint16_t(24), uint16_t(32)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << bits << " bits: " << c.name);
            // Width 3 gives 24-bit rows of 9 bytes and 3 filler bytes.
            std::vector<uint8_t> bytes = BuildBmp({3, 2, bits, colors});
            ASSERT_EQ(Load(bytes), 1) << "undamaged file";
            c.damage(bytes);
            EXPECT_EQ(Load(bytes), 0);
            EXPECT_EQ(image_.pixels, nullptr);
        }
    }
}

// Bytes this process has read from files so far, by the kernel's count.
uint64_t BytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

// A file of just under 4 GiB (sparse: it costs no disk) whose header already
// rules it out is refused after its header alone: neither read whole nor
// held in memory.
TEST_F(BmpTest, AHugeFileItsHeaderRulesOutIsRefusedBeforeTheRestIsRead) {
    ASSERT_GT(BytesReadSoFar(), 0u) << "the kernel's count of bytes read is not to be had";
    constexpr off_t kLength = 0xFFFFFF00;
    struct Case {
        const char* name;
        void (*head)(std::vector<uint8_t>&);
    } cases[] = {
        {"no signature", [](std::vector<uint8_t>&) {}},
        {"a size field that is not the file's", [](std::vector<uint8_t>& b) { b[0] = 'B', b[1] = 'M', Put32(b, 2, 1000); }},
        {"16 bits, the size right",
         [](std::vector<uint8_t>& b) {
             b[0] = 'B', b[1] = 'M', Put32(b, 2, uint32_t(kLength)), Put32(b, 18, 4), Put32(b, 22, 4), Put16(b, 28, 16);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path("huge.bmp");
        std::vector<uint8_t> head(54, 0);
        c.head(head);
        oglw::test::WriteFileBytes(path, head);
        ASSERT_EQ(truncate(path.c_str(), kLength), 0);
        const uint64_t before = BytesReadSoFar();
        EXPECT_EQ(LoadBmpImage(path.c_str(), &image_, -1), 0);
        EXPECT_EQ(image_.pixels, nullptr);
        EXPECT_LT(BytesReadSoFar() - before, 4096u);
        std::remove(path.c_str());
    }
}

TEST_F(BmpTest, MissingAndEmptyFilesAreRefused) {
    EXPECT_EQ(LoadBmpImage(Path("absent.bmp").c_str(), &image_, -1), 0);
    EXPECT_EQ(image_.pixels, nullptr);
    EXPECT_EQ(Load({}), 0);
    EXPECT_EQ(image_.pixels, nullptr);
}

// The compression field is not examined: with 24 or 32 bits the rows are
// decoded as if uncompressed.
TEST_F(BmpTest, CompressionFieldIsIgnored) {
    for (uint16_t bits : {uint16_t(24), uint16_t(32)}) {
        for (uint32_t compression : {1u, 3u}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, compression " << compression);
            BmpPicture picture{2, 2, bits, {kRed, kWhite, kBlack, 0x345678}};
            std::vector<uint8_t> bytes = BuildBmp(picture);
            Put32(bytes, 30, compression);
            ASSERT_EQ(Load(bytes), 1);
            EXPECT_EQ(Pixels(), Opaque(picture.colors));
        }
    }
}

// Rows start at the header's data offset, wherever that is.
TEST_F(BmpTest, RowsStartAtTheDataOffset) {
    BmpPicture picture{2, 1, 24, {kRed, 0x345678}};
    std::vector<uint8_t> bytes = BuildBmp(picture);
    bytes.insert(bytes.begin() + 54, {0xAA, 0xBB, 0xCC, 0xDD});  // a colour table, say
    Put32(bytes, 10, 58);
    Put32(bytes, 2, uint32_t(bytes.size()));
    ASSERT_EQ(Load(bytes), 1);
    EXPECT_EQ(Pixels(), Opaque(picture.colors));
}

TEST_F(BmpTest, FreeImageSkipsEmptyRecordsAndEmptiesTheRecord) {
    FreeImage(nullptr);
    Image empty{};
    FreeImage(&empty);
    ASSERT_EQ(Load(BuildBmp({1, 1, 24, {kRed}})), 1);
    FreeImage(&image_);
    EXPECT_EQ(image_.pixels, nullptr);
    FreeImage(&image_);  // a second release of the same record is harmless
}

// The guide's way to make a picture the loader takes: ImageMagick's convert
// from a PNG, with its transparent pixels put on magenta (the usual colour
// key), forced to 24-bit colour even when the picture is grey or has few
// colours (where it would write a palette), in the classic BMP3 form. Each
// PNG is made by convert itself from a PPM, PGM or PAM written here (top row
// first); the loader gives it back bottom row first, pixel for pixel.
TEST_F(BmpTest, ThePngToBmpCommandOfTheGuideGivesWhatTheLoaderTakes) {
    ASSERT_EQ(std::system("command -v convert >/dev/null 2>&1"), 0)
        << "ImageMagick's convert is not installed (scripts/test installs it)";
    const int width = 5, height = 3;  // 15-byte rows: one filler byte each
    const size_t count = size_t(width * height);
    struct Case {
        const char* name;
        const char* head;  // the netpbm header but its size
        int channels;      // bytes per pixel in the netpbm file
        std::vector<uint32_t> topDown;  // 0xAABBGGRR
    };
    // Two greys or two colours alone, convert would write 8 or 4 bits a
    // pixel (compressed, for the grey one) without -type TrueColor.
    std::vector<uint32_t> colours = Ramp(count), greys(count), twoColours(count), withHoles = Ramp(count);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t g = i % 3 ? 0x40u : 0xC0u;
        greys[i] = g | g << 8 | g << 16 | 0xFF000000u;
        twoColours[i] = i % 2 ? 0xFF0000FFu : 0xFFFF0000u;  // red and blue
        colours[i] |= 0xFF000000u;
        withHoles[i] |= 0xFF000000u;
    }
    withHoles[1] = withHoles[7] = 0x00000000u;  // transparent
    const Case cases[] = {
        {"colour", "P6", 3, colours},
        {"two greys", "P5", 1, greys},
        {"two colours", "P6", 3, twoColours},
        {"transparent", "P7", 4, withHoles},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string head = std::string(c.head) + "\n";
        if (c.channels == 4)
            head += "WIDTH " + std::to_string(width) + "\nHEIGHT " + std::to_string(height) +
                    "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
        else
            head += std::to_string(width) + " " + std::to_string(height) + "\n255\n";
        std::vector<uint8_t> netpbm(head.begin(), head.end());
        for (uint32_t p : c.topDown)
            for (int k = 0; k < c.channels; ++k) netpbm.push_back(uint8_t(p >> (c.channels == 1 ? 0 : 8 * k)));
        const std::string source = Path("source.pam"), png = Path("picture.png"), bmp = Path("picture.bmp");
        oglw::test::WriteFileBytes(source, netpbm);
        const std::string toPng = "convert '" + source + "' 'PNG:" + png + "'";
        ASSERT_EQ(std::system(toPng.c_str()), 0) << toPng;
        const std::string toBmp =
            "convert '" + png + "' -background magenta -alpha remove -type TrueColor 'BMP3:" + bmp + "'";
        ASSERT_EQ(std::system(toBmp.c_str()), 0) << toBmp;

        ASSERT_EQ(LoadBmpImage(bmp.c_str(), &image_, -1), 1);
        ASSERT_EQ(image_.width, width);
        ASSERT_EQ(image_.height, height);
        EXPECT_EQ(image_.bitsPerPixel, 24);
        std::vector<uint32_t> bottomUp;
        for (int r = height - 1; r >= 0; --r)
            for (int col = 0; col < width; ++col) {
                const uint32_t p = c.topDown[size_t(r * width + col)];
                bottomUp.push_back(p >> 24 == 0 ? (kMagenta | 0xFF000000u) : p);
            }
        EXPECT_EQ(Pixels(), bottomUp);
        FreeImage(&image_);
        // Keyed on magenta, the transparent pixels are transparent again.
        if (c.channels == 4) {
            ASSERT_EQ(LoadBmpImage(bmp.c_str(), &image_, (int32_t)kMagenta), 1);
            EXPECT_EQ(image_.pixels[size_t((height - 1) * width + 1)], 0u);
            FreeImage(&image_);
        }
    }
}

class FileTest : public BmpTest {};

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(FileTest, LoadFileEndsTheContentsWithAZeroByte) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {{"empty", {}}, {"three bytes", {0xFF, 0x01, 0x80}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path("data.bin");
        oglw::test::WriteFileBytes(path, c.bytes);
        uint32_t count = 99;
        BYTE* block = LoadFile(path.c_str(), &count);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(count, c.bytes.size());
        EXPECT_EQ(std::vector<uint8_t>(block, block + count), c.bytes);
        EXPECT_EQ(block[count], 0);
        GlobalFree(block);
    }
    uint32_t count = 0;
    EXPECT_EQ(LoadFile(Path("absent.bin").c_str(), &count), nullptr);
}

TEST_F(FileTest, SaveFileReplacesAnExistingFile) {
    const std::string path = Path("out.bin");
    oglw::test::WriteFileBytes(path, std::vector<uint8_t>(100, 0x55));
    const uint8_t data[] = {1, 2, 3, 0, 5};
    EXPECT_EQ(SaveFile(path.c_str(), data, sizeof data), sizeof data);
    EXPECT_EQ(ReadAll(path), std::vector<uint8_t>(std::begin(data), std::end(data)));
    EXPECT_EQ(SaveFile(path.c_str(), data, 0), 0u);
    EXPECT_TRUE(ReadAll(path).empty());
}

TEST_F(FileTest, SaveFileFailsWhereNoFileCanBeMade) {
    const uint8_t data[] = {1, 2, 3};
    EXPECT_EQ(SaveFile(Path("missing/dir/out.bin").c_str(), data, sizeof data), 0u);
    EXPECT_EQ(SaveFile(dir_.c_str(), data, sizeof data), 0u);  // a directory is no file
}

// A failing platform call at each step: a clear failure result, the file
// closed, and the blocks made before it released (the sanitizer build's leak
// check sees a block that is not).
TEST_F(FileTest, FailingPlatformCalls) {
    const std::string path = Path("picture.bmp");
    oglw::test::WriteFileBytes(path, BuildBmp({2, 2, 24, Ramp(4)}));
    struct Case {
        const char* call;
        int nth;
    };
    const Case cases[] = {{"CreateFileA", 1},
                          {"GetFileSize", 1},
                          {"GlobalAlloc", 1},
                          {"ReadFile", 1},
                          // the pixel block, after the file's block
                          {"GlobalAlloc", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.call << " #" << c.nth);
        oglw::headless::FailNthCall(c.call, c.nth);
        Image image{};
        EXPECT_EQ(LoadBmpImage(path.c_str(), &image, -1), 0);
        EXPECT_EQ(image.pixels, nullptr);
        EXPECT_EQ(oglw::headless::LiveObjects(), Counts{});
        oglw::headless::ClearFaults();
        if (c.nth != 1) continue;
        oglw::headless::FailNthCall(c.call, c.nth);
        uint32_t count = 0;
        EXPECT_EQ(LoadFile(path.c_str(), &count), nullptr);
        EXPECT_EQ(oglw::headless::LiveObjects(), Counts{});
        oglw::headless::ClearFaults();
    }
    const uint8_t data[] = {7, 8, 9};
    oglw::headless::FailNthCall("CreateFileA", 1);
    EXPECT_EQ(SaveFile(Path("out.bin").c_str(), data, sizeof data), 0u);
    oglw::headless::FailNthCall("WriteFile", 1);
    EXPECT_EQ(SaveFile(Path("out.bin").c_str(), data, sizeof data), 0u) << "a failed write reports 0 bytes";
    EXPECT_EQ(oglw::headless::LiveObjects(), Counts{}) << "the file a failed write made is closed";
    oglw::headless::ClearFaults();
    // The same file loads once nothing fails.
    Image image{};
    EXPECT_EQ(LoadBmpImage(path.c_str(), &image, -1), 1);
    FreeImage(&image);
}

}  // namespace
