// The real paddleball program on the native Wayland backend under a headless
// sway, in its picture folder, played with wtype and looked at through grim.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>

#include "support/demo_view.h"
#include "support/dialog_keys.h"
#include "support/support.h"
#include "support/wayland_harness.h"

using namespace std::chrono_literals;
using namespace oglw::test;
namespace fs = std::filesystem;

namespace {

std::string DemoPath() {
    return DemoDir() + "/paddleball";
}

// The dialog's keys: Ok with full screen, or the box cleared first.
const std::vector<std::string> kFullScreen = OptionsDialogKeyNames(0, true, true);
const std::vector<std::string> kWindowed = OptionsDialogKeyNames(0, false, true);

struct DemoRun {
    Sway sway;
    std::unique_ptr<Program> app;

    bool Start(const std::string& directory) {
        if (!sway.ok()) return false;
        app = std::make_unique<Program>(DemoPath(), std::vector<std::string>{}, sway, directory);
        // The dialog, focused: keys reach it.
        return sway.WaitForView(app->pid(), [](const View& v) { return v.focused && v.width < 300; }).has_value();
    }

    std::string Diagnostics() { return app ? app->Diagnostics() : ""; }

    // The game's window once it shows more than the dialog, in front and
    // keeping the screen saver off.
    std::optional<View> GameView(bool fullscreen) {
        return sway.WaitForView(app->pid(), [&](const View& v) {
            return v.focused && v.fullscreen == fullscreen && v.width >= 800 && v.inhibitsIdle;
        });
    }

    // Holds Escape down until the program ends; its exit code, or nullopt.
    std::optional<int> HoldEscapeUntilEnd() {
        std::unique_ptr<Process> escape = sway.HoldKey("Escape");
        return app->Wait(10s);
    }
};

}  // namespace

// Full screen keeps the user's desktop: the output stays in its own mode,
// and the program's 800 x 600 frame is scaled to fill it.
TEST(PaddleballOnWayland, FullScreenScalesTheFieldToTheOutputAndLeavesItsModeAlone) {
    DemoRun run;
    ASSERT_TRUE(run.Start(DemoDir())) << run.Diagnostics();
    run.sway.Keys(kFullScreen);
    std::optional<View> view = run.GameView(true);
    ASSERT_TRUE(view) << run.Diagnostics();
    EXPECT_EQ(view->x, 0);
    EXPECT_EQ(view->y, 0);
    EXPECT_EQ(view->width, 1024);
    EXPECT_EQ(view->height, 768);
    EXPECT_EQ(view->title, kCaption);
    EXPECT_EQ(run.sway.OutputMode(), "1024x768");

    // Field row 560 of 600 is output row 716 of 768; the paddle's 128 units
    // are 164 output pixels.
    std::optional<Screenshot> shot;
    ASSERT_TRUE(WaitUntil(
        [&] {
            shot = run.sway.TakeScreenshot();
            return shot && IsBackground(shot->At(5, 5)) && IsBackground(shot->At(1018, 380)) &&
                   PaddleLeft(*shot, 0, 716, 1024) >= 0 && CountPixels(*shot, 0, 0, 1024, 690, IsBall) > 80;
        },
        15s))
        << run.Diagnostics();
    ASSERT_TRUE(shot->SavePpm(BinaryDir() + "/tests/wayland_native/paddleball-fullscreen.ppm"));
    EXPECT_EQ(CountPixels(*shot, 0, 0, 1024, 700, IsPaddle), 0);
    int paddleWidth = 0;
    for (int x = 0; x < 1024; ++x) paddleWidth += IsPaddle(shot->At(x, 716));
    // The picture's paddle is narrower than its 128-pixel texture; scaled
    // by 1.28 it is wider than it was unscaled (X11 shows 120 at 800 x 600).
    EXPECT_GT(paddleWidth, 140);
    EXPECT_LT(paddleWidth, 168);

    EXPECT_EQ(run.HoldEscapeUntilEnd(), std::optional<int>(0)) << run.Diagnostics();
    EXPECT_EQ(run.sway.OutputMode(), "1024x768");
}

// Scaled full screen asked for on the command line: the framework scales the
// picture itself, as on X11 and Windows, between black bars on a wide output.
TEST(PaddleballOnWayland, ScaledFullScreenLetterboxesThePictureOnAWideOutput) {
    Sway::Options options;
    options.width = 1280;
    options.height = 720;
    Sway sway(options);
    ASSERT_TRUE(sway.ok()) << sway.error();
    Program app(DemoPath(), {"--fullscreen=scaled"}, sway, DemoDir());
    std::optional<View> view =
        sway.WaitForView(app.pid(), [](const View& v) { return v.focused && v.fullscreen && v.width >= 800; });
    ASSERT_TRUE(view) << app.Diagnostics();
    EXPECT_EQ(view->width, 1280);
    EXPECT_EQ(view->height, 720);
    auto black = [](uint32_t p) { return Red(p) < 8 && Green(p) < 8 && Blue(p) < 8; };
    std::optional<Screenshot> shot;
    ASSERT_TRUE(WaitUntil(
        [&] {
            shot = sway.TakeScreenshot();
            return shot && IsBackground(shot->At(640, 20)) && IsBackground(shot->At(165, 360)) &&
                   IsBackground(shot->At(1115, 360)) && PaddleLeft(*shot, 160, 672, 960) >= 0;
        },
        15s))
        << app.Diagnostics();
    for (int y : {5, 360, 715}) EXPECT_TRUE(black(shot->At(150, y)) && black(shot->At(1130, y))) << y;
    EXPECT_EQ(sway.OutputMode(), "1280x720");
    std::unique_ptr<Process> escape = sway.HoldKey("Escape");
    EXPECT_EQ(app.Wait(10s), std::optional<int>(0)) << app.Diagnostics();
}

TEST(PaddleballOnWayland, WindowedTheClientAreaIsEightHundredBySixHundred) {
    DemoRun run;
    ASSERT_TRUE(run.Start(DemoDir())) << run.Diagnostics();
    run.sway.Keys(kWindowed);
    std::optional<View> view = run.GameView(false);
    ASSERT_TRUE(view) << run.Diagnostics();
    EXPECT_EQ(view->width, 800);
    EXPECT_EQ(view->height, 600);
    ASSERT_TRUE(WaitUntil(
        [&] {
            std::optional<Screenshot> shot = run.sway.TakeScreenshot();
            return shot && IsBackground(shot->At(view->x + 400, view->y + 20)) &&
                   PaddleLeft(*shot, view->x, view->y + 560, 800) >= 0;
        },
        10s))
        << run.Diagnostics();
    EXPECT_EQ(run.HoldEscapeUntilEnd(), std::optional<int>(0)) << run.Diagnostics();
}

// Another workspace takes the full-screen program's place: it leaves full
// screen and stops running frames; back on its workspace it is full screen
// and running again.
TEST(PaddleballOnWayland, SwitchingAwayFromFullScreenPausesItAndComingBackResumesIt) {
    DemoRun run;
    ASSERT_TRUE(run.Start(DemoDir())) << run.Diagnostics();
    run.sway.Keys(kFullScreen);
    ASSERT_TRUE(run.GameView(true)) << run.Diagnostics();

    ASSERT_TRUE(run.sway.Command("workspace 2"));
    std::optional<View> away =
        run.sway.WaitForView(run.app->pid(), [](const View& v) { return !v.focused && !v.fullscreen; });
    ASSERT_TRUE(away) << run.Diagnostics();
    EXPECT_FALSE(away->inhibitsIdle);
    // Paused: it waits for messages and uses no processor time.
    std::this_thread::sleep_for(500ms);
    const std::chrono::milliseconds before = run.app->CpuTime();
    std::this_thread::sleep_for(1s);
    EXPECT_LT((run.app->CpuTime() - before).count(), 100);

    ASSERT_TRUE(run.sway.Command("workspace 1"));
    ASSERT_TRUE(run.GameView(true)) << run.Diagnostics();
    // Running: the ball moves between two screenshots.
    std::optional<Screenshot> first = run.sway.TakeScreenshot();
    ASSERT_TRUE(first);
    EXPECT_TRUE(WaitUntil(
        [&] {
            std::optional<Screenshot> later = run.sway.TakeScreenshot();
            return later && later->pixels != first->pixels;
        },
        10s));
    EXPECT_EQ(run.HoldEscapeUntilEnd(), std::optional<int>(0)) << run.Diagnostics();
}

TEST(PaddleballOnWayland, AFolderWithoutTheBallPictureEndsInTheErrorBox) {
    fs::path dir = fs::path(BinaryDir()) / "tests/wayland_native/without-ball";
    fs::create_directories(dir);
    fs::copy_file(DemoDir() + "/paddle_small.bmp", dir / "paddle_small.bmp", fs::copy_options::overwrite_existing);
    fs::remove(dir / "Ball1.bmp");

    DemoRun run;
    ASSERT_TRUE(run.Start(dir.string())) << run.Diagnostics();
    run.sway.Keys(kFullScreen);
    // The dialog goes, the main window comes and goes, the box stays up,
    // on the desktop in its own mode again: the one window with the error
    // mark's red disc.
    auto red = [](uint32_t p) { return Near(p, 0xE8, 0x11, 0x23, 30); };
    std::optional<View> box;
    ASSERT_TRUE(WaitUntil(
        [&] {
            box = run.sway.ViewOf(run.app->pid());
            std::optional<Screenshot> shot = box ? run.sway.TakeScreenshot() : std::nullopt;
            return shot && box->focused && !box->fullscreen && box->width < 400 &&
                   CountPixels(*shot, box->x, box->y, 60, box->height, red) > 50;
        },
        15s))
        << run.Diagnostics();
    EXPECT_EQ(box->title, kCaption);
    EXPECT_EQ(run.sway.OutputMode(), "1024x768");
    EXPECT_TRUE(HasLine(run.app->Stderr(), "Can't load texture file")) << run.Diagnostics();
    run.sway.Keys({"Return"});
    std::optional<int> code = run.app->Wait(10s);
    ASSERT_TRUE(code) << run.Diagnostics();
    EXPECT_EQ(*code, 1) << run.Diagnostics();
}
