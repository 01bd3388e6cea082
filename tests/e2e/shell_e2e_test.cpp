// The real shell on X11 under Xvfb, driven as a user would: the options
// dialog answered with keys, the main window looked at with xwininfo and xwd,
// closed through the window manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>

#include "support/dialog_keys.h"
#include "support/x11_harness.h"

using namespace std::chrono_literals;
using namespace oglw::test;

namespace {

std::string AppPath() {
    return BinaryDir() + "/tests/e2e/shell_app";
}

const std::vector<std::string> kFullScreen = OptionsDialogKeyNames(0, true, true);
const std::vector<std::string> kWindowed = OptionsDialogKeyNames(0, false, true);
const std::vector<std::string> kWindowedX8 = OptionsDialogKeyNames(8, false, true);

struct AppRun {
    Xvfb x;
    std::unique_ptr<Program> app;
    std::string window;

    explicit AppRun(const std::string& screen, bool windowManager = false) : x(screen) {
        if (windowManager) x.StartWindowManager();
    }

    // Starts the app, answers the dialog and waits for the main window.
    bool Start(const std::vector<std::string>& keys, const std::vector<std::string>& args = {}) {
        app = std::make_unique<Program>(AppPath(), args, x.display(), BinaryDir());
        std::string dialog;
        if (!WaitUntil([&] { return !(dialog = FindWindow(x.display(), kCaption)).empty(); }, 15s)) return false;
        WaitForFocus(x.display(), dialog);
        SendKeys(x.display(), keys);
        return WaitUntil([&] { return app->Stdout().find("first frame") != std::string::npos; }, 20s) &&
               !(window = FindWindow(x.display(), kCaption)).empty();
    }
};

}  // namespace

TEST(ShellOnX11, WindowedRunShowsAnEightHundredBySixHundredClientAreaCentredAndClearedAndEndsOnClose) {
    AppRun run("1024x768x24", true);
    ASSERT_TRUE(run.x.ok());
    ASSERT_TRUE(run.Start(kWindowed)) << run.app->Stdout() << run.app->Stderr();

    std::optional<WindowGeometry> g = GetWindowGeometry(run.x.display(), run.window);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->width, 800);
    EXPECT_EQ(g->height, 600);

    // The clear colour fills the client area.
    ASSERT_TRUE(WaitUntil(
        [&] {
            std::optional<Screenshot> shot = TakeScreenshot(run.x.display());
            return shot && Near(shot->At(g->x + 400, g->y + 300), 255, 128, 0) &&
                   Near(shot->At(g->x + 2, g->y + 2), 255, 128, 0) &&
                   Near(shot->At(g->x + 797, g->y + 597), 255, 128, 0);
        },
        10s));

    ASSERT_TRUE(RequestWindowClose(run.x.display(), run.window));
    std::optional<int> code = run.app->Wait(10s);
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 0);
    EXPECT_NE(run.app->Stdout().find("error (none)"), std::string::npos) << run.app->Stdout();
}

TEST(ShellOnX11, WindowedPlacementCentresTheClientSizeAndAddsTheFrame) {
    // Without a window manager the client area sits exactly where the layer
    // puts it: the centred corner plus the frame the layer accounts for.
    AppRun run("1024x768x24");
    ASSERT_TRUE(run.x.ok());
    ASSERT_TRUE(run.Start(kWindowed)) << run.app->Stdout() << run.app->Stderr();
    std::optional<WindowGeometry> g = GetWindowGeometry(run.x.display(), run.window);
    ASSERT_TRUE(g);
    // The window's corner at ((1024 - 800) / 2, (768 - 600) / 2); the client
    // area inside the frame of 3 pixels and the 19-pixel caption.
    EXPECT_EQ(g->x, 112 + 3);
    EXPECT_EQ(g->y, 84 + 3 + 19);
    EXPECT_EQ(g->width, 800);
    EXPECT_EQ(g->height, 600);
}

TEST(ShellOnX11, FullScreenOnAnEightHundredBySixHundredScreenCoversIt) {
    AppRun run("800x600x24");
    ASSERT_TRUE(run.x.ok());
    ASSERT_TRUE(run.Start(kFullScreen)) << run.app->Stdout() << run.app->Stderr();
    EXPECT_NE(run.app->Stdout().find("fullscreen 1"), std::string::npos);
    ASSERT_TRUE(WaitUntil(
        [&] {
            std::optional<Screenshot> shot = TakeScreenshot(run.x.display());
            return shot && Near(shot->At(0, 0), 255, 128, 0) && Near(shot->At(799, 599), 255, 128, 0) &&
                   Near(shot->At(400, 300), 255, 128, 0);
        },
        10s));
}

TEST(ShellOnX11, FullScreenOnALargerScreenEndsInTheResolutionErrorBox) {
    AppRun run("1024x768x24");
    ASSERT_TRUE(run.x.ok());
    run.app = std::make_unique<Program>(AppPath(), std::vector<std::string>{}, run.x.display(), BinaryDir());
    std::string dialog;
    ASSERT_TRUE(WaitUntil([&] { return !(dialog = FindWindow(run.x.display(), kCaption)).empty(); }, 15s));
    WaitForFocus(run.x.display(), dialog);
    SendKeys(run.x.display(), kFullScreen);
    // The error box comes up beside the window that stays (deactivated, so
    // minimised): two windows of that caption, and the start-up routine has
    // not returned.
    ASSERT_TRUE(WaitUntil(
        [&] {
            CommandResult r =
                RunCommand({"xdotool", "search", "--name", std::string("^") + kCaption + "$"}, run.x.display(), 5s);
            return std::count(r.out.begin(), r.out.end(), '\n') >= 2;
        },
        15s))
        << run.app->Stdout() << run.app->Stderr();
    ASSERT_TRUE(run.app->Running());
    EXPECT_EQ(run.app->Stdout().find("error"), std::string::npos);
    SendKeys(run.x.display(), {"Return"});
    std::optional<int> code = run.app->Wait(10s);
    ASSERT_TRUE(code) << run.app->Stdout();
    EXPECT_EQ(*code, 0);
    EXPECT_NE(run.app->Stdout().find("error Can't change screen resolution"), std::string::npos) << run.app->Stdout();
    EXPECT_EQ(run.app->Stdout().find("first frame"), std::string::npos);
}

TEST(ShellOnX11, EightTimesAntiAliasingEndsOnTheFourSampleConfig) {
    AppRun run("1024x768x24");
    ASSERT_TRUE(run.x.ok());
    ASSERT_TRUE(run.Start(kWindowedX8, {"--frames", "3"})) << run.app->Stdout() << run.app->Stderr();
    std::optional<int> code = run.app->Wait(10s);
    ASSERT_TRUE(code);
    EXPECT_NE(run.app->Stdout().find("samples 4 arb 1 count 4"), std::string::npos) << run.app->Stdout();
}

TEST(ShellOnX11, AMinimisedProgramUsesNoProcessorTime) {
    AppRun run("1024x768x24", true);
    ASSERT_TRUE(run.x.ok());
    ASSERT_TRUE(run.Start(kWindowed)) << run.app->Stdout() << run.app->Stderr();
    RunCommand({"xdotool", "windowminimize", "--sync", run.window}, run.x.display());
    std::this_thread::sleep_for(300ms);  // let the minimise reach the frame loop
    std::chrono::milliseconds before = run.app->CpuTime();
    std::this_thread::sleep_for(1s);
    std::chrono::milliseconds after = run.app->CpuTime();
    EXPECT_LE((after - before).count(), 30) << "processor time grew while minimised";
    ASSERT_TRUE(run.app->Running());
}
