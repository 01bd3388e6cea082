// The options dialog and message boxes on the native Wayland backend, under
// a headless sway: drawn by the layer with cairo, answered with wtype's keys,
// placed and closed by the compositor, looked at in grim's screenshots.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

#include "support/dialog_keys.h"
#include "support/dialog_look.h"
#include "support/wayland_harness.h"

using namespace std::chrono_literals;
using namespace oglw::test;

namespace {

std::string DialogApp() {
    return BinaryDir() + "/tests/dialog/dialog_app";
}

class DialogOnWayland : public ::testing::Test {
public:
    void Start(const std::string& app, const std::vector<std::string>& args = {}) {
        ASSERT_TRUE(sway.ok());
        program = std::make_unique<Program>(app, args, sway, BinaryDir());
        std::optional<View> view = sway.WaitForView(program->pid(), [](const View& v) { return v.width > 0; });
        ASSERT_TRUE(view) << program->Diagnostics();
        client = *view;
        // Drawn once configured: wait for the face colour.
        ASSERT_TRUE(WaitUntil([&] { return Shot() && Near(At(5, 5), 0xF0, 0xF0, 0xF0); }, 10s))
            << program->Diagnostics();
    }

    bool Shot() {
        shot = sway.TakeScreenshot();
        return shot.has_value();
    }
    uint32_t At(int cx, int cy) const { return shot->At(client.x + cx, client.y + cy); }
    bool HasInk(const Box& b) const { return shot && oglw::test::HasInk(*shot, client.x, client.y, b); }
    void Keys(const std::vector<std::string>& keys) { sway.Keys(keys); }
    std::string Finish() {
        EXPECT_EQ(program->Wait(10s), std::optional<int>(0)) << program->Diagnostics();
        return program->Stdout();
    }

    Sway sway;
    std::unique_ptr<Program> program;
    View client;
    std::optional<Screenshot> shot;
};

TEST_F(DialogOnWayland, ShowsItsControlsCentredAndAnswersTheKeyboard) {
    Start(DialogApp());
    EXPECT_EQ(client.title, kCaption);
    EXPECT_NEAR(client.width, 200, 10);
    EXPECT_NEAR(client.height, 103, 10);
    // The compositor places windows; sway centres a fixed-size one, as
    // DS_CENTER asks.
    EXPECT_NEAR(client.x + client.width / 2, 512, 4);
    EXPECT_NEAR(client.y + client.height / 2, 384, 16);
    EXPECT_TRUE(client.focused);

    for (const Box& b : kControlInk) {
        SCOPED_TRACE(::testing::Message() << "box at " << b.left << ", " << b.top);
        EXPECT_TRUE(HasInk(b));
    }
    EXPECT_FALSE(HasInk(kEmpty));

    // The focus starts on Ok; Tab moves it to Cancel, the combo box, then
    // Full Screen: Space clears its mark.
    Keys({"Tab", "Tab", "Tab", "space"});
    EXPECT_TRUE(WaitUntil([&] { return Shot() && !HasInk(kFullScreenMark); }, 5s));
    EXPECT_TRUE(HasInk(kVsyncMark));

    // Back to the combo box: two steps down pick "x4"; Enter presses Ok.
    Keys({"shift+Tab", "Down", "Down", "Return"});
    EXPECT_EQ(Finish(), "result 2 fullScreen 0 vsync 1 multisample 1 sampleCount 4\n");
}

// The open list is a popup of the dialog's: it reaches past the dialog's
// bottom edge, shows the highlighted row, and Enter picks it.
TEST_F(DialogOnWayland, TheListOpensPastTheDialogsEdgeAndTheKeysPickFromIt) {
    Start(DialogApp());
    const int column = 175;  // inside the list, right of its texts
    const int below = client.height + 8;
    ASSERT_FALSE(Near(At(column, below), 0xFF, 0xFF, 0xFF));

    Keys({"Tab", "Tab", "F4"});
    ASSERT_TRUE(WaitUntil([&] { return Shot() && Near(At(column, below), 0xFF, 0xFF, 0xFF); }, 5s));
    auto blue = [&](int cy) { return Near(At(column, cy), 0x00, 0x78, 0xD7, 24); };
    // The selection's row (the first) is blue, just below the closed field.
    int rowTop = below;
    while (rowTop > 0 && !blue(rowTop)) --rowTop;
    while (rowTop > 0 && blue(rowTop - 1)) --rowTop;
    int rowBottom = rowTop;
    while (blue(rowBottom)) ++rowBottom;
    ASSERT_GT(rowBottom, rowTop);
    const int rowHeight = rowBottom - rowTop;
    // Three rows down: "x6", highlighted where it is drawn.
    Keys({"Down", "Down", "Down"});
    EXPECT_TRUE(WaitUntil([&] { return Shot() && blue(rowTop + 3 * rowHeight + rowHeight / 2) && !blue(rowTop); }, 5s));
    Keys({"Return"});
    ASSERT_TRUE(WaitUntil([&] { return Shot() && !Near(At(column, below), 0xFF, 0xFF, 0xFF); }, 5s));
    Keys({"Return"});
    EXPECT_EQ(Finish(), "result 2 fullScreen 1 vsync 1 multisample 1 sampleCount 6\n");
}

// Wayland leaves key repeat to the client: a held arrow in the combo box
// steps on by itself after the compositor's delay, to the last item.
TEST_F(DialogOnWayland, AHeldArrowRepeatsAtTheCompositorsRate) {
    Start(DialogApp());
    Keys({"Tab", "Tab"});
    {
        std::unique_ptr<Process> held = sway.HoldKey("Down");
        std::this_thread::sleep_for(1500ms);  // 600 ms of delay, then 25 a second
    }
    Keys({"Return"});
    EXPECT_EQ(Finish(), "result 2 fullScreen 1 vsync 1 multisample 1 sampleCount 8\n");
}

TEST_F(DialogOnWayland, AWaitingDialogUsesNoProcessorTimeAndEscapeEndsItWithResultOne) {
    Start(DialogApp());
    std::chrono::milliseconds before = program->CpuTime();
    std::this_thread::sleep_for(1s);
    EXPECT_LT((program->CpuTime() - before).count(), 100);
    Keys({"Tab", "Tab", "Down", "Escape"});
    EXPECT_EQ(Finish(), "result 1 fullScreen 0 vsync 1 multisample 0 sampleCount 4\n");
}

// The compositor's close request (a title bar's close button, a key
// binding) ends the dialog like Cancel.
TEST_F(DialogOnWayland, TheCompositorsCloseRequestEndsTheDialogWithResultOne) {
    Start(DialogApp());
    EXPECT_TRUE(HasInk(kOkText));
    ASSERT_TRUE(sway.Command("[pid=" + std::to_string(program->pid()) + "] kill"));
    EXPECT_EQ(Finish(), "result 1 fullScreen 0 vsync 1 multisample 0 sampleCount 4\n");
}

// The real shell asks first: its dialog is up before any main window, and
// Escape there ends the program with neither a window nor a box.
TEST_F(DialogOnWayland, TheShellShowsTheDialogBeforeItsWindowAndEscapeEndsIt) {
    Start(BinaryDir() + "/tests/e2e/shell_app");
    EXPECT_LT(client.width, 300);
    EXPECT_TRUE(HasInk(kOkText));
    Keys({"Escape"});
    EXPECT_EQ(program->Wait(10s), std::optional<int>(0));
    EXPECT_EQ(program->Stdout(), "error (none)\n");
    EXPECT_TRUE(sway.Views().empty());
}

// The shell's question box: its icon and text drawn, Tab and Enter answer,
// and so does Escape.
TEST_F(DialogOnWayland, TheQuestionBoxAnswersTheKeyboard) {
    struct Case {
        std::vector<std::string> keys;
        const char* printed;
    };
    const Case cases[] = {
        {{"Tab", "Return"}, "answer 7\n"},
        {{"Escape"}, "answer 2\n"},
        {{"Return"}, "answer 6\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed);
        Start(DialogApp(), {"--box", "0x23"});
        EXPECT_TRUE(Near(At(17, 28), 0x1F, 0x5F, 0xBF, 24));  // the question mark's disc
        EXPECT_TRUE(HasInk(Box{56, 12, client.width - 12, client.height - 47}));
        Keys(c.keys);
        EXPECT_EQ(Finish(), c.printed);
    }
}

}  // namespace
