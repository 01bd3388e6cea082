// The real paddleball program on Xvfb, in its picture folder, played with
// xdotool and looked at through screenshots.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>

#include "support/dialog_keys.h"
#include "support/x11_harness.h"

using namespace std::chrono_literals;
using namespace oglw::test;
namespace fs = std::filesystem;

namespace {

std::string DemoDir() {
    return BinaryDir() + "/demo";
}
std::string DemoPath() {
    return DemoDir() + "/paddleball";
}

bool IsBackground(uint32_t p) {
    return Near(p, 51, 64, 77, 4);
}
bool IsBall(uint32_t p) {
    return Red(p) > 150 && Green(p) > 120 && Blue(p) < 110;
}
bool IsPaddle(uint32_t p) {
    return Blue(p) > 120 && Red(p) < 110;
}

// The left edge of the paddle on the screen row `y` (offset by `left`), or -1.
int PaddleLeft(const Screenshot& shot, int left, int y, int width) {
    for (int x = 0; x < width; ++x)
        if (IsPaddle(shot.At(left + x, y))) return x;
    return -1;
}

int CountPixels(const Screenshot& shot, int left, int top, int width, int height, bool (*is)(uint32_t)) {
    int n = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) n += is(shot.At(x, y));
    return n;
}

struct DemoRun {
    Xvfb x;
    std::unique_ptr<Program> app;

    explicit DemoRun(const std::string& screen) : x(screen) {}

    bool Start(const std::string& directory) {
        app = std::make_unique<Program>(DemoPath(), std::vector<std::string>{}, x.display(), directory);
        std::string dialog;
        if (!WaitUntil([&] { return !(dialog = FindWindow(x.display(), kCaption)).empty(); }, 15s)) return false;
        WaitForFocus(x.display(), dialog);
        return true;
    }

    std::string Diagnostics() { return app ? app->Stdout() + app->Stderr() : ""; }

    // Holds Escape down until the program ends; its exit code, or nullopt.
    std::optional<int> HoldEscapeUntilEnd() {
        KeyDown(x.display(), "Escape");
        std::optional<int> code = app->Wait(10s);
        KeyUp(x.display(), "Escape");
        return code;
    }
};

}  // namespace

TEST(PaddleballOnX11, FullScreenShowsTheFieldThePaddleAndTheBallAndFollowsTheMouse) {
    DemoRun run("800x600x24");
    ASSERT_TRUE(run.x.ok());
    ASSERT_TRUE(run.Start(DemoDir())) << run.Diagnostics();
    SendKeys(run.x.display(), OptionsDialogKeyNames(0, true, true));  // the defaults: full screen

    std::optional<Screenshot> shot;
    ASSERT_TRUE(WaitUntil(
        [&] {
            shot = TakeScreenshot(run.x.display());
            return shot && IsBackground(shot->At(5, 5)) && IsBackground(shot->At(795, 300)) &&
                   PaddleLeft(*shot, 0, 560, 800) >= 0 && CountPixels(*shot, 0, 0, 800, 540, IsBall) > 50;
        },
        15s))
        << run.Diagnostics();
    ASSERT_TRUE(shot->SavePpm(BinaryDir() + "/tests/e2e/paddleball-fullscreen.ppm"));
    // Nothing of the paddle above its row.
    EXPECT_EQ(CountPixels(*shot, 0, 0, 800, 548, IsPaddle), 0);

    int before = PaddleLeft(*shot, 0, 560, 800);
    MoveMouseRelative(run.x.display(), 150, 0);
    ASSERT_TRUE(WaitUntil(
        [&] {
            shot = TakeScreenshot(run.x.display());
            return shot && PaddleLeft(*shot, 0, 560, 800) == std::min(before + 150, 680);
        },
        10s))
        << "paddle at " << before << " then " << (shot ? PaddleLeft(*shot, 0, 560, 800) : -2);

    EXPECT_EQ(run.HoldEscapeUntilEnd(), std::optional<int>(0)) << run.Diagnostics();
}

TEST(PaddleballOnX11, WindowedOnALargerScreenTheWindowIsEightHundredBySixHundred) {
    DemoRun run("1024x768x24");
    ASSERT_TRUE(run.x.ok());
    ASSERT_TRUE(run.Start(DemoDir())) << run.Diagnostics();
    SendKeys(run.x.display(), OptionsDialogKeyNames(0, false, true));
    std::string window;
    std::optional<WindowGeometry> g;
    ASSERT_TRUE(WaitUntil(
        [&] {
            window = FindWindow(run.x.display(), kCaption);
            g = window.empty() ? std::nullopt : GetWindowGeometry(run.x.display(), window);
            return g && g->width == 800 && g->height == 600;
        },
        15s))
        << run.Diagnostics();
    ASSERT_TRUE(WaitUntil(
        [&] {
            std::optional<Screenshot> shot = TakeScreenshot(run.x.display());
            return shot && IsBackground(shot->At(g->x + 400, g->y + 20)) &&
                   PaddleLeft(*shot, g->x, g->y + 560, 800) >= 0;
        },
        10s));
    EXPECT_EQ(run.HoldEscapeUntilEnd(), std::optional<int>(0)) << run.Diagnostics();
}

TEST(PaddleballOnX11, AFolderWithoutTheBallPictureEndsInTheErrorBox) {
    fs::path dir = fs::path(BinaryDir()) / "tests/e2e/without-ball";
    fs::create_directories(dir);
    fs::copy_file(DemoDir() + "/paddle_small.bmp", dir / "paddle_small.bmp", fs::copy_options::overwrite_existing);
    fs::remove(dir / "Ball1.bmp");

    DemoRun run("1024x768x24");
    ASSERT_TRUE(run.x.ok());
    ASSERT_TRUE(run.Start(dir.string())) << run.Diagnostics();
    SendKeys(run.x.display(), OptionsDialogKeyNames(0, false, true));
    // The dialog goes, the main window comes and goes, the box stays up.
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(run.app->Running()) << run.Diagnostics();
    ASSERT_FALSE(FindWindow(run.x.display(), kCaption).empty());
    SendKeys(run.x.display(), {"Return"});
    std::optional<int> code = run.app->Wait(10s);
    ASSERT_TRUE(code) << run.Diagnostics();
    EXPECT_EQ(*code, 0);
}
