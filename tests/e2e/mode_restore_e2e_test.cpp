// A full-screen mode change outlives the process on X, so the layer puts
// the desktop's mode back on every way out. These runs use Xorg's dummy
// driver, whose modes really switch, and end the program in each way.
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>
#include <memory>

#include "support/dialog_keys.h"
#include "support/x11_harness.h"

using namespace std::chrono_literals;
using namespace oglw::test;

namespace {

std::string AppPath() {
    return BinaryDir() + "/tests/e2e/shell_app";
}

// Whether `pid` has ended (a zombie not yet reaped by its parent counts).
bool Ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    return close == std::string::npos || text.compare(close + 2, 1, "Z") == 0;
}

// Whether the build's sanitizer handles `sig` itself (AddressSanitizer
// reports SIGSEGV, SIGBUS and SIGFPE and ends the program with its exit code).
bool SanitizerEndsFaults(int sig) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    constexpr bool kAddressSanitizer = true;
#else
    constexpr bool kAddressSanitizer = false;
#endif
#else
    constexpr bool kAddressSanitizer = false;
#endif
    return kAddressSanitizer && (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE);
}

}  // namespace

TEST(ModeRestore, TheDesktopGetsItsModeBackHoweverTheProgramEnds) {
    if (!XorgDummy::Available()) GTEST_SKIP() << "Xorg's dummy driver is not installed (scripts/test installs it)";
    XorgDummy x;
    ASSERT_TRUE(x.ok());
    ASSERT_EQ(x.CurrentMode(), "1024x768");

    enum class Watchdog { Running, Killed, Stopped };
    struct Ending {
        const char* how;
        int signal;  // 0: the program ends itself
        Watchdog watchdog = Watchdog::Running;
        // The program handles SIGTERM, SIGINT and SIGSEGV itself, before
        // the mode changes: its handlers still run, and decide the end.
        bool ownHandlers = false;
        int code = 0;               // the exit code, when no signal ends it
        const char* said = nullptr;  // what its own handler wrote
    } endings[] = {
        {"its own exit", 0},
        {"SIGTERM", SIGTERM},
        {"SIGINT", SIGINT},
        {"SIGHUP", SIGHUP},
        {"SIGQUIT", SIGQUIT},
        {"SIGSEGV", SIGSEGV},
        {"SIGKILL", SIGKILL},
        // Without its watchdog the program restores the mode itself, and
        // its dead watchdog's socket does not end it with SIGPIPE.
        {"Escape, watchdog killed", 0, Watchdog::Killed},
        {"SIGTERM, watchdog killed", SIGTERM, Watchdog::Killed},
        {"SIGSEGV, watchdog killed", SIGSEGV, Watchdog::Killed},
        // A watchdog that cannot run holds up no exit.
        {"Escape, watchdog stopped", 0, Watchdog::Stopped},
        // The program's SIGTERM and SIGINT end it through its own loop; its
        // SIGSEGV handler ends it with its own code, the mode already back.
        {"SIGTERM, own handler", SIGTERM, Watchdog::Running, true, 0, "own handler SIGTERM"},
        {"SIGINT, own handler", SIGINT, Watchdog::Running, true, 0, "own handler SIGINT"},
        {"SIGSEGV, own handler", SIGSEGV, Watchdog::Running, true, 3, "own handler SIGSEGV"},
        {"SIGSEGV, own handler, watchdog killed", SIGSEGV, Watchdog::Killed, true, 3, "own handler SIGSEGV"},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.how);
        const bool escape = e.signal == 0 && e.watchdog != Watchdog::Running;
        std::vector<std::string> args;
        if (e.signal == 0 && !escape) args = {"--frames", "200"};
        if (e.ownHandlers) args.push_back("--own-handlers");
        const bool sanitizerEnds = e.signal != 0 && !e.ownHandlers && SanitizerEndsFaults(e.signal);
        Program app(AppPath(), args, x.display(), BinaryDir(), Launch{.sanitizerEndingExpected = sanitizerEnds});
        std::string dialog = WaitForWindow(x.display(), kCaption);
        ASSERT_FALSE(dialog.empty()) << app.Stderr();
        WaitForFocus(x.display(), dialog);
        SendKeys(x.display(), OptionsDialogKeyNames(0, true, true));  // the defaults: full screen
        ASSERT_TRUE(WaitUntil([&] { return x.CurrentMode() == "800x600"; }, kStartCeiling)) << app.Stderr();
        if (e.signal != 0 || escape) {
            ASSERT_TRUE(
                WaitUntil([&] { return app.Stdout().find("first frame") != std::string::npos; }, kStartCeiling));
        }
        std::vector<pid_t> watchdog = ChildProcesses(app.pid());
        ASSERT_EQ(watchdog.size(), 1u);
        if (e.watchdog == Watchdog::Killed) {
            kill(watchdog[0], SIGKILL);
            ASSERT_TRUE(WaitUntil([&] { return Ended(watchdog[0]); }, kEventCeiling));
        } else if (e.watchdog == Watchdog::Stopped) {
            kill(watchdog[0], SIGSTOP);
        }
        std::optional<int> code;
        if (e.signal != 0) {
            kill(app.pid(), e.signal);
            code = app.Wait(kEventCeiling);
        } else if (escape) {
            // Held over several frames: the keyboard is read once a frame.
            KeyDown(x.display(), "Escape");
            code = app.Wait(kEventCeiling);
            KeyUp(x.display(), "Escape");
        } else {
            code = app.Wait(kEventCeiling);
        }
        EXPECT_TRUE(WaitUntil([&] { return x.CurrentMode() == "1024x768"; }, kEventCeiling))
            << "left at " << x.CurrentMode();
        if (e.said != nullptr) {
            EXPECT_NE(app.Stdout().find(e.said), std::string::npos) << app.Stdout();
        }
        if (sanitizerEnds) {
            // The sanitizer's own fault handler is the program's: it reports
            // and ends the process its own way.
            EXPECT_EQ(code, std::optional<int>(kSanitizerExitCode)) << app.Stderr();
        } else if (e.signal != 0 && !e.ownHandlers) {
            EXPECT_EQ(app.EndingSignal(), e.signal) << app.Stderr();
        } else {
            EXPECT_EQ(code, std::optional<int>(e.code)) << "ended by signal " << app.EndingSignal();
        }
        // Nothing of the program stays behind, its watchdog included.
        EXPECT_TRUE(WaitUntil([&] { return Ended(watchdog[0]); }, kEventCeiling));
    }
}

// With no window manager, the way back is the program's own raising (as a
// taskbar would ask) or a person's click on what shows of the lowered window.
TEST(ModeRestore, SwitchingAwayGivesTheDesktopItsModeAndComingBackRetakesIt) {
    if (!XorgDummy::Available()) GTEST_SKIP() << "Xorg's dummy driver is not installed (scripts/test installs it)";
    XorgDummy x;
    ASSERT_TRUE(x.ok());
    Program app(AppPath(), {}, x.display(), BinaryDir());
    std::string window = WaitForWindow(x.display(), kCaption);
    ASSERT_FALSE(window.empty()) << app.Stderr();
    WaitForFocus(x.display(), window);
    SendKeys(x.display(), OptionsDialogKeyNames(0, true, true));
    ASSERT_TRUE(WaitUntil([&] { return app.Stdout().find("first frame") != std::string::npos; }, kStartCeiling));
    ASSERT_EQ(x.CurrentMode(), "800x600");
    window = FindWindow(x.display(), kCaption);

    for (bool click : {false, true}) {
        SCOPED_TRACE(click ? "a click on the lowered window" : "raised and focused from outside");
        OtherWindow other(x.display());
        ASSERT_TRUE(other.ok());
        // Deactivated: the desktop's mode, and the window out of the way
        // (with no window manager: under the other window).
        EXPECT_TRUE(WaitUntil([&] { return x.CurrentMode() == "1024x768"; }, kEventCeiling));
        EXPECT_TRUE(WaitUntil([&] { return StackedBelow(x.display(), window, other.id()); }, kEventCeiling));
        if (click) {
            // What shows of it: given up, the full-screen window is left
            // 1 x 1 in the screen's corner (on Windows it would wait in the
            // taskbar, which a desktop without a manager does not have).
            std::optional<WindowGeometry> left = GetWindowGeometry(x.display(), window);
            ASSERT_TRUE(left);
            MoveMouse(x.display(), left->x, left->y);
            Click(x.display(), 1);
        } else {
            ASSERT_TRUE(BringBackWindow(x.display(), window));
        }
        // Active again: full screen, top-most over the whole 800 x 600.
        EXPECT_TRUE(WaitUntil([&] { return x.CurrentMode() == "800x600"; }, kEventCeiling));
        EXPECT_TRUE(WaitUntil(
            [&] {
                std::optional<WindowGeometry> g = GetWindowGeometry(x.display(), window);
                return g && g->x == 0 && g->y == 0 && g->width == 800 && g->height == 600;
            },
            kEventCeiling));
        EXPECT_TRUE(WaitUntil([&] { return StackedBelow(x.display(), other.id(), window); }, kEventCeiling));
        EXPECT_TRUE(app.Running());
    }
}
