// A full-screen mode change outlives the process on X, so the layer puts
// the desktop's mode back on every way out. These runs use Xorg's dummy
// driver, whose modes really switch, and end the program in each way.
#include <gtest/gtest.h>

#include <signal.h>

#include <memory>

#include "support/dialog_keys.h"
#include "support/x11_harness.h"

using namespace std::chrono_literals;
using namespace oglw::test;

namespace {

std::string AppPath() {
    return BinaryDir() + "/tests/e2e/shell_app";
}

}  // namespace

TEST(ModeRestore, TheDesktopGetsItsModeBackHoweverTheProgramEnds) {
    if (!XorgDummy::Available()) GTEST_SKIP() << "Xorg's dummy driver is not installed (scripts/test installs it)";
    XorgDummy x;
    ASSERT_TRUE(x.ok());
    ASSERT_EQ(x.CurrentMode(), "1024x768");

    struct Ending {
        const char* how;
        int signal;  // 0: the program ends itself after some frames
    } endings[] = {
        {"its own exit", 0},  {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT},   {"SIGHUP", SIGHUP},
        {"SIGQUIT", SIGQUIT}, {"SIGSEGV", SIGSEGV}, {"SIGKILL", SIGKILL},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.how);
        std::vector<std::string> args;
        if (e.signal == 0) args = {"--frames", "200"};
        Program app(AppPath(), args, x.display(), BinaryDir());
        std::string dialog;
        ASSERT_TRUE(WaitUntil([&] { return !(dialog = FindWindow(x.display(), kCaption)).empty(); }, 15s));
        WaitForFocus(x.display(), dialog);
        SendKeys(x.display(), OptionsDialogKeyNames(0, true, true));  // the defaults: full screen
        ASSERT_TRUE(WaitUntil([&] { return x.CurrentMode() == "800x600"; }, 15s)) << app.Stderr();
        if (e.signal != 0) {
            ASSERT_TRUE(WaitUntil([&] { return app.Stdout().find("first frame") != std::string::npos; }, 15s));
            kill(app.pid(), e.signal);
        }
        app.Wait(15s);
        EXPECT_TRUE(WaitUntil([&] { return x.CurrentMode() == "1024x768"; }, 10s)) << "left at " << x.CurrentMode();
    }
}

TEST(ModeRestore, SwitchingAwayGivesTheDesktopItsModeAndComingBackRetakesIt) {
    if (!XorgDummy::Available()) GTEST_SKIP() << "Xorg's dummy driver is not installed (scripts/test installs it)";
    XorgDummy x;
    ASSERT_TRUE(x.ok());
    Program app(AppPath(), {}, x.display(), BinaryDir());
    std::string window;
    ASSERT_TRUE(WaitUntil([&] { return !(window = FindWindow(x.display(), kCaption)).empty(); }, 15s));
    WaitForFocus(x.display(), window);
    SendKeys(x.display(), OptionsDialogKeyNames(0, true, true));
    ASSERT_TRUE(WaitUntil([&] { return app.Stdout().find("first frame") != std::string::npos; }, 15s));
    ASSERT_EQ(x.CurrentMode(), "800x600");
    window = FindWindow(x.display(), kCaption);

    {
        OtherWindow other(x.display());
        ASSERT_TRUE(other.ok());
        // Deactivated: the desktop's mode, and the window out of the way.
        EXPECT_TRUE(WaitUntil([&] { return x.CurrentMode() == "1024x768"; }, 10s));
        EXPECT_TRUE(WaitUntil([&] { return FindWindow(x.display(), kCaption).empty(); }, 10s));
    }
    ASSERT_TRUE(BringBackWindow(x.display(), window));
    // Active again: full screen, top-most over the whole 800 x 600.
    EXPECT_TRUE(WaitUntil([&] { return x.CurrentMode() == "800x600"; }, 10s));
    EXPECT_TRUE(WaitUntil(
        [&] {
            std::optional<WindowGeometry> g = GetWindowGeometry(x.display(), window);
            return g && g->x == 0 && g->y == 0 && g->width == 800 && g->height == 600;
        },
        10s));
    EXPECT_TRUE(app.Running());
}
