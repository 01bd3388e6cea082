// The GoogleTest fixture of a game's frame-by-frame tests: each test starts
// with the game's hooks running on a fresh 800 x 600 context, its input
// devices open (GameFrames in <oglw/headless/game_frames.h>), and ends with
// the release and a check that the hooks left no GL error.
//
//   class MyGameFrames : public oglw::headless::GameTest {
//       void ResetGame() override { game = InitialGameState; }
//   };
//   TEST_F(MyGameFrames, EscapeQuits) { ... Frame(); ... Pixel(x, y) ... }
#pragma once

#include <gtest/gtest.h>

#include <oglw/headless/game_frames.h>

namespace oglw::headless {

class GameTest : public ::testing::Test {
protected:
    // Puts the game's static state back before each test's DemoInit.
    virtual void ResetGame() {}

    void SetUp() override {
        ASSERT_EQ(frames_.Start([this] { ResetGame(); }), 1) << frames_.Failure();
    }
    void TearDown() override { EXPECT_EQ(frames_.Stop(), (GLenum)GL_NO_ERROR) << "a GL error left by the hooks"; }

    void Frame(float seconds = 0.016f) { frames_.Frame(seconds); }
    // 0xAABBGGRR at (x, y) from the top-left corner of the frame just drawn.
    uint32_t Pixel(int32_t x, int32_t y) const { return frames_.Pixel(x, y); }

    GameFrames frames_;
};

}  // namespace oglw::headless
