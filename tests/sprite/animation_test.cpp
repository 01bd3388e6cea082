// Animation playback and frame selection, on records built by hand.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "hand_sprite.h"
#include <oglw/sprite/animation.h>

namespace {

struct PlayCase {
    const char* name;
    int32_t mode, startFrame, firstFrame, lastFrame;
    float step;
    std::vector<float> positions;   // after each advance
    std::vector<int32_t> backward;  // after each advance; empty: always 0
};

TEST(AdvanceAnimation, WorkedSequences) {
    const std::vector<PlayCase> cases = {
        {"loop with lead-in frames 0 and 1", ANIM_LOOP, 0, 2, 5, 1.0f, {1, 2, 3, 4, 5, 2, 3, 4, 5, 2}, {}},
        {"loop drops what lies beyond the end", ANIM_LOOP, 5, 2, 5, 0.75f, {5.75f, 2.0f, 2.75f}, {}},
        {"loop started beyond its end", ANIM_LOOP, 7, 2, 5, 1.0f, {2, 3}, {}},
        {"loop started at lastFrame + 1", ANIM_LOOP, 6, 2, 5, 0.25f, {2, 2.25f}, {}},
        {"back and forth",
         ANIM_BACK_AND_FORTH,
         0,
         0,
         3,
         1.25f,
         {1.25f, 2.5f, 3, 1.75f, 0.5f, 0, 1.25f},
         {0, 0, 1, 1, 1, 0, 0}},
        {"back and forth with lead-in",
         ANIM_BACK_AND_FORTH,
         0,
         2,
         4,
         1.0f,
         {1, 2, 3, 4, 3, 2, 3},
         {0, 0, 0, 1, 1, 0, 0}},
        {"back and forth started at its end", ANIM_BACK_AND_FORTH, 4, 2, 4, 1.0f, {4, 3, 2}, {1, 1, 0}},
        {"once stops exactly at lastFrame", ANIM_ONCE, 0, 0, 3, 1.5f, {1.5f, 3, 3, 3}, {}},
        {"once started beyond its end", ANIM_ONCE, 9, 0, 3, 1.0f, {3, 3}, {}},
        {"mode 3 stands still", 3, 1, 0, 5, 1.0f, {1, 1, 1}, {}},
        {"negative mode stands still", -1, 2, 0, 5, 1.0f, {2, 2}, {}},
    };
    for (const PlayCase& c : cases) {
        Animation a{};
        InitAnimation(&a, c.startFrame, c.firstFrame, c.lastFrame, c.mode, nullptr);
        for (size_t i = 0; i < c.positions.size(); ++i) {
            AdvanceAnimation(&a, 0.5f, c.step * 2.0f);
            EXPECT_FLOAT_EQ(a.currentFrame, c.positions[i]) << c.name << ", advance " << i + 1;
            EXPECT_EQ(a.backward, c.backward.empty() ? 0 : c.backward[i]) << c.name << ", advance " << i + 1;
        }
    }
}

TEST(AdvanceAnimation, LoopRestartsAtFirstFrameExactly) {
    Animation a{};
    InitAnimation(&a, 5, 2, 5, ANIM_LOOP, nullptr);
    a.currentFrame = 5.0f;
    AdvanceAnimation(&a, 1.0f, 0.75f);
    AdvanceAnimation(&a, 1.0f, 0.75f);
    EXPECT_EQ(a.currentFrame, 2.0f);
}

TEST(InitAnimation, SetsEverythingButTheSprite) {
    Sprite frames[3]{};
    Sprite other{};
    Animation a{};
    a.sprite = &other;
    a.x = 7;
    a.y = 8;
    a.backward = 1;
    InitAnimation(&a, 1, 0, 2, ANIM_ONCE, frames);
    EXPECT_EQ(a.sprite, &other);
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(a.y, 0);
    EXPECT_EQ(a.startFrame, 1);
    EXPECT_EQ(a.firstFrame, 0);
    EXPECT_EQ(a.lastFrame, 2);
    EXPECT_EQ(a.mode, ANIM_ONCE);
    EXPECT_EQ(a.frames, frames);
    EXPECT_EQ(a.currentFrame, 1.0f);
    EXPECT_EQ(a.backward, 0);

    a.x = 30;
    a.y = 40;
    AdvanceAnimation(&a, 1.0f, 5.0f);
    a.backward = 1;
    ResetAnimation(&a);
    EXPECT_EQ(a.currentFrame, 1.0f);
    EXPECT_EQ(a.backward, 0);
    EXPECT_EQ(a.x, 30);
    EXPECT_EQ(a.y, 40);
    EXPECT_EQ(a.sprite, &other);
}

// A set built by hand around one animation over six frames.
class FrameSelection : public testing::Test {
protected:
    void SetUp() override {
        InitAnimation(&animation_, 0, 2, 5, ANIM_LOOP, frames_.data());
        slot_ = {&animation_, frames_.data(), nullptr};
        set_ = {0, 1, &slot_};
    }
    std::array<Sprite, 6> frames_{};
    Animation animation_{};
    AnimationSlot slot_{};
    AnimatedSpriteSet set_{};
};

TEST_F(FrameSelection, RoundsHalfToEvenAndClampsAsUnsigned) {
    const struct {
        float position;
        int32_t frame;
    } cases[] = {
        {0.0f, 0}, {0.49f, 0}, {0.5f, 0},  {1.5f, 2},  {2.5f, 2},  {3.5f, 4},  {4.49f, 4},
        {1.0f, 1},  // below firstFrame: not raised
        {5.8f, 5}, {6.0f, 5},  {-0.4f, 0}, {-0.6f, 5}, {-3.0f, 5}, {1e10f, 5}, {-1e10f, 5},
    };
    EXPECT_EQ(animation_.sprite, nullptr);
    for (const auto& c : cases) {
        animation_.currentFrame = c.position;
        Animation* shown = CurrentAnimationInstance(&set_);
        ASSERT_EQ(shown, &animation_);
        EXPECT_EQ(shown->sprite, &frames_[c.frame]) << "position " << c.position;
        EXPECT_EQ(animation_.currentFrame, c.position);
    }
}

TEST_F(FrameSelection, TheAnimationCollidesAsItsFrame) {
    oglw::test::HandSprite wide = oglw::test::HandSprite::Filled(2, 1, true);
    oglw::test::HandSprite blank = oglw::test::HandSprite::Filled(2, 1, false);
    oglw::test::HandSprite dot = oglw::test::HandSprite::Filled(1, 1, true);
    frames_[4] = *wide.get();
    frames_[5] = *blank.get();
    SetCurrentAnimationPosition(&set_, 10, 20);
    SpriteInstance other = dot.At(11, 20);

    animation_.currentFrame = 4.0f;
    EXPECT_EQ(SpritesCollide(CurrentAnimationInstance(&set_), &other), 1);
    animation_.currentFrame = 4.6f;
    EXPECT_EQ(SpritesCollide(CurrentAnimationInstance(&set_), &other), 0);
}

TEST(AdvanceClamped, HoldsTheValueBetweenItsBounds) {
    const struct {
        float value, elapsed, rate, expected;
    } cases[] = {
        {0.5f, 0.5f, 1.0f, 2.0f},  // 1.0 is below the minimum
        {3.0f, 1.0f, 1.5f, 4.0f},  // 4.5 is above the maximum
        {2.0f, 2.0f, 0.5f, 3.0f},  {3.0f, 0.0f, 9.0f, 3.0f},
        {4.0f, 1.0f, -3.0f, 2.0f},  // negative steps move down and are held too
    };
    for (const auto& c : cases) {
        float value = c.value;
        AdvanceClamped(&value, c.elapsed, c.rate, 2, 4);
        EXPECT_EQ(value, c.expected) << c.value << " + " << c.elapsed << " x " << c.rate;
    }
}

// Two animations in a set built by hand.
class SetLevel : public testing::Test {
protected:
    void SetUp() override {
        for (size_t k = 0; k < 2; ++k) {
            InitAnimation(&animations_[k], 0, 0, 2, ANIM_LOOP, frames_[k].data());
            slots_[k] = {&animations_[k], frames_[k].data(), nullptr};
        }
        set_ = {0, 2, slots_.data()};
    }
    std::array<std::array<Sprite, 3>, 2> frames_{};
    std::array<Animation, 2> animations_{};
    std::array<AnimationSlot, 2> slots_{};
    AnimatedSpriteSet set_{};
};

TEST_F(SetLevel, ProceduresActOnTheCurrentAnimationOnly) {
    SetCurrentAnimationPosition(&set_, 5, 6);
    AdvanceCurrentAnimation(&set_, 1.0f, 1.0f);
    SelectAnimation(&set_, 1);
    EXPECT_EQ(set_.current, 1u);
    EXPECT_EQ(CurrentAnimationInstance(&set_), &animations_[1]);
    EXPECT_EQ(animations_[1].x, 0);  // a newly selected animation keeps its own place
    AdvanceCurrentAnimation(&set_, 2.0f, 1.0f);
    SetCurrentAnimationPosition(&set_, 7, 8);

    EXPECT_EQ(animations_[0].currentFrame, 1.0f);
    EXPECT_EQ(animations_[0].x, 5);
    EXPECT_EQ(animations_[0].y, 6);
    EXPECT_EQ(animations_[1].currentFrame, 2.0f);
    EXPECT_EQ(animations_[1].x, 7);
    EXPECT_EQ(animations_[1].sprite, &frames_[1][0]);  // selected when it was asked for, not since
    EXPECT_EQ(CurrentAnimationInstance(&set_)->sprite, &frames_[1][2]);

    SelectAnimation(&set_, 0);
    ResetCurrentAnimation(&set_);
    EXPECT_EQ(animations_[0].currentFrame, 0.0f);
    EXPECT_EQ(animations_[1].currentFrame, 2.0f);
}

TEST_F(SetLevel, ACurrentIndexPastTheEndTouchesNothing) {
    SelectAnimation(&set_, 2);
    EXPECT_EQ(set_.current, 2u);
    SetCurrentAnimationPosition(&set_, 5, 6);
    AdvanceCurrentAnimation(&set_, 1.0f, 1.0f);
    ResetCurrentAnimation(&set_);
    DrawCurrentAnimation(&set_);
    EXPECT_EQ(CurrentAnimationInstance(&set_), nullptr);
    for (const Animation& a : animations_) {
        EXPECT_EQ(a.x, 0);
        EXPECT_EQ(a.currentFrame, 0.0f);
        EXPECT_EQ(a.sprite, nullptr);
    }
    EXPECT_EQ(CurrentAnimationInstance(nullptr), nullptr);
    FreeAnimatedSpriteSet(nullptr);
    FreeSheetSprites(nullptr, frames_[0].data());
}

}  // namespace
