// The real programs as X clients of XWayland under sway (headless output,
// 1024 x 768), played through the Wayland input protocols: keys from a
// virtual keyboard (wtype), the mouse from a virtual pointer, what the user
// sees from grim.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "support/demo_view.h"
#include "support/dialog_keys.h"
#include "support/support.h"
#include "support/wayland_harness.h"

using namespace std::chrono_literals;
using namespace oglw::test;
namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kWindowedKeys = OptionsDialogKeyNames(0, false, true);
const std::vector<std::string> kFullScreenKeys = OptionsDialogKeyNames(0, true, true);

std::string ShellAppPath() {
    return BinaryDir() + "/tests/e2e/shell_app";
}

// One desktop for a test: the compositor with its keyboard and a mouse.
struct Desktop {
    Sway sway{{.xwayland = true}};
    std::unique_ptr<VirtualPointer> pointer;

    Desktop() {
        if (sway.ok()) pointer = std::make_unique<VirtualPointer>(sway);
    }
    bool ok() const { return sway.ok() && pointer && pointer->ok(); }
    std::string Why() const { return sway.ok() ? "the virtual pointer did not start" : sway.error(); }

    // Starts `path` in `directory` and waits until its dialog has the focus.
    std::unique_ptr<Program> StartWithDialog(const std::string& path, const std::vector<std::string>& args,
                                             const std::string& directory, std::string* dialog) {
        auto app = std::make_unique<Program>(path, args, sway.display(), directory);
        if (!WaitUntil([&] { return !(*dialog = FindWindow(sway.display(), kCaption)).empty(); }, 30s) ||
            !WaitForFocus(sway.display(), *dialog, 15s))
            dialog->clear();
        return app;
    }

    // The main window once it has its client size, or nullopt.
    std::optional<WindowGeometry> WaitForWindow(int width, int height) {
        std::optional<WindowGeometry> g;
        WaitUntil(
            [&] {
                const std::string window = FindWindow(sway.display(), kCaption);
                g = window.empty() ? std::nullopt : GetWindowGeometry(sway.display(), window);
                return g && g->width == width && g->height == height;
            },
            30s);
        if (g && (g->width != width || g->height != height)) g.reset();
        return g;
    }
};

// The paddle's left edge in the game's client area at `g`, from a screenshot.
int PaddleIn(const Desktop& desktop, const WindowGeometry& g) {
    std::optional<Screenshot> shot = desktop.sway.TakeScreenshot();
    return shot ? PaddleLeft(*shot, g.x, g.y + 560, 800) : -2;
}

}  // namespace

TEST(XWayland, TheDialogIsDrawnCentredAndTakesTabSpaceAndEnterFromTheVirtualKeyboard) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ok()) << desktop.Why();
    // Again and again: the first key after the dialog appears is never lost.
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        std::string dialog;
        auto app = desktop.StartWithDialog(ShellAppPath(), {"--frames", "20"}, BinaryDir(), &dialog);
        ASSERT_FALSE(dialog.empty()) << app->Stdout() << app->Stderr();
        std::optional<WindowGeometry> g = GetWindowGeometry(desktop.sway.display(), dialog);
        ASSERT_TRUE(g);
        // The compositor places it in the middle of the output, its title
        // bar above the client area.
        EXPECT_NEAR(g->x + g->width / 2, 1024 / 2, 2);
        EXPECT_NEAR(g->y + g->height / 2, 768 / 2, 20);
        std::optional<Screenshot> shot;
        ASSERT_TRUE(WaitUntil(
            [&] {
                // Drawn: the light face of the dialog fills most of its client area.
                shot = desktop.sway.TakeScreenshot();
                if (!shot) return false;
                const int light = CountPixels(*shot, g->x, g->y, g->width, g->height, [](uint32_t p) {
                    return Red(p) > 200 && Green(p) > 200 && Blue(p) > 200;
                });
                return light > g->width * g->height / 2;
            },
            15s));
        if (run == 0) shot->SavePpm(BinaryDir() + "/tests/wayland/xwayland-dialog.ppm");

        desktop.sway.Keys(kWindowedKeys);
        ASSERT_EQ(app->Wait(60s), std::optional<int>(0)) << app->Stdout() << app->Stderr();
        EXPECT_NE(app->Stdout().find("fullscreen 0 vsync 1"), std::string::npos) << app->Stdout();
        EXPECT_NE(app->Stdout().find("released after 20 frames"), std::string::npos) << app->Stdout();
        EXPECT_NE(app->Stdout().find("error (none)"), std::string::npos) << app->Stdout();
    }
}

TEST(XWayland, FullScreenRunsInTheModeXWaylandEmulatesForTheProgram) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ok()) << desktop.Why();
    std::string dialog;
    auto app = desktop.StartWithDialog(ShellAppPath(), {}, BinaryDir(), &dialog);
    ASSERT_FALSE(dialog.empty()) << app->Stdout() << app->Stderr();
    desktop.sway.Keys(kFullScreenKeys);
    ASSERT_TRUE(WaitUntil([&] { return app->Stdout().find("first frame") != std::string::npos; }, 60s))
        << app->Stdout() << app->Stderr();
    // ChangeDisplaySettingsA succeeded: the program runs in 800 x 600, the
    // mode XWayland shows to this client alone.
    EXPECT_NE(app->Stdout().find("fullscreen 1 vsync 1 screen 800x600"), std::string::npos) << app->Stdout();
    CommandResult randr = RunCommand({"xrandr", "--current"}, desktop.sway.display(), 10s);
    EXPECT_NE(randr.out.find("current 1024 x 768"), std::string::npos) << randr.out;

    // What the user sees: sway keeps the placement of X windows to itself and
    // shows the 800 x 600 window whole in the middle of the 1024 x 768 output.
    std::optional<WindowGeometry> g = desktop.WaitForWindow(800, 600);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->x, (1024 - 800) / 2);
    EXPECT_EQ(g->y, (768 - 600) / 2);
    std::optional<Screenshot> shot;
    ASSERT_TRUE(WaitUntil(
        [&] {
            shot = desktop.sway.TakeScreenshot();
            return shot && Near(shot->At(g->x + 1, g->y + 1), 255, 128, 0) &&
                   Near(shot->At(g->x + 798, g->y + 598), 255, 128, 0) &&
                   Near(shot->At(g->x + 400, g->y + 300), 255, 128, 0);
        },
        15s));
    shot->SavePpm(BinaryDir() + "/tests/wayland/xwayland-fullscreen.ppm");
    EXPECT_FALSE(Near(shot->At(g->x - 5, g->y + 300), 255, 128, 0));
    EXPECT_FALSE(Near(shot->At(g->x + 400, g->y + 605), 255, 128, 0));
    EXPECT_EQ(app->Stdout().find("error"), std::string::npos) << app->Stdout();
}

// Windowed and full screen, three fresh games: the paddle follows every
// relative motion and Escape ends every game with exit code 0.
TEST(XWayland, ThePaddleFollowsRelativeMotionAndEscapeEndsTheGameEveryTime) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ok()) << desktop.Why();
    const struct {
        const char* name;
        const std::vector<std::string>& keys;
    } runs[] = {{"windowed", kWindowedKeys}, {"full screen", kFullScreenKeys}, {"windowed again", kWindowedKeys}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        std::string dialog;
        auto app = desktop.StartWithDialog(DemoDir() + "/paddleball", {}, DemoDir(), &dialog);
        ASSERT_FALSE(dialog.empty()) << app->Stdout() << app->Stderr();
        desktop.sway.Keys(run.keys);
        std::optional<WindowGeometry> g = desktop.WaitForWindow(800, 600);
        ASSERT_TRUE(g) << app->Stdout() << app->Stderr();
        ASSERT_TRUE(WaitUntil(
            [&] {
                std::optional<Screenshot> shot = desktop.sway.TakeScreenshot();
                return shot && IsBackground(shot->At(g->x + 400, g->y + 20)) &&
                       PaddleLeft(*shot, g->x, g->y + 560, 800) >= 0 &&
                       CountPixels(*shot, g->x, g->y, 800, 540, IsBall) > 50;
            },
            30s))
            << app->Stdout() << app->Stderr();

        // The pointer into the middle of the game, the game at 100, then
        // steps both ways; the paddle moves by each step, pixel for pixel.
        ASSERT_TRUE(desktop.pointer->MoveTo(g->x + 400, g->y + 300));
        auto move = [&](int dx) { return desktop.pointer->Move(dx, 0); };
        auto paddle = [&] { return PaddleIn(desktop, *g); };
        PaddlePosition game{100};
        ASSERT_TRUE(StartPaddleAt(game.position, move, paddle)) << app->Stdout() << app->Stderr();
        ASSERT_EQ(FollowSteps(game, {60, 60, -90, 45, -30}, move, paddle), "");

        desktop.sway.HoldKey("Escape", 300ms);
        EXPECT_EQ(app->Wait(20s), std::optional<int>(0)) << app->Stdout() << app->Stderr();
    }
}

TEST(XWayland, AFolderWithoutTheBallPictureEndsInTheErrorBox) {
    fs::path dir = fs::path(BinaryDir()) / "tests/wayland/without-ball";
    fs::create_directories(dir);
    fs::copy_file(DemoDir() + "/paddle_small.bmp", dir / "paddle_small.bmp", fs::copy_options::overwrite_existing);
    fs::remove(dir / "Ball1.bmp");

    Desktop desktop;
    ASSERT_TRUE(desktop.ok()) << desktop.Why();
    std::string dialog;
    auto app = desktop.StartWithDialog(DemoDir() + "/paddleball", {}, dir.string(), &dialog);
    ASSERT_FALSE(dialog.empty()) << app->Stdout() << app->Stderr();
    desktop.sway.Keys(kWindowedKeys);
    // The dialog and the main window go; the box, smaller than both, stays
    // with the focus.
    std::string box;
    ASSERT_TRUE(WaitUntil(
        [&] {
            box = FindWindow(desktop.sway.display(), kCaption);
            if (box.empty() || box == dialog) return false;
            const int width = GetWindowGeometry(desktop.sway.display(), box).value_or(WindowGeometry{}).width;
            return width > 0 && width < 800;
        },
        30s))
        << app->Stdout() << app->Stderr();
    ASSERT_TRUE(WaitForFocus(desktop.sway.display(), box, 15s));
    ASSERT_TRUE(app->Running());
    EXPECT_TRUE(HasLine(app->Stderr(), "Can't load texture file")) << app->Stderr();
    desktop.sway.Keys({"Return"});
    EXPECT_EQ(app->Wait(20s), std::optional<int>(1)) << app->Stdout() << app->Stderr();
}

// XWayland hands the program the mouse only while the pointer is over one of
// its windows, so while the game's window is in front (and hides the
// cursor) the layer holds the pointer inside it: motion past the window's
// edge still moves the paddle, as DirectInput's does on Windows. The dialog
// holds nothing, and the hold goes with the focus and comes back with it.
TEST(XWayland, TheGameHoldsThePointerWhileInFrontSoMotionPastItsEdgeStillCounts) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ok()) << desktop.Why();
    const std::string& display = desktop.sway.display();
    auto cursorIn = [&](int left, int top, int width, int height) {
        std::optional<Screenshot> shot = desktop.sway.TakeScreenshot();
        return shot && ShowsCursorIn(*shot, left, top, width, height);
    };
    std::string dialog;
    auto app = desktop.StartWithDialog(DemoDir() + "/paddleball", {}, DemoDir(), &dialog);
    ASSERT_FALSE(dialog.empty()) << app->Stdout() << app->Stderr();
    // The dialog in front: the pointer is free to leave it.
    EXPECT_FALSE(PointerGrabbed(display));
    ASSERT_TRUE(desktop.pointer->MoveTo(100, 100));
    EXPECT_TRUE(WaitUntil([&] { return cursorIn(99, 99, 25, 25); }, 10s));

    desktop.sway.Keys(kWindowedKeys);
    std::optional<WindowGeometry> g = desktop.WaitForWindow(800, 600);
    ASSERT_TRUE(g) << app->Stdout() << app->Stderr();
    ASSERT_TRUE(WaitUntil([&] { return PaddleIn(desktop, *g) >= 0; }, 30s)) << app->Stdout() << app->Stderr();
    EXPECT_TRUE(WaitUntil([&] { return PointerGrabbed(display); }, 10s));

    // The pointer into the window, the game at 100 and the pointer with it
    // at the window's left edge.
    ASSERT_TRUE(desktop.pointer->MoveTo(g->x + 400, g->y + 300));
    auto move = [&](int dx) { return desktop.pointer->Move(dx, 0); };
    auto paddle = [&] { return PaddleIn(desktop, *g); };
    PaddlePosition game{100};
    ASSERT_TRUE(StartPaddleAt(game.position, move, paddle)) << app->Stdout() << app->Stderr();

    // Another workspace takes the focus: the pointer is let go, and goes to
    // the right, where the compositor draws it on the empty desktop.
    ASSERT_TRUE(desktop.sway.Command("workspace 2"));
    EXPECT_TRUE(WaitUntil([&] { return !PointerGrabbed(display); }, 10s));
    ASSERT_TRUE(desktop.pointer->Move(10000, 0));
    ASSERT_TRUE(desktop.pointer->Move(-100, 0));
    EXPECT_TRUE(WaitUntil([&] { return cursorIn(1024 - 102, 0, 102, 768); }, 10s));

    // Back: held again once the pointer comes into the window's middle
    // (unseen by the game, 300 right of its position) and the cursor hides
    // there; the +200 takes the pointer to the right edge after 54 counts,
    // and the rest of it and the +100 still move the paddle.
    ASSERT_TRUE(desktop.sway.Command("workspace 1"));
    ASSERT_TRUE(WaitForFocus(display, FindWindow(display, kCaption), 10s));
    ASSERT_TRUE(desktop.pointer->Move(g->x + 400 - (1024 - 101), 0));
    ASSERT_TRUE(WaitUntil([&] { return PointerGrabbed(display); }, 10s));
    ASSERT_EQ(FollowSteps(game, {60, 60, -90, 45, -30, 300, 200, 100, -150}, move, paddle), "");

    desktop.sway.HoldKey("Escape", 300ms);
    EXPECT_EQ(app->Wait(20s), std::optional<int>(0)) << app->Stdout() << app->Stderr();
}

// The hold ends with the focus, even where nothing else would end it: the
// keyboard focus goes to another program's small window beside the game
// (as a key binding of the compositor takes it there) while the pointer
// stays over the game, so no pointer crossing shows the cursor. A grab kept
// past the focus would hold the pointer in the game's window and take the
// other program's clicks. The focus back brings the hold back.
TEST(XWayland, TheHoldEndsWhenAnotherProgramTakesTheFocusWithThePointerStillOverTheGame) {
    Desktop desktop;
    ASSERT_TRUE(desktop.ok()) << desktop.Why();
    const std::string& display = desktop.sway.display();
    OtherWindow other(display);
    ASSERT_TRUE(other.ok());
    const std::string otherView = "[title=\"Another program\"] ";
    ASSERT_TRUE(WaitUntil(
        [&] { return desktop.sway.Command(otherView + "floating enable, resize set 100 100, move position 0 0"); },
        10s));

    std::string dialog;
    auto app = desktop.StartWithDialog(DemoDir() + "/paddleball", {}, DemoDir(), &dialog);
    ASSERT_FALSE(dialog.empty()) << app->Stdout() << app->Stderr();
    desktop.sway.Keys(kWindowedKeys);
    std::optional<WindowGeometry> g = desktop.WaitForWindow(800, 600);
    ASSERT_TRUE(g) << app->Stdout() << app->Stderr();
    ASSERT_TRUE(WaitUntil([&] { return PaddleIn(desktop, *g) >= 0; }, 30s)) << app->Stdout() << app->Stderr();
    ASSERT_TRUE(desktop.pointer->MoveTo(g->x + 400, g->y + 300));
    ASSERT_TRUE(WaitUntil([&] { return PointerGrabbed(display); }, 10s));

    const std::string game = FindWindow(display, kCaption);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(desktop.sway.Command(otherView + "focus"));
        ASSERT_TRUE(WaitForFocus(display, other.id(), 10s));
        EXPECT_TRUE(WaitUntil([&] { return !PointerGrabbed(display); }, 10s));
        ASSERT_TRUE(desktop.sway.Command("[title=\"" + std::string(kCaption) + "\"] focus"));
        ASSERT_TRUE(WaitForFocus(display, game, 10s));
        EXPECT_TRUE(WaitUntil([&] { return PointerGrabbed(display); }, 10s));
    }
    desktop.sway.HoldKey("Escape", 300ms);
    EXPECT_EQ(app->Wait(20s), std::optional<int>(0)) << app->Stdout() << app->Stderr();
}
