// Packed directions and normal maps computed from height maps.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include <oglw/image/generated_textures.h>
#include <oglw/headless/headless.h>

namespace {

using Texel = std::array<int, 4>;

// An n x n height map from a function of (column, row). The other three
// bytes of each pixel hold noise: only the red byte is a height.
template <typename F>
std::vector<uint32_t> Heights(int n, F height) {
    std::vector<uint32_t> block;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) block.push_back(0x9A5C3700u * uint32_t(x + 2 * y + 1) | uint32_t(height(x, y)));
    return block;
}

std::vector<Texel> Texels(const uint32_t* block, int n) {
    std::vector<Texel> out;
    for (int i = 0; i < n * n; ++i) {
        uint32_t p = block[i];
        out.push_back({int(p & 0xFF), int(p >> 8 & 0xFF), int(p >> 16 & 0xFF), int(p >> 24)});
    }
    return out;
}

std::vector<Texel> NormalMap(const std::vector<uint32_t>& heights, int n, float bumpZ) {
    uint32_t* block = CreateNormalMap(heights.data(), n, bumpZ);
    if (!block) return {};
    std::vector<Texel> out = Texels(block, n);
    GlobalFree(block);
    return out;
}

// Every row (or every column) of an n x n map repeating one pattern.
std::vector<Texel> Rows(const std::vector<Texel>& row) {
    std::vector<Texel> out;
    for (size_t i = 0; i < row.size(); ++i) out.insert(out.end(), row.begin(), row.end());
    return out;
}
std::vector<Texel> Columns(const std::vector<Texel>& column) {
    std::vector<Texel> out;
    for (const Texel& t : column) out.insert(out.end(), column.size(), t);
    return out;
}

TEST(PackDirection, WritesFourBytesAndLeavesTheVectorMapped) {
    struct Case {
        Vec3 in;
        Texel bytes;
        Vec3 after;
    };
    const Case cases[] = {
        // 0.9f * 255 is 229.49999...: 229 only when scaled in double.
        {{3, 4, 0}, {204, 229, 128, 255}, {0.8f, 0.9f, 0.5f}},
        {{0, 0, 0}, {128, 128, 128, 255}, {0.5f, 0.5f, 0.5f}},
        {{0, 0, 7}, {128, 128, 255, 255}, {0.5f, 0.5f, 1}},
        {{-2, 0, 0}, {0, 128, 128, 255}, {0, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        BYTE out[6] = {1, 1, 1, 1, 0xAB, 0xCD};
        Vec3 v = c.in;
        EXPECT_EQ(PackDirection(&v, out), out + 4);
        EXPECT_EQ((Texel{out[0], out[1], out[2], out[3]}), c.bytes);
        EXPECT_EQ(out[4], 0xAB);
        EXPECT_FLOAT_EQ(v.x, c.after.x);
        EXPECT_FLOAT_EQ(v.y, c.after.y);
        EXPECT_FLOAT_EQ(v.z, c.after.z);
    }
}

TEST(NormalMap, HeightIsTheRedByte) {
    const std::vector<uint32_t> h = Heights(3, [](int x, int y) { return 10 * x + 100 * y; });
    EXPECT_EQ(HeightAt(h.data(), 1, 2, 3), 210.0f);
    EXPECT_EQ(HeightAt(h.data(), 2, 0, 3), 20.0f);
}

TEST(NormalMap, WorkedMaps) {
    const Texel up{128, 128, 255, 255};
    auto stepInX = [](int x, int) { return x >= 2 ? 255 : 0; };
    auto stepInY = [](int, int y) { return y >= 2 ? 255 : 0; };
    struct Case {
        const char* name;
        int n;
        std::vector<uint32_t> heights;
        float bumpZ;
        std::vector<Texel> want;
    };
    const Case cases[] = {
        // Column 0 sees the 255 of column 3 as its left neighbour.
        {"columns 0 0 255 255", 4, Heights(4, stepInX), 1,
         Rows({{251, 128, 158, 255}, {4, 128, 158, 255}, {4, 128, 158, 255}, {251, 128, 158, 255}})},
        {"rows 0 0 255 255", 4, Heights(4, stepInY), 1,
         Columns({{128, 4, 158, 255}, {128, 251, 158, 255}, {128, 251, 158, 255}, {128, 4, 158, 255}})},
        {"columns, bumpZ 2", 4, Heights(4, stepInX), 2,
         Rows({{242, 128, 185, 255}, {13, 128, 185, 255}, {13, 128, 185, 255}, {242, 128, 185, 255}})},
        {"side 1", 1, Heights(1, [](int, int) { return 200; }), 1, {up}},
        // No length to normalise: bumpZ 0 on flat ground points straight up.
        {"constant, bumpZ 0", 2, Heights(2, [](int, int) { return 9; }), 0, Rows({up, up})},
        {"columns, bumpZ 0", 4, Heights(4, stepInX), 0,
         Rows({{255, 128, 128, 255}, {0, 128, 128, 255}, {0, 128, 128, 255}, {255, 128, 128, 255}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NormalMap(c.heights, c.n, c.bumpZ), c.want);
    }
}

// Flat ground at every height gives exactly (128, 128, 255): any rounding
// residue in the gradient would tip 127.5 to 127, the more so the smaller
// bumpZ.
TEST(NormalMap, FlatGroundPointsStraightUp) {
    const std::vector<Texel> up(9, Texel{128, 128, 255, 255});
    for (int h = 0; h < 256; ++h) {
        for (float bumpZ : {1.0f, 1e-6f}) {
            SCOPED_TRACE(testing::Message() << "height " << h << ", bumpZ " << bumpZ);
            ASSERT_EQ(NormalMap(Heights(3, [h](int, int) { return h; }), 3, bumpZ), up);
        }
    }
}

TEST(NormalMap, NoSideNoMap) {
    const uint32_t one = 0;
    EXPECT_EQ(CreateNormalMap(&one, 0, 1), nullptr);
    EXPECT_EQ(CreateNormalMap(&one, -3, 1), nullptr);
    oglw::headless::FailNthCall("GlobalAlloc", 1);
    EXPECT_EQ(CreateNormalMap(&one, 1, 1), nullptr);
    oglw::headless::ClearFaults();
}

}  // namespace
