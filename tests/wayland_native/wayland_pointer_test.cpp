// The mouse on the native Wayland backend under a headless sway: a virtual
// pointer on the compositor's seat moves the paddle and clicks the options
// dialog's controls, and screenshots with and without the compositor's
// cursor drawn in show where the program hides it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "support/demo_view.h"
#include "support/dialog_keys.h"
#include "support/dialog_look.h"
#include "support/wayland_harness.h"

using namespace std::chrono_literals;
using namespace oglw::test;

namespace {

// A compositor with the test's keyboard and mouse, and a program on it.
struct Desktop {
    Sway sway;
    std::unique_ptr<VirtualPointer> pointer;
    std::unique_ptr<Program> app;

    Desktop() {
        if (sway.ok()) pointer = std::make_unique<VirtualPointer>(sway);
    }
    bool ok() const { return sway.ok() && pointer && pointer->ok(); }
    std::string Why() const { return sway.ok() ? "the virtual pointer did not start" : sway.error(); }
    std::string Diagnostics() const { return app ? app->Diagnostics() : ""; }

    // Starts `path` and waits until its first window (the dialog) is in front.
    std::optional<View> Start(const std::string& path, const std::vector<std::string>& args = {},
                              const std::string& directory = BinaryDir()) {
        app = std::make_unique<Program>(path, args, sway, directory);
        return sway.WaitForView(app->pid(), [](const View& v) { return v.focused && v.width > 0; });
    }
    // The game's window once it is in front and drawn with the paddle.
    std::optional<View> Game(bool fullscreen) {
        return sway.WaitForView(
            app->pid(), [&](const View& v) { return v.focused && v.width >= 800 && v.fullscreen == fullscreen; });
    }
    // Holds Escape down until the program ends; its exit code, or nullopt.
    std::optional<int> HoldEscapeUntilEnd() {
        std::unique_ptr<Process> escape = sway.HoldKey("Escape");
        return app->Wait(10s);
    }
};

// The paddle's left edge in field units, from a screenshot of the game's
// view (scaled to the output in full screen); -2 without a screenshot.
int PaddleIn(const Sway& sway, const View& v) {
    std::optional<Screenshot> shot = sway.TakeScreenshot();
    if (!shot) return -2;
    const double scale = v.width / 800.0;
    const int left = PaddleLeft(*shot, v.x, v.y + (int)std::lround(560 * scale), v.width);
    return left < 0 ? left : (int)std::lround(left / scale);
}

}  // namespace

// Windowed and full screen: every relative motion moves the paddle by its
// counts, also once the (hidden) pointer has reached the window's edge,
// where it is held while the game is in front.
TEST(PointerOnWayland, ThePaddleFollowsEveryRelativeMotionAlsoPastTheWindowsEdge) {
    for (const bool fullscreen : {false, true}) {
        SCOPED_TRACE(fullscreen ? "full screen" : "windowed");
        Desktop d;
        ASSERT_TRUE(d.ok()) << d.Why();
        ASSERT_TRUE(d.Start(DemoDir() + "/paddleball", {}, DemoDir())) << d.Diagnostics();
        d.sway.Keys(OptionsDialogKeyNames(0, fullscreen, true));
        std::optional<View> g = d.Game(fullscreen);
        ASSERT_TRUE(g) << d.Diagnostics();
        auto move = [&](int dx) { return d.pointer->Move(dx, 0); };
        auto paddle = [&] { return PaddleIn(d.sway, *g); };
        // The pointer into the window, then the game at 100 and the pointer
        // with it: the far-left move holds it at the window's left edge.
        ASSERT_TRUE(d.pointer->MoveTo(g->x + g->width / 2, g->y + g->height / 2));
        PaddlePosition game{100};
        ASSERT_TRUE(StartPaddleAt(game.position, move, paddle)) << d.Diagnostics();
        if (!fullscreen) {
            // Away on another workspace the pointer goes to the output's
            // right edge unseen; back, it comes into the window's middle
            // from outside, which the game does not see: 300 right of the
            // game's position, held from there on.
            ASSERT_TRUE(d.sway.Command("workspace 2"));
            ASSERT_TRUE(d.sway.WaitForView(d.app->pid(), [](const View& v) { return !v.focused; }));
            ASSERT_TRUE(d.pointer->Move(10000, 0));
            ASSERT_TRUE(d.sway.Command("workspace 1"));
            ASSERT_TRUE(d.Game(false)) << d.Diagnostics();
            ASSERT_TRUE(d.pointer->Move(g->x + 400 - 1023, 0));  // from the 1024-pixel output's last column
        }
        // Windowed, +200 takes the pointer to the right edge after 54 counts
        // and holds it there for the other 146 and the +100; -150 comes back
        // inside.
        // Scaled, the paddle's edge is found to within a pixel of the output.
        EXPECT_EQ(FollowSteps(game, {60, 60, -90, 45, -30, 300, 200, 100, -150}, move, paddle, fullscreen ? 1 : 0), "");
        EXPECT_EQ(d.HoldEscapeUntilEnd(), std::optional<int>(0)) << d.Diagnostics();
    }
}

// A slow mouse: motion that comes in fractions of a count adds up across
// events, so forty quarter counts move the paddle ten pixels, none dropped.
TEST(PointerOnWayland, FractionsOfRelativeMotionAddUpAcrossEvents) {
    Desktop d;
    ASSERT_TRUE(d.ok()) << d.Why();
    ASSERT_TRUE(d.Start(DemoDir() + "/paddleball", {}, DemoDir())) << d.Diagnostics();
    d.sway.Keys(OptionsDialogKeyNames(0, false, true));
    std::optional<View> g = d.Game(false);
    ASSERT_TRUE(g) << d.Diagnostics();
    auto move = [&](int dx) { return d.pointer->Move(dx, 0); };
    auto paddle = [&] { return PaddleIn(d.sway, *g); };
    ASSERT_TRUE(d.pointer->MoveTo(g->x + g->width / 2, g->y + g->height / 2));
    ASSERT_TRUE(StartPaddleAt(100, move, paddle)) << d.Diagnostics();
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(d.pointer->Move(0.25, 0));
    EXPECT_TRUE(WaitUntil([&] { return paddle() == 110; }, kEventCeiling)) << "the paddle is at " << paddle();
    EXPECT_EQ(d.HoldEscapeUntilEnd(), std::optional<int>(0)) << d.Diagnostics();
}

// The options dialog clicked as a user would: a box toggled, the list opened
// by its field, the row under the pointer highlighted and picked, Ok.
TEST(PointerOnWayland, TheOptionsDialogTakesClicks) {
    Desktop d;
    ASSERT_TRUE(d.ok()) << d.Why();
    std::optional<View> v = d.Start(BinaryDir() + "/tests/dialog/dialog_app");
    ASSERT_TRUE(v) << d.Diagnostics();
    std::optional<Screenshot> shot;
    auto at = [&](int cx, int cy) { return shot->At(v->x + cx, v->y + cy); };
    auto shoot = [&] { return (shot = d.sway.TakeScreenshot()).has_value(); };
    auto ink = [&](const Box& box) { return HasInk(*shot, v->x, v->y, box); };
    auto click = [&](int cx, int cy) { return d.pointer->MoveTo(v->x + cx, v->y + cy) && d.pointer->Click("left"); };
    ASSERT_TRUE(WaitUntil([&] { return shoot() && Near(at(5, 5), 0xF0, 0xF0, 0xF0) && ink(kFullScreenMark); }, 10s));

    // Full Screen's mark goes; VSync's goes and comes back.
    // (Clicked on their texts: the arrow, drawn into the screenshots, lies
    // right of and below the point.)
    ASSERT_TRUE(click(150, 44));
    EXPECT_TRUE(WaitUntil([&] { return shoot() && !ink(kFullScreenMark); }, 5s));
    ASSERT_TRUE(click(140, 61));
    EXPECT_TRUE(WaitUntil([&] { return shoot() && !ink(kVsyncMark); }, 5s));
    ASSERT_TRUE(click(140, 61));
    EXPECT_TRUE(WaitUntil([&] { return shoot() && ink(kVsyncMark); }, 5s));

    // The field opens the list, past the dialog's bottom edge.
    const int column = 175, below = v->height + 8;
    ASSERT_TRUE(click(140, 18));
    ASSERT_TRUE(WaitUntil([&] { return shoot() && Near(at(column, below), 0xFF, 0xFF, 0xFF); }, 5s));
    auto blue = [&](int cy) { return Near(at(column, cy), 0x00, 0x78, 0xD7, 24); };
    int rowTop = below;  // the selection's row, the first, just below the field
    while (rowTop > 0 && !blue(rowTop)) --rowTop;
    while (rowTop > 0 && blue(rowTop - 1)) --rowTop;
    int rowBottom = rowTop;
    while (blue(rowBottom)) ++rowBottom;
    const int rowHeight = rowBottom - rowTop;
    ASSERT_GT(rowHeight, 0);
    // Over "x6", the fourth row, it is highlighted; a click picks it and
    // closes the list.
    const int x6 = rowTop + 3 * rowHeight + rowHeight / 2;
    ASSERT_TRUE(d.pointer->MoveTo(v->x + 140, v->y + x6));
    EXPECT_TRUE(WaitUntil([&] { return shoot() && blue(x6) && !blue(rowTop + 1); }, 5s));
    ASSERT_TRUE(d.pointer->Click("left"));
    ASSERT_TRUE(WaitUntil([&] { return shoot() && !Near(at(column, below), 0xFF, 0xFF, 0xFF); }, 5s));

    ASSERT_TRUE(click(79, 87));  // Ok
    EXPECT_EQ(d.app->Wait(10s), std::optional<int>(0)) << d.Diagnostics();
    EXPECT_EQ(d.app->Stdout(), "result 2 fullScreen 0 vsync 1 multisample 1 sampleCount 6\n");
}

// The shell hides the cursor from its main window on: the compositor draws
// it over the dialog and over the desktop, but not over the game's window,
// to which the pointer is held while the game is in front. Away on another
// workspace the pointer is free; back, it is held and hidden again from its
// first visit to the window.
TEST(PointerOnWayland, TheCursorIsHiddenOverTheGameAndShownOverTheDialogAndTheDesktop) {
    Desktop d;
    ASSERT_TRUE(d.ok()) << d.Why();
    std::optional<View> dialog = d.Start(BinaryDir() + "/tests/e2e/shell_app");
    ASSERT_TRUE(dialog) << d.Diagnostics();
    auto cursorAt = [&](int x, int y) {
        std::optional<Screenshot> shot = d.sway.TakeScreenshot();
        return shot && ShowsCursorAt(*shot, x, y);
    };
    // Over the dialog's empty left part, below its label.
    int x = dialog->x + 20, y = dialog->y + 40;
    ASSERT_TRUE(d.pointer->MoveTo(x, y));
    EXPECT_TRUE(WaitUntil([&] { return cursorAt(x, y); }, 10s));

    // The game's window comes up around the pointer.
    d.sway.Keys(OptionsDialogKeyNames(0, false, true));
    std::optional<View> game = d.Game(false);
    ASSERT_TRUE(game) << d.Diagnostics();
    ASSERT_GT(x, game->x + 24);
    // The whole window is the game's orange, and the arrow is nowhere else
    // (but perhaps on the white text of the title bar above the window).
    auto hidden = [&] {
        std::optional<Screenshot> shot = d.sway.TakeScreenshot();
        if (!shot) return false;
        for (int py = game->y; py < game->y + game->height; ++py)
            for (int px = game->x; px < game->x + game->width; ++px)
                if (!Near(shot->At(px, py), 255, 128, 0)) return false;
        return !ShowsCursorIn(*shot, 0, 0, shot->width, game->y - 40) &&
               !ShowsCursorIn(*shot, 0, game->y, shot->width, shot->height - game->y);
    };
    EXPECT_TRUE(WaitUntil(hidden, 10s));
    // Pushed far left, it stops at the window's edge, still hidden.
    ASSERT_TRUE(d.pointer->Move(-600, 0));
    x = game->x;
    EXPECT_TRUE(WaitUntil(hidden, 10s));

    ASSERT_TRUE(d.sway.Command("workspace 2"));
    ASSERT_TRUE(d.sway.WaitForView(d.app->pid(), [](const View& v) { return !v.focused && !v.visible; }));
    // Free again: it goes left onto the empty desktop, where it is drawn.
    ASSERT_TRUE(d.pointer->Move(-60, 0));
    x -= 60;
    EXPECT_TRUE(WaitUntil([&] { return cursorAt(x, y); }, 10s));

    // Back, the game in front: the pointer is free until it comes into the
    // window, then held and hidden there.
    ASSERT_TRUE(d.sway.Command("workspace 1"));
    ASSERT_TRUE(d.Game(false)) << d.Diagnostics();
    EXPECT_TRUE(WaitUntil([&] { return cursorAt(x, y); }, 10s));
    ASSERT_TRUE(d.pointer->Move(100, 0));
    EXPECT_TRUE(WaitUntil(hidden, 10s));
    ASSERT_TRUE(d.pointer->Move(-600, 0));
    EXPECT_TRUE(WaitUntil(hidden, 10s));
    EXPECT_EQ(d.HoldEscapeUntilEnd(), std::optional<int>(0)) << d.Diagnostics();
}
