// Sprites built from pictures in memory: their textures read back with
// glGetTexImage, their masks, their instances drawn into a headless frame.
#include <gtest/gtest.h>

#include <vector>

#include <oglw/headless/headless.h>
#include "gl_frame.h"
#include "gl_test.h"
#include "picture.h"
#include <oglw/sprite/sprite.h>
#include "support/gl_fault.h"

namespace {

using oglw::test::TestPicture;

constexpr uint32_t kMagenta = 0xFF00FF;
constexpr uint32_t kBackground = 0x203040;

uint32_t Keyed(uint32_t pixel, uint32_t key) {
    return (pixel & 0xFFFFFF) == (key & 0xFFFFFF) ? 0u : pixel | 0xFF000000u;
}

// The 100 x 40 picture: coded colours, with a magenta column and a magenta
// top-left corner.
uint32_t Picture100x40(int c, int r) {
    if (c == 50 || (c < 3 && r < 2)) return 0x00FF00FFu;
    return oglw::test::CodedPixel(c, r);
}

Sprite WholePicture(const TestPicture& picture, int32_t textureSize, uint32_t key) {
    Sprite s{};
    s.imageWidth = picture.image()->width;
    s.imageHeight = picture.image()->height;
    s.width = s.imageWidth;
    s.height = s.imageHeight;
    s.pixels = picture.block();
    s.textureSize = textureSize;
    s.colorKey = key;
    return s;
}

class SpriteGl : public oglw::test::SpriteGlTest {
protected:
    void TearDown() override {
        FreeSprite(&sprite_);
        SpriteGlTest::TearDown();
    }
    Sprite sprite_{};
};

TEST_F(SpriteGl, PictureLiesInTheTopRowsOfItsTexture) {
    const TestPicture picture(100, 40, Picture100x40);
    sprite_ = WholePicture(picture, 128, kMagenta);
    ASSERT_EQ(CreateSprite(&sprite_), 1);
    ASSERT_NE(sprite_.texture, 0u);
    EXPECT_EQ(sprite_.textureBuffer, nullptr);

    const std::vector<uint32_t> texels = oglw::test::TextureTexels(sprite_.texture, 128);
    for (int t = 0; t < 128; ++t) {
        for (int c = 0; c < 128; ++c) {
            // Texture row 88 + k holds block row k, the picture's row 39 - k.
            const uint32_t expected = t >= 88 && c < 100 ? Keyed(picture.At(c, 127 - t), kMagenta) : 0u;
            ASSERT_EQ(texels[size_t(t) * 128 + size_t(c)], expected) << "texel row " << t << ", column " << c;
        }
    }
    for (int r = 0; r < 40; ++r) {
        for (int c = 0; c < 100; ++c) {
            const uint8_t expected = (picture.At(c, r) & 0xFFFFFF) == kMagenta ? 0 : 1;
            ASSERT_EQ(sprite_.mask[r * 100 + c], expected) << "mask row " << r << ", column " << c;
        }
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(SpriteGl, InstanceShowsThePicturesTopLeftPixelAtItsPosition) {
    const TestPicture picture(100, 40, Picture100x40);
    sprite_ = WholePicture(picture, 128, kMagenta);
    ASSERT_EQ(CreateSprite(&sprite_), 1);
    SpriteInstance instance{};
    InitSpriteInstance(&instance, &sprite_);
    EXPECT_EQ(instance.sprite, &sprite_);
    EXPECT_EQ(instance.x, 0);
    EXPECT_EQ(instance.y, 0);
    SetSpriteInstancePosition(&instance, 50, 30);

    oglw::test::ClearScreen(kBackground);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor3f(1.0f, 1.0f, 1.0f);
    BeginOverlay2D(800.0f, 600.0f);
    DrawSpriteInstance(&instance);
    EndOverlay2D();
    glDisable(GL_BLEND);
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // The whole quad: the picture where it is opaque, the background elsewhere.
    for (int r = 0; r < 129; ++r) {
        const std::vector<uint32_t> row = oglw::test::ScreenRow(50, 30 + r, 129);
        for (int c = 0; c < 129; ++c) {
            const uint32_t texel = r < 40 && c < 100 ? Keyed(picture.At(c, r), kMagenta) : 0u;
            const uint32_t expected = texel != 0 ? texel & 0xFFFFFF : kBackground;
            ASSERT_EQ(row[size_t(c)], expected) << "quad pixel " << c << ", " << r;
        }
    }
    EXPECT_EQ(oglw::test::ScreenPixel(53, 30), picture.At(3, 0) & 0xFFFFFF);
}

// Where two instances overlap, the one drawn later shows, whichever it is;
// each shows alone where it does not overlap.
TEST_F(SpriteGl, WhereTwoOverlapTheOneDrawnLaterIsOnTop) {
    constexpr uint32_t kFirst = 0xC01020, kSecond = 0x2080E0;
    const TestPicture first(16, 16, [](int, int) { return kFirst; });
    const TestPicture second(16, 16, [](int, int) { return kSecond; });
    Sprite other{};
    sprite_ = WholePicture(first, 16, kMagenta);
    other = WholePicture(second, 16, kMagenta);
    ASSERT_EQ(CreateSprite(&sprite_), 1);
    ASSERT_EQ(CreateSprite(&other), 1);
    SpriteInstance a{&sprite_, 10, 10}, b{&other, 18, 18};
    for (bool aFirst : {true, false}) {
        SCOPED_TRACE(aFirst ? "first, then second" : "second, then first");
        oglw::test::ClearScreen(kBackground);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor3f(1.0f, 1.0f, 1.0f);
        BeginOverlay2D(800.0f, 600.0f);
        DrawSpriteInstance(aFirst ? &a : &b);
        DrawSpriteInstance(aFirst ? &b : &a);
        EndOverlay2D();
        glDisable(GL_BLEND);
        EXPECT_EQ(oglw::test::ScreenPixel(22, 22), aFirst ? kSecond : kFirst);
        EXPECT_EQ(oglw::test::ScreenPixel(12, 12), kFirst);
        EXPECT_EQ(oglw::test::ScreenPixel(30, 30), kSecond);
    }
    FreeSprite(&other);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(SpriteGl, KeyedAndAlreadyTransparentPixels) {
    const std::vector<uint32_t> source = {
        0x00FF00FFu,  // magenta with alpha 0
        0x12FF00FFu,  // magenta with another alpha
        0xFFFE00FFu,  // magenta but for one channel
        0x00000000u,  // what a colour-keyed load leaves
        0x7F00FF00u,  // green, alpha 0x7F
        0xFFFFFFFFu,
    };
    const TestPicture picture(6, 1, [&](int c, int) { return source[size_t(c)]; });
    const struct {
        uint32_t key;
        std::vector<uint32_t> texels;
    } cases[] = {
        {kMagenta, {0, 0, 0xFFFE00FF, 0xFF000000, 0xFF00FF00, 0xFFFFFFFF}},
        {0x12FF00FF, {0, 0, 0xFFFE00FF, 0xFF000000, 0xFF00FF00, 0xFFFFFFFF}},  // the key's top byte plays no part
        {0x000000, {0xFFFF00FF, 0xFFFF00FF, 0xFFFE00FF, 0, 0xFF00FF00, 0xFFFFFFFF}},
        {0xFFFFFF, {0xFFFF00FF, 0xFFFF00FF, 0xFFFE00FF, 0xFF000000, 0xFF00FF00, 0}},
    };
    for (const auto& k : cases) {
        Sprite s = WholePicture(picture, 8, k.key);
        ASSERT_EQ(CreateSprite(&s), 1);
        const std::vector<uint32_t> texels = oglw::test::TextureTexels(s.texture, 8);
        for (int c = 0; c < 8; ++c) {
            const uint32_t expected = c < 6 ? k.texels[size_t(c)] : 0u;
            EXPECT_EQ(texels[7 * 8 + size_t(c)], expected) << "key " << std::hex << k.key << ", column " << c;
            if (c < 6) {
                EXPECT_EQ(s.mask[c], expected != 0 ? 1 : 0) << "key " << std::hex << k.key << ", column " << c;
            }
        }
        FreeSprite(&s);
    }
}

TEST_F(SpriteGl, RegionsThatFillTheTextureOrLieInsideThePicture) {
    const TestPicture picture(10, 8);
    const struct {
        const char* name;
        int32_t x, y, width, height, textureSize;
    } cases[] = {
        {"full size", 0, 0, 8, 8, 8},
        {"inside", 3, 2, 4, 3, 4},
        {"top-right corner", 6, 0, 4, 4, 4},
        {"bottom-left corner", 0, 4, 4, 4, 4},
        {"whole width, texture larger", 0, 0, 10, 8, 16},
        {"one pixel", 9, 7, 1, 1, 1},
    };
    for (const auto& k : cases) {
        Sprite s{};
        s.imageWidth = 10;
        s.imageHeight = 8;
        s.width = k.width;
        s.height = k.height;
        s.pixels = picture.block();
        s.pixelOffset = k.x - int64_t(k.y) * 10;
        s.textureSize = k.textureSize;
        s.colorKey = kMagenta;
        ASSERT_EQ(CreateSprite(&s), 1) << k.name;
        const std::vector<uint32_t> texels = oglw::test::TextureTexels(s.texture, k.textureSize);
        const int top = k.textureSize - k.height;  // texture row of the region's bottom row
        for (int t = 0; t < k.textureSize; ++t) {
            for (int c = 0; c < k.textureSize; ++c) {
                const bool inRegion = t >= top && c < k.width;
                const uint32_t expected = inRegion ? picture.At(k.x + c, k.y + k.textureSize - 1 - t) : 0u;
                ASSERT_EQ(texels[size_t(t) * size_t(k.textureSize) + size_t(c)], expected)
                    << k.name << ": texel row " << t << ", column " << c;
            }
        }
        EXPECT_EQ(s.mask[0], 1) << k.name;
        FreeSprite(&s);
        EXPECT_EQ(s.mask, nullptr);
        EXPECT_EQ(s.texture, 0u);
    }
}

TEST_F(SpriteGl, RefusedRegionsAllocateNothing) {
    const TestPicture picture(10, 8);
    const struct {
        const char* name;
        int32_t imageWidth, imageHeight, width, height, textureSize;
        int64_t offset;
        bool noPixels;
    } cases[] = {
        {"width 0", 10, 8, 0, 4, 16, 0, false},
        {"height 0", 10, 8, 4, 0, 16, 0, false},
        {"negative width", 10, 8, -4, 4, 16, 0, false},
        {"wider than the texture", 10, 8, 9, 4, 8, 0, false},
        {"taller than the texture", 10, 8, 4, 9, 8, 0, false},
        {"texture size 0", 10, 8, 1, 1, 0, 0, false},
        {"negative texture size", 10, 8, 1, 1, -8, 0, false},
        {"wider than the picture", 10, 8, 11, 8, 16, 0, false},
        {"taller than the picture", 10, 8, 10, 9, 16, 0, false},
        {"past the right edge", 10, 8, 4, 4, 16, 7, false},
        {"above the top", 10, 8, 4, 4, 16, 10, false},
        {"below the bottom", 10, 8, 4, 4, 16, -50, false},
        {"before the block", 10, 8, 4, 8, 16, -1, false},
        {"picture of width 0", 0, 8, 1, 1, 16, 0, false},
        {"picture of height 0", 10, 0, 1, 1, 16, 0, false},
        {"no pixels", 10, 8, 4, 4, 16, 0, true},
        {"texture too large to allocate", 10, 8, 4, 4, 0x7FFFFFFF, 0, false},
    };
    oglw::headless::StartCallLog();
    for (const auto& k : cases) {
        Sprite s{};
        s.imageWidth = k.imageWidth;
        s.imageHeight = k.imageHeight;
        s.width = k.width;
        s.height = k.height;
        s.pixels = k.noPixels ? nullptr : picture.block();
        s.pixelOffset = k.offset;
        s.textureSize = k.textureSize;
        oglw::headless::StartCallLog();
        EXPECT_EQ(CreateSprite(&s), 0) << k.name;
        EXPECT_EQ(s.mask, nullptr) << k.name;
        EXPECT_EQ(s.textureBuffer, nullptr) << k.name;
        EXPECT_EQ(s.texture, 0u) << k.name;
        EXPECT_TRUE(oglw::headless::CallLog().empty()) << k.name << ": " << oglw::headless::CallLog().front();
    }
    oglw::headless::StopCallLog();
    EXPECT_TRUE(oglw::test::GeneratedTextures().empty());
}

TEST_F(SpriteGl, FailuresReleaseWhatTheyMade) {
    const TestPicture picture(4, 4);
    // Texture buffer: nothing is made.
    sprite_ = WholePicture(picture, 4, kMagenta);
    oglw::headless::FailNthCall("GlobalAlloc", 1);
    EXPECT_EQ(CreateSprite(&sprite_), 0);
    EXPECT_EQ(sprite_.mask, nullptr);
    EXPECT_EQ(sprite_.textureBuffer, nullptr);
    // Mask: the texture buffer goes again (the leak checker sees it).
    oglw::headless::FailNthCall("GlobalAlloc", 2);
    EXPECT_EQ(CreateSprite(&sprite_), 0);
    EXPECT_EQ(sprite_.mask, nullptr);
    EXPECT_EQ(sprite_.textureBuffer, nullptr);
    EXPECT_TRUE(oglw::test::GeneratedTextures().empty());
    // No texture name: the mask stays for FreeSprite.
    oglw::test::FailNthGenTextures(1);
    EXPECT_EQ(CreateSprite(&sprite_), 0);
    EXPECT_EQ(sprite_.texture, 0u);
    ASSERT_NE(sprite_.mask, nullptr);
    EXPECT_EQ(sprite_.mask[0], 1);
    FreeSprite(&sprite_);
    EXPECT_EQ(sprite_.mask, nullptr);
}

TEST_F(SpriteGl, FreeSpriteSkipsWhatWasNeverMade) {
    Sprite never{};
    FreeSprite(&never);
    FreeSprite(nullptr);
    const TestPicture picture(4, 4);
    sprite_ = WholePicture(picture, 4, kMagenta);
    ASSERT_EQ(CreateSprite(&sprite_), 1);
    const GLuint texture = sprite_.texture;
    EXPECT_TRUE(glIsTexture(texture));
    FreeSprite(&sprite_);
    EXPECT_FALSE(glIsTexture(texture));
    FreeSprite(&sprite_);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
