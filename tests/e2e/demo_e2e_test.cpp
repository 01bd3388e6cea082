// The real paddleball program on Xvfb, in its picture folder, played with
// xdotool and looked at through screenshots.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "support/demo_pixels.h"
#include "support/x11_harness.h"

using namespace std::chrono_literals;
using namespace oglw::test;
namespace fs = std::filesystem;

namespace {

const char kCaption[] = "Written by Vellquarin.";

std::string DemoDir() {
    return BinaryDir() + "/demo";
}
std::string DemoPath() {
    return DemoDir() + "/paddleball";
}

struct DemoRun {
    Xvfb x;
    std::unique_ptr<Program> app;

    explicit DemoRun(const std::string& screen) : x(screen) {}

    // Starts the demo and waits for its dialog to have the focus.
    bool Start(const std::string& directory, const Launch& launch = {}) {
        app = std::make_unique<Program>(DemoPath(), std::vector<std::string>{}, x.display(), directory, launch);
        dialog = WaitForWindow(x.display(), kCaption);
        return !dialog.empty() && WaitForFocus(x.display(), dialog);
    }

    std::string Diagnostics() { return app ? app->Stdout() + app->Stderr() : ""; }

    // Holds Escape down until the program ends; its exit code, or nullopt.
    std::optional<int> HoldEscapeUntilEnd() {
        KeyDown(x.display(), "Escape");
        std::optional<int> code = app->Wait(kEventCeiling);
        KeyUp(x.display(), "Escape");
        return code;
    }

    std::string dialog;
};

}  // namespace

TEST(PaddleballOnX11, FullScreenShowsTheFieldThePaddleAndTheBallAndFollowsTheMouse) {
    DemoRun run("800x600x24");
    ASSERT_TRUE(run.x.ok());
    ASSERT_TRUE(run.Start(DemoDir())) << run.Diagnostics();
    SendKeys(run.x.display(), {"Return"});  // the dialog's defaults: full screen

    std::optional<Screenshot> shot;
    ASSERT_TRUE(WaitUntil(
        [&] {
            shot = TakeScreenshot(run.x.display());
            return shot && IsDemoBackground(shot->At(5, 5)) && IsDemoBackground(shot->At(795, 300)) &&
                   PaddleLeft(*shot, 0, 560, 800) >= 0 && CountPixels(*shot, 0, 0, 800, 540, IsBall) > 50;
        },
        kStartCeiling))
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
        kEventCeiling))
        << "paddle at " << before << " then " << (shot ? PaddleLeft(*shot, 0, 560, 800) : -2);

    EXPECT_EQ(run.HoldEscapeUntilEnd(), std::optional<int>(0)) << run.Diagnostics();
}

TEST(PaddleballOnX11, WindowedOnALargerScreenTheWindowIsEightHundredBySixHundred) {
    DemoRun run("1024x768x24");
    ASSERT_TRUE(run.x.ok());
    ASSERT_TRUE(run.Start(DemoDir())) << run.Diagnostics();
    SendKeys(run.x.display(), {"Tab", "Tab", "Tab", "Tab", "space", "Return"});
    std::string window;
    std::optional<WindowGeometry> g;
    ASSERT_TRUE(WaitUntil(
        [&] {
            window = FindWindow(run.x.display(), kCaption);
            g = window.empty() ? std::nullopt : GetWindowGeometry(run.x.display(), window);
            return g && g->width == 800 && g->height == 600;
        },
        kStartCeiling))
        << run.Diagnostics();
    ASSERT_TRUE(WaitUntil(
        [&] {
            std::optional<Screenshot> shot = TakeScreenshot(run.x.display());
            return shot && IsDemoBackground(shot->At(g->x + 400, g->y + 20)) &&
                   PaddleLeft(*shot, g->x, g->y + 560, 800) >= 0;
        },
        kEventCeiling));
    EXPECT_EQ(run.HoldEscapeUntilEnd(), std::optional<int>(0)) << run.Diagnostics();
}

// The ball's picture missing, or something under its name that is no
// picture file to read: the demo's error box, and exit code 0 once it is
// answered. Nothing under the name may hold the program (a FIFO without a
// writer would block a plain open for good).
TEST(PaddleballOnX11, ABallPictureThatCannotBeReadEndsInTheErrorBox) {
    struct Case {
        const char* what;
        std::function<bool(const fs::path&)> make;
        bool obeyFilePermissions;  // so that an unreadable file is one for root too
    } cases[] = {
        {"missing", [](const fs::path&) { return true; }, false},
        {"a directory", [](const fs::path& p) { return fs::create_directory(p); }, false},
        {"a FIFO", [](const fs::path& p) { return mkfifo(p.c_str(), 0644) == 0; }, false},
        {"the zero device",
         [](const fs::path& p) {
             fs::create_symlink("/dev/zero", p);
             return true;
         },
         false},
        {"unreadable",
         [](const fs::path& p) { return fs::copy_file(DemoDir() + "/Ball1.bmp", p) && chmod(p.c_str(), 0) == 0; },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path dir = fs::path(BinaryDir()) / "tests/e2e/ball-unreadable";
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(DemoDir() + "/paddle_small.bmp", dir / "paddle_small.bmp");
        ASSERT_TRUE(c.make(dir / "Ball1.bmp"));

        DemoRun run("1024x768x24");
        ASSERT_TRUE(run.x.ok());
        ASSERT_TRUE(run.Start(dir.string(), Launch{c.obeyFilePermissions})) << run.Diagnostics();
        SendKeys(run.x.display(), {"Tab", "Tab", "Tab", "Tab", "space", "Return"});
        // The dialog goes, the main window comes and goes, the box stays up:
        // a window of that caption that is neither the dialog nor 800 wide.
        std::string box;
        ASSERT_TRUE(WaitUntil(
            [&] {
                box = FindWindow(run.x.display(), kCaption);
                std::optional<WindowGeometry> g = box.empty() ? std::nullopt : GetWindowGeometry(run.x.display(), box);
                return g && box != run.dialog && g->width != 800;
            },
            kStartCeiling))
            << run.Diagnostics();
        ASSERT_TRUE(run.app->Running()) << run.Diagnostics();
        ASSERT_TRUE(WaitForFocus(run.x.display(), box));
        SendKeys(run.x.display(), {"Return"});
        std::optional<int> code = run.app->Wait(kEventCeiling);
        ASSERT_TRUE(code) << run.Diagnostics();
        EXPECT_EQ(*code, 0);
    }
}
