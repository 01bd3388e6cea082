// The real shell on the native Wayland backend under a headless sway, driven
// as a user would: the options dialog answered with keys, the main window
// looked at in the compositor's tree and in screenshots, closed by the
// compositor.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "support/dialog_keys.h"
#include "support/wayland_harness.h"

using namespace std::chrono_literals;
using namespace oglw::test;

namespace {

std::string AppPath() {
    return BinaryDir() + "/tests/e2e/shell_app";
}

// The options dialog's answers, typed as wtype key names.
const std::vector<std::string> kFullScreen = OptionsDialogKeyNames(0, true, true);
const std::vector<std::string> kWindowed = OptionsDialogKeyNames(0, false, true);
const std::vector<std::string> kWindowedX8 = OptionsDialogKeyNames(8, false, true);

bool Orange(uint32_t p) {
    return Near(p, 255, 128, 0);
}

struct AppRun {
    Sway sway;
    std::unique_ptr<Program> app;

    explicit AppRun(int width = 1024, int height = 768) : sway({.width = width, .height = height}) {}

    // Starts the app, answers the dialog and waits for the first frame.
    bool Start(const std::vector<std::string>& keys, const std::vector<std::string>& args = {},
               const std::vector<std::string>& environment = {}) {
        if (!sway.ok()) return false;
        app = std::make_unique<Program>(AppPath(), args, sway, BinaryDir(), Launch{.environment = environment});
        if (!sway.WaitForView(app->pid(), [](const View& v) { return v.focused; })) return false;
        sway.Keys(keys);
        return WaitUntil([&] { return app->Stdout().find("first frame") != std::string::npos; }, 20s);
    }

    std::string Diagnostics() const { return app ? app->Diagnostics() : ""; }
};

}  // namespace

TEST(ShellOnWayland, WindowedRunShowsAnEightHundredBySixHundredClientAreaClearedAndEndsOnClose) {
    AppRun run;
    ASSERT_TRUE(run.Start(kWindowed)) << run.Diagnostics();
    std::optional<View> view =
        run.sway.WaitForView(run.app->pid(), [](const View& v) { return v.focused && v.width >= 800; });
    ASSERT_TRUE(view) << run.Diagnostics();
    EXPECT_EQ(view->width, 800);
    EXPECT_EQ(view->height, 600);
    EXPECT_FALSE(view->fullscreen);
    ASSERT_TRUE(WaitUntil(
        [&] {
            std::optional<Screenshot> shot = run.sway.TakeScreenshot();
            return shot && Orange(shot->At(view->x + 400, view->y + 300)) &&
                   Orange(shot->At(view->x + 2, view->y + 2)) && Orange(shot->At(view->x + 797, view->y + 597)) &&
                   !Orange(shot->At(view->x + 400, view->y + 603));
        },
        10s));

    ASSERT_TRUE(run.sway.Command("[pid=" + std::to_string(run.app->pid()) + "] kill"));
    std::optional<int> code = run.app->Wait(10s);
    ASSERT_TRUE(code) << run.Diagnostics();
    EXPECT_EQ(*code, 0);
    EXPECT_NE(run.app->Stdout().find("error (none)"), std::string::npos) << run.Diagnostics();
}

// The mode change succeeds on any output, which keeps its own mode: the
// 800 x 600 frame is scaled to the output's height, centred, with black
// either side where the output is wider.
TEST(ShellOnWayland, FullScreenScalesTheFrameToAnyOutput) {
    struct Case {
        int width, height;
        int frameLeft, frameWidth;  // where the scaled frame lies
    } cases[] = {{1024, 768, 0, 1024}, {1280, 720, 160, 960}, {800, 600, 0, 800}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        AppRun run(c.width, c.height);
        ASSERT_TRUE(run.Start(kFullScreen, {"--frames", "200"})) << run.Diagnostics();
        EXPECT_NE(run.app->Stdout().find("fullscreen 1"), std::string::npos);
        std::optional<View> view = run.sway.WaitForView(run.app->pid(), [](const View& v) { return v.fullscreen; });
        ASSERT_TRUE(view) << run.Diagnostics();
        ASSERT_TRUE(WaitUntil(
            [&] {
                std::optional<Screenshot> shot = run.sway.TakeScreenshot();
                if (!shot) return false;
                const int right = c.frameLeft + c.frameWidth - 1;
                const bool frame = Orange(shot->At(c.frameLeft + 1, 1)) && Orange(shot->At(right - 1, c.height - 2)) &&
                                   Orange(shot->At(c.width / 2, c.height / 2));
                const bool border = c.frameLeft == 0 || (Near(shot->At(c.frameLeft - 3, c.height / 2), 0, 0, 0) &&
                                                         Near(shot->At(right + 3, c.height / 2), 0, 0, 0));
                return frame && border;
            },
            10s))
            << run.Diagnostics();
        EXPECT_EQ(run.sway.OutputMode(), std::to_string(c.width) + "x" + std::to_string(c.height));
        std::optional<int> code = run.app->Wait(20s);
        ASSERT_TRUE(code) << run.Diagnostics();
        EXPECT_NE(run.app->Stdout().find("error (none)"), std::string::npos) << run.Diagnostics();
    }
}

TEST(ShellOnWayland, EightTimesAntiAliasingEndsOnTheFourSampleConfig) {
    AppRun run;
    ASSERT_TRUE(run.Start(kWindowedX8, {"--frames", "3"})) << run.Diagnostics();
    std::optional<int> code = run.app->Wait(10s);
    ASSERT_TRUE(code);
    EXPECT_NE(run.app->Stdout().find("samples 4 arb 1 count 4"), std::string::npos) << run.Diagnostics();
}

// The backend is the layer's choice in a Wayland session without an X
// display; OGLW_BACKEND overrides it, and a name it does not know ends the
// program with one line.
TEST(ShellOnWayland, TheBackendIsChosenByTheSessionOrByName) {
    {
        AppRun run;
        // An X display named but not there: the name decides.
        ASSERT_TRUE(run.Start(kWindowed, {"--frames", "3"}, {"DISPLAY=:1999", "OGLW_BACKEND=wayland"}))
            << run.Diagnostics();
        EXPECT_EQ(run.app->Wait(10s), std::optional<int>(0));
    }
    AppRun run;
    ASSERT_TRUE(run.sway.ok());
    Program app(AppPath(), {}, run.sway, BinaryDir(), Launch{.environment = {"OGLW_BACKEND=quartz"}});
    EXPECT_EQ(app.Wait(10s), std::optional<int>(1));
    const std::string err = app.Stderr();
    EXPECT_NE(err.find("quartz"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// The compositor going away ends the program at once, with exit code 0 and
// one line on standard error.
TEST(ShellOnWayland, WhenTheCompositorGoesTheProgramEndsWithOneLine) {
    AppRun run;
    ASSERT_TRUE(run.Start(kWindowed)) << run.Diagnostics();
    run.sway.KillCompositor();
    std::optional<int> code = run.app->Wait(10s);
    ASSERT_TRUE(code) << "the program did not end";
    EXPECT_EQ(*code, 0);
    const std::string err = run.app->Stderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}
