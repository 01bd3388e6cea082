// The game's test, as its authors write one: a whole run on the headless
// desktop with its options dialog answered, its hooks frame by frame on the
// installed fixture, and the version it was built against.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>

#include <oglw/headless/dialog_script.h>
#include <oglw/headless/game_test.h>
#include <oglw/headless/headless.h>
#include <oglw/shell/shell.h>
#include <oglw/version.h>

extern int framesDrawn;

namespace hl = oglw::headless;

// Run from the folder of its picture.
TEST(Game, RunsItsThreeFramesOnTheHeadlessDesktopUnderItsOwnCaption) {
    hl::Install();
    hl::QueueOptionsDialog(0, false, true);
    EXPECT_EQ(RunApplication(), 0);
    EXPECT_EQ(framesDrawn, 3);
    EXPECT_EQ(FrameworkState.errorText, nullptr);
    ASSERT_EQ(hl::ShownBoxes().size(), 1u);  // the options dialog, and no error box
    EXPECT_EQ(hl::ShownBoxes()[0].title, "Consumer game");
}

class GameFrames : public hl::GameTest {
    void ResetGame() override { framesDrawn = 0; }
};

TEST_F(GameFrames, EachFrameClearsToTheGamesColourAndTheThirdPostsTheQuit) {
    Frame();
    const uint32_t pixel = Pixel(400, 300);  // 0xAABBGGRR
    EXPECT_EQ(pixel & 0xff, 0u);
    EXPECT_NEAR((pixel >> 8) & 0xff, 128, 1);
    EXPECT_EQ((pixel >> 16) & 0xff, 255u);
    Frame();
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    Frame();
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_QUIT);
}

// Without the game's picture its DemoInit fails: the fixture's harness says
// why, and its release gives back all it made.
TEST(GameFramesHarness, AFailedDemoInitSaysWhyAndIsReleased) {
    namespace fs = std::filesystem;
    char empty[] = "/tmp/oglw-consumer-no-picture-XXXXXX";
    ASSERT_NE(mkdtemp(empty), nullptr);
    const fs::path previous = fs::current_path();
    fs::current_path(empty);
    hl::GameFrames frames;
    EXPECT_EQ(frames.Start([] { framesDrawn = 0; }), 0);
    EXPECT_NE(frames.Failure().find("Can't load texture file"), std::string::npos) << frames.Failure();
    EXPECT_EQ(frames.Stop(), (GLenum)GL_NO_ERROR);
    EXPECT_EQ(hl::LiveObjects(), hl::ObjectCounts{});
    fs::current_path(previous);
    fs::remove(empty);
}

TEST(Game, IsBuiltAgainstTheVersionItsPackageNames) {
    char parts[32];
    std::snprintf(parts, sizeof parts, "%d.%d.%d", OGLW_VERSION_MAJOR, OGLW_VERSION_MINOR, OGLW_VERSION_PATCH);
    EXPECT_STREQ(parts, OGLW_VERSION_STRING);
    EXPECT_STREQ(OGLW_VERSION_STRING, EXPECTED_VERSION);
}
