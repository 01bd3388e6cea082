// Sprite sheets cut into frames and animated sprite sets built, drawn and
// released on a headless context.
#include <gtest/gtest.h>

#include <vector>

#include <oglw/headless/headless.h>
#include "gl_frame.h"
#include "gl_test.h"
#include "picture.h"
#include <oglw/sprite/animation.h>
#include "support/gl_fault.h"

namespace {

using oglw::test::GeneratedTextures;
using oglw::test::TestPicture;

constexpr uint32_t kMagenta = 0xFF00FF;

class AnimationGl : public oglw::test::SpriteGlTest {
protected:
    static int LiveTextures() {
        int live = 0;
        for (GLuint name : GeneratedTextures()) live += glIsTexture(name) ? 1 : 0;
        return live;
    }
};

TEST_F(AnimationGl, FrameIsTakenFromThePicturesTopRows) {
    const TestPicture picture(64, 32);
    const SheetFrameRect rects[] = {{10, 0, 8, 8}, {0, 24, 64, 8}};
    const SpriteSheet sheet{2, 64, kMagenta, rects};
    Sprite frames[2]{};
    ASSERT_NE(CutSpriteSheet(&sheet, frames, picture.image()), 0);

    // Columns 10 to 17 of stored rows 24 to 31 of the block.
    const std::vector<uint32_t> texels = oglw::test::TextureTexels(frames[0].texture, 64);
    for (int t = 56; t < 64; ++t)
        for (int c = 0; c < 8; ++c)
            ASSERT_EQ(texels[size_t(t) * 64 + size_t(c)], picture.block()[size_t(24 + t - 56) * 64 + size_t(10 + c)])
                << "texel row " << t << ", column " << c;
    EXPECT_EQ(texels[55 * 64], 0u);
    EXPECT_EQ(texels[63 * 64 + 8], 0u);
    EXPECT_EQ(frames[0].imageWidth, 64);
    EXPECT_EQ(frames[0].imageHeight, 32);
    EXPECT_EQ(frames[0].textureSize, 64);
    EXPECT_EQ(frames[0].colorKey, kMagenta);

    // The bottom strip: stored rows 0 to 7.
    const std::vector<uint32_t> strip = oglw::test::TextureTexels(frames[1].texture, 64);
    EXPECT_EQ(strip[56 * 64], picture.block()[0]);
    EXPECT_EQ(strip[63 * 64 + 63], picture.block()[7 * 64 + 63]);
    EXPECT_EQ(frames[1].mask[0], 1);
    FreeSheetSprites(&sheet, frames);
    EXPECT_EQ(LiveTextures(), 0);
}

TEST_F(AnimationGl, CutStopsAtAFrameOutsideThePicture) {
    const TestPicture picture(64, 32);
    const struct {
        const char* name;
        SheetFrameRect rect;
    } cases[] = {
        {"left of the picture", {-1, 0, 8, 8}},     {"above the picture", {0, -1, 8, 8}},
        {"past the right edge", {57, 0, 8, 8}},     {"past the bottom", {0, 25, 8, 8}},
        {"wraps into the next row", {60, 4, 8, 1}}, {"empty", {4, 4, 0, 8}},
        {"larger than the texture", {0, 0, 33, 8}},
    };
    for (const auto& k : cases) {
        oglw::test::ClearGlFaults();
        const SheetFrameRect rects[] = {{0, 0, 8, 8}, k.rect, {8, 0, 8, 8}};
        const SpriteSheet sheet{3, 32, kMagenta, rects};
        Sprite frames[3]{};
        EXPECT_EQ(CutSpriteSheet(&sheet, frames, picture.image()), 0) << k.name;
        EXPECT_NE(frames[0].texture, 0u) << k.name;
        EXPECT_EQ(frames[1].texture, 0u) << k.name;
        EXPECT_EQ(frames[1].mask, nullptr) << k.name;
        EXPECT_EQ(frames[2].width, 0) << k.name << ": later frames are untouched";
        EXPECT_EQ(GeneratedTextures().size(), 1u) << k.name;
        FreeSheetSprites(&sheet, frames);
        EXPECT_EQ(LiveTextures(), 0) << k.name;
    }
}

TEST_F(AnimationGl, SheetWithoutFramesCutsNothing) {
    const TestPicture picture(8, 8);
    const SpriteSheet sheet{0, 8, kMagenta, nullptr};
    EXPECT_EQ(CutSpriteSheet(&sheet, nullptr, picture.image()), 0);
    FreeSheetSprites(&sheet, nullptr);
}

// Two animations: one of two frames, one of four cut from a 64 x 16 strip.
class SetBuild : public AnimationGl {
protected:
    void SetUp() override {
        AnimationGl::SetUp();
        for (int i = 0; i < 4; ++i) rects_[i] = {i * 16, 0, 16, 16};
        first_ = {2, 16, kMagenta, rects_};
        second_ = {4, 16, kMagenta, rects_};
        animations_[0] = {0, 0, 1, ANIM_LOOP, &first_, picture_.image()};
        animations_[1] = {1, 0, 3, ANIM_BACK_AND_FORTH, &second_, picture_.image()};
    }
    AnimatedSpriteSetDesc Desc(uint32_t count = 2) { return {count, animations_}; }

    TestPicture picture_{64, 16};
    SheetFrameRect rects_[4]{};
    SpriteSheet first_{};
    SpriteSheet second_{};
    AnimationDesc animations_[2]{};
};

TEST_F(SetBuild, BuildsEveryAnimationAndReleasesEverything) {
    const AnimatedSpriteSetDesc desc = Desc();
    AnimatedSpriteSet* set = CreateAnimatedSpriteSet(&desc, 1);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->current, 1u);
    EXPECT_EQ(set->count, 2u);
    EXPECT_EQ(set->slots[0].sheet, &first_);
    EXPECT_EQ(set->slots[1].sheet, &second_);
    const Animation& second = *set->slots[1].animation;
    EXPECT_EQ(second.frames, set->slots[1].frames);
    EXPECT_EQ(second.startFrame, 1);
    EXPECT_EQ(second.lastFrame, 3);
    EXPECT_EQ(second.mode, ANIM_BACK_AND_FORTH);
    EXPECT_EQ(second.currentFrame, 1.0f);
    EXPECT_EQ(second.sprite, nullptr);
    EXPECT_EQ(LiveTextures(), 6);

    // The current animation drawn at its place shows its frame's pixels.
    SetCurrentAnimationPosition(set, 100, 50);
    AdvanceCurrentAnimation(set, 1.0f, 1.0f);  // position 2: frame 2, columns 32 to 47
    oglw::test::ClearScreen(0);
    BeginOverlay2D(800.0f, 600.0f);
    DrawCurrentAnimation(set);
    EndOverlay2D();
    EXPECT_EQ(second.sprite, &set->slots[1].frames[2]);
    EXPECT_EQ(oglw::test::ScreenPixel(100, 50), picture_.At(32, 0) & 0xFFFFFF);
    EXPECT_EQ(oglw::test::ScreenPixel(115, 65), picture_.At(47, 15) & 0xFFFFFF);

    FreeAnimatedSpriteSet(set);
    EXPECT_EQ(GeneratedTextures().size(), 6u);
    EXPECT_EQ(LiveTextures(), 0);
}

TEST_F(SetBuild, FailureOnTheSecondSheetsThirdFrameReleasesEveryTexture) {
    const struct {
        const char* name;
        bool outsidePicture;  // else: no texture name for it
    } cases[] = {{"frame outside the picture", true}, {"no texture name", false}};
    for (const auto& k : cases) {
        oglw::test::ClearGlFaults();
        SheetFrameRect rects[4] = {rects_[0], rects_[1], rects_[2], rects_[3]};
        if (k.outsidePicture)
            rects[2].y = 1;
        else
            oglw::test::FailNthGenTextures(5);
        second_.frameRects = rects;
        const AnimatedSpriteSetDesc desc = Desc();
        EXPECT_EQ(CreateAnimatedSpriteSet(&desc, 0), nullptr) << k.name;
        EXPECT_EQ(GeneratedTextures().size(), 4u) << k.name;
        EXPECT_EQ(LiveTextures(), 0) << k.name;
    }
}

TEST_F(SetBuild, OutOfMemoryAtEveryAllocationReleasesEverything) {
    // slots, set, then per animation: frames, record, and per frame a
    // texture buffer and a mask.
    for (int nth = 1; nth <= 4 + 2 * 2 + 2 + 2 * 4; ++nth) {
        oglw::test::ClearGlFaults();
        oglw::headless::FailNthCall("GlobalAlloc", nth);
        const AnimatedSpriteSetDesc desc = Desc();
        EXPECT_EQ(CreateAnimatedSpriteSet(&desc, 0), nullptr) << "allocation " << nth;
        EXPECT_EQ(LiveTextures(), 0) << "allocation " << nth;
        oglw::headless::ClearFaults();
    }
}

TEST_F(SetBuild, RefusesDescriptionsWithNothingToDraw) {
    const struct {
        const char* name;
        uint32_t animationCount;
        uint32_t frameCount;
        int32_t lastFrame;
    } cases[] = {
        {"no animations", 0, 4, 3},
        {"sheet without frames", 2, 0, 0},
        {"lastFrame past the frames", 2, 4, 4},
        {"negative lastFrame", 2, 4, -1},
    };
    for (const auto& k : cases) {
        oglw::test::ClearGlFaults();
        second_.frameCount = k.frameCount;
        animations_[1].lastFrame = k.lastFrame;
        const AnimatedSpriteSetDesc desc = Desc(k.animationCount);
        EXPECT_EQ(CreateAnimatedSpriteSet(&desc, 0), nullptr) << k.name;
        EXPECT_EQ(LiveTextures(), 0) << k.name;
    }
}

}  // namespace
