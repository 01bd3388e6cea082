// The real shell on X11 under Xvfb, driven as a user would: the options
// dialog answered with keys, the main window looked at with xwininfo and xwd,
// closed through the window manager.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <thread>

#include "support/dialog_keys.h"
#include "support/support.h"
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
        return StartToFirstFrame(keys, args) && !(window = FindWindow(x.display(), kCaption)).empty();
    }

    // Answers the dialog and waits for the first frame, without looking for
    // the game's window: a run of a few frames may be over by then.
    bool StartToFirstFrame(const std::vector<std::string>& keys, const std::vector<std::string>& args = {}) {
        app = std::make_unique<Program>(AppPath(), args, x.display(), BinaryDir());
        const std::string dialog = WaitForWindow(x.display(), kCaption);
        if (dialog.empty() || !WaitForFocus(x.display(), dialog)) return false;
        SendKeys(x.display(), keys);
        return WaitUntil([&] { return app->Stdout().find("first frame") != std::string::npos; }, kStartCeiling);
    }

    // Whether the program used (next to) no processor time over `span`.
    bool IdleFor(std::chrono::milliseconds span, std::chrono::milliseconds allowed) {
        const std::chrono::milliseconds before = app->CpuTime();
        std::this_thread::sleep_for(span);
        return app->CpuTime() - before <= allowed;
    }
};

bool ShowsClearColourOverWholeScreen(const std::string& display) {
    std::optional<Screenshot> shot = TakeScreenshot(display);
    return shot && Near(shot->At(0, 0), 255, 128, 0) &&
           Near(shot->At(shot->width - 1, shot->height - 1), 255, 128, 0) &&
           Near(shot->At(shot->width / 2, shot->height / 2), 255, 128, 0);
}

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
        kEventCeiling));

    ASSERT_TRUE(RequestWindowClose(run.x.display(), run.window));
    std::optional<int> code = run.app->Wait(kEventCeiling);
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
    ASSERT_TRUE(WaitUntil([&] { return ShowsClearColourOverWholeScreen(run.x.display()); }, kEventCeiling));
}

// Another window takes the foreground from the full-screen program: it
// waits without using the processor and comes back when the user returns
// to it. Without a window manager nothing could bring back an unmapped
// window, so there it stays on the screen, under the other one.
TEST(ShellOnX11, AFullScreenProgramLeftForAnotherWindowWaitsAndComesBack) {
    struct Case {
        const char* how;
        bool windowManager;
    } cases[] = {{"without a window manager", false}, {"under openbox", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        AppRun run("800x600x24", c.windowManager);
        ASSERT_TRUE(run.x.ok());
        ASSERT_TRUE(run.Start(kFullScreen)) << run.app->Stdout() << run.app->Stderr();
        ASSERT_TRUE(WaitUntil([&] { return ShowsClearColourOverWholeScreen(run.x.display()); }, kEventCeiling));
        {
            OtherWindow other(run.x.display());
            ASSERT_TRUE(other.ok());
            // Paused once a while passes without processor time; then it
            // stays so.
            ASSERT_TRUE(WaitUntil([&] { return run.IdleFor(500ms, 10ms); }, kEventCeiling))
                << "the program kept running frames";
            EXPECT_TRUE(run.IdleFor(5s, 50ms));
            if (!c.windowManager) {
                EXPECT_TRUE(StackedBelow(run.x.display(), run.window, other.id()));
            }
        }
        ASSERT_TRUE(BringBackWindow(run.x.display(), run.window));
        EXPECT_TRUE(WaitUntil([&] { return ShowsClearColourOverWholeScreen(run.x.display()); }, kEventCeiling));
        EXPECT_FALSE(run.IdleFor(500ms, 10ms)) << "frames did not resume";
        ASSERT_TRUE(run.app->Running());
    }
}

// Xvfb has one mode, its screen's: full screen there keeps it and shows the
// 800 x 600 picture scaled to 960 x 720 between black bars, what the raster
// position draws (a glDrawPixels block of 100 x 100) scaled with the rest.
TEST(ShellOnX11, FullScreenOnAScreenWithoutTheModeShowsThePictureScaledBetweenBars) {
    AppRun run("1280x720x24");
    ASSERT_TRUE(run.x.ok());
    run.app = std::make_unique<Program>(AppPath(), std::vector<std::string>{"--fullscreen", "--block"},
                                        run.x.display(), BinaryDir());
    auto orange = [](uint32_t p) { return Red(p) > 240 && Green(p) > 110 && Green(p) < 145 && Blue(p) < 15; };
    auto blue = [](uint32_t p) { return Red(p) < 15 && Green(p) < 15 && Blue(p) > 240; };
    auto black = [](uint32_t p) { return Red(p) < 15 && Green(p) < 15 && Blue(p) < 15; };
    std::optional<Screenshot> shot;
    ASSERT_TRUE(WaitUntil(
        [&] {
            shot = TakeScreenshot(run.x.display());
            return shot && orange(shot->At(640, 360));
        },
        kStartCeiling))
        << run.app->Stdout() << run.app->Stderr();
    EXPECT_NE(run.app->Stdout().find("fullscreen 1 vsync 1 screen 1280x720"), std::string::npos) << run.app->Stdout();
    // The bars, and the picture's edges at 160 and 1120.
    for (int y : {5, 360, 715}) {
        EXPECT_TRUE(black(shot->At(5, y)) && black(shot->At(158, y)) && black(shot->At(1122, y)) &&
                    black(shot->At(1274, y)))
            << y;
        EXPECT_TRUE(orange(shot->At(300, y)) && orange(shot->At(1110, y))) << y;
    }
    // The block: 120 x 120 from the picture's bottom-left corner.
    EXPECT_TRUE(blue(shot->At(165, 715)) && blue(shot->At(275, 605))) << std::hex << shot->At(275, 605);
    EXPECT_TRUE(orange(shot->At(290, 660)) && orange(shot->At(220, 590))) << std::hex << shot->At(290, 660);
    EXPECT_EQ(run.app->Stderr(), "");
    KeyDown(run.x.display(), "Escape");
    std::optional<int> code = run.app->Wait(kEventCeiling);
    KeyUp(run.x.display(), "Escape");
    EXPECT_EQ(code, std::optional<int>(0)) << run.app->Stdout();
}

TEST(ShellOnX11, EightTimesAntiAliasingEndsOnTheFourSampleConfig) {
    AppRun run("1024x768x24");
    ASSERT_TRUE(run.x.ok());
    ASSERT_TRUE(run.StartToFirstFrame(kWindowedX8, {"--frames", "3"})) << run.app->Stdout() << run.app->Stderr();
    std::optional<int> code = run.app->Wait(kEventCeiling);
    ASSERT_TRUE(code);
    EXPECT_NE(run.app->Stdout().find("samples 4 arb 1 count 4"), std::string::npos) << run.app->Stdout();
}

TEST(ShellOnX11, AMinimisedProgramUsesNoProcessorTime) {
    AppRun run("1024x768x24", true);
    ASSERT_TRUE(run.x.ok());
    ASSERT_TRUE(run.Start(kWindowed)) << run.app->Stdout() << run.app->Stderr();
    RunCommand({"xdotool", "windowminimize", "--sync", run.window}, run.x.display());
    // Paused once a while passes without processor time; then it stays so.
    ASSERT_TRUE(WaitUntil([&] { return run.IdleFor(500ms, 10ms); }, kEventCeiling))
        << "the program kept running frames";
    EXPECT_TRUE(run.IdleFor(1s, 30ms)) << "processor time grew while minimised";
    ASSERT_TRUE(run.app->Running());
}

// A server that takes the connection and never answers holds the program
// no longer than a bound; it then ends as with no server at all: one line,
// exit code 1.
TEST(ShellOnX11, AServerThatNeverAnswersEndsTheProgramAsNoServerDoes) {
    // A listening socket where a local display's socket would be; nothing
    // ever accepts its connections.
    int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    std::string silent;
    for (int n = 7000; n < 8000 && silent.empty(); ++n) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string name = "/tmp/.X11-unix/X" + std::to_string(n);
        std::memcpy(address.sun_path + 1, name.data(), name.size());  // the abstract namespace
        if (bind(listener, (sockaddr*)&address, (socklen_t)(offsetof(sockaddr_un, sun_path) + 1 + name.size())) == 0)
            silent = ":" + std::to_string(n);
    }
    ASSERT_FALSE(silent.empty());
    ASSERT_EQ(listen(listener, 16), 0);

    struct Case {
        const char* what;
        std::string display;
    } cases[] = {{"no display", ""}, {"a display that never answers", silent}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Program app(AppPath(), {}, c.display, BinaryDir());
        std::optional<int> code = app.Wait(kEventCeiling);
        ASSERT_TRUE(code) << "still waiting";
        EXPECT_EQ(*code, 1);
        const std::string err = app.Stderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("display is not available"), std::string::npos) << err;
        EXPECT_NE(err.find("OGLW_BACKEND=headless"), std::string::npos) << "no way forward: " << err;
    }
    close(listener);
}
