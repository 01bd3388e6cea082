// The options dialog and message boxes on a real X server: drawn by the
// layer, answered with xdotool's keys and pointer, looked at in xwd
// screenshots.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

#include "support/dialog_keys.h"
#include "support/dialog_look.h"
#include "support/x11_harness.h"

using namespace std::chrono_literals;
using namespace oglw::test;

namespace {

std::string DialogApp() {
    return BinaryDir() + "/tests/dialog/dialog_app";
}

class DialogOnX11 : public ::testing::Test {
public:
    // Starts `app` and waits until its window is drawn and has the focus.
    // Callers wrap it in ASSERT_NO_FATAL_FAILURE: a failure here ends the test.
    void Start(const std::string& app, const std::vector<std::string>& args = {}) {
        ASSERT_TRUE(x.ok());
        program = std::make_unique<Program>(app, args, x.display(), BinaryDir());
        window = WaitForWindow(x.display(), kCaption);
        ASSERT_FALSE(window.empty()) << program->Stderr();
        std::optional<WindowGeometry> g = GetWindowGeometry(x.display(), window);
        ASSERT_TRUE(g);
        client = *g;
        // Drawn once mapped: wait for the face colour.
        ASSERT_TRUE(WaitUntil([&] { return Shot() && Near(At(5, 5), 0xF0, 0xF0, 0xF0); }, kEventCeiling));
        ASSERT_TRUE(WaitForFocus(x.display(), window));
    }

    bool Shot() {
        shot = TakeScreenshot(x.display());
        return shot.has_value();
    }
    uint32_t At(int cx, int cy) const { return shot->At(client.x + cx, client.y + cy); }
    // The client area's pixels, row after row.
    std::vector<uint32_t> ClientPixels() const {
        std::vector<uint32_t> pixels;
        for (int cy = 0; cy < client.height; ++cy)
            for (int cx = 0; cx < client.width; ++cx) pixels.push_back(At(cx, cy));
        return pixels;
    }
    bool HasInk(const Box& b) const { return shot && oglw::test::HasInk(*shot, client.x, client.y, b); }
    void Keys(const std::vector<std::string>& keys) { SendKeys(x.display(), keys); }
    void ClickAt(int cx, int cy) {
        MoveMouse(x.display(), client.x + cx, client.y + cy);
        Click(x.display(), 1);
    }
    std::string Finish() {
        EXPECT_EQ(program->Wait(kEventCeiling), std::optional<int>(0));
        return program->Stdout();
    }

    Xvfb x{"1024x768x24"};
    std::unique_ptr<Program> program;
    std::string window;
    WindowGeometry client;
    std::optional<Screenshot> shot;
};

TEST_F(DialogOnX11, ShowsItsControlsCentredAndAnswersTheKeyboard) {
    ASSERT_NO_FATAL_FAILURE(Start(DialogApp()));
    EXPECT_NEAR(client.width, 200, 10);
    EXPECT_NEAR(client.height, 103, 10);
    EXPECT_NEAR(client.x + client.width / 2, 512, 4);
    EXPECT_NEAR(client.y + client.height / 2, 384, 16);

    for (const Box& b : kControlInk) {
        SCOPED_TRACE(::testing::Message() << "box at " << b.left << ", " << b.top);
        EXPECT_TRUE(HasInk(b));
    }
    EXPECT_FALSE(HasInk(kEmpty));

    // The focus starts on Ok; Tab moves it to Cancel, the combo box, then
    // Full Screen: Space clears its mark.
    Keys({"Tab", "Tab", "Tab", "space"});
    EXPECT_TRUE(WaitUntil([&] { return Shot() && !HasInk(kFullScreenMark); }, kEventCeiling));
    EXPECT_TRUE(HasInk(kVsyncMark));

    // Back to the combo box: two steps down pick "x4"; Enter presses Ok.
    Keys({"shift+Tab", "Down", "Down", "Return"});
    EXPECT_EQ(Finish(), "result 2 fullScreen 0 vsync 1 multisample 1 sampleCount 4\n");
}

TEST_F(DialogOnX11, TheListOpensPastTheDialogsEdgeAndThePointerPicksFromIt) {
    ASSERT_NO_FATAL_FAILURE(Start(DialogApp()));
    const int column = 175;  // inside the list, right of its texts
    const int below = client.height + 8;
    ASSERT_FALSE(Near(At(column, below), 0xFF, 0xFF, 0xFF));

    ClickAt(130, 18);
    // The open list: white rows below the dialog, the selection's row (the
    // first) blue; it is found from below, under the closed field.
    ASSERT_TRUE(WaitUntil([&] { return Shot() && Near(At(column, below), 0xFF, 0xFF, 0xFF); }, kEventCeiling));
    auto blue = [&](int cy) { return Near(At(column, cy), 0x00, 0x78, 0xD7, 24); };
    int rowBottom = below;
    while (rowBottom > 0 && !blue(rowBottom - 1)) --rowBottom;
    int rowTop = rowBottom;
    while (rowTop > 0 && blue(rowTop - 1)) --rowTop;
    ASSERT_GT(rowBottom, rowTop);
    int rowHeight = rowBottom - rowTop;
    ClickAt(column, rowTop + 3 * rowHeight + rowHeight / 2);  // "x6"
    ASSERT_TRUE(WaitUntil([&] { return Shot() && !Near(At(column, below), 0xFF, 0xFF, 0xFF); }, kEventCeiling));

    ClickAt(97, 61);  // the VSync box
    EXPECT_TRUE(WaitUntil([&] { return Shot() && !HasInk(kVsyncMark); }, kEventCeiling));
    ClickAt(79, 87);  // Ok
    EXPECT_EQ(Finish(), "result 2 fullScreen 1 vsync 0 multisample 1 sampleCount 6\n");
}

TEST_F(DialogOnX11, AWaitingDialogUsesNoProcessorTimeAndEscapeEndsItWithResultOne) {
    ASSERT_NO_FATAL_FAILURE(Start(DialogApp()));
    std::chrono::milliseconds before = program->CpuTime();
    std::this_thread::sleep_for(1s);
    EXPECT_LT((program->CpuTime() - before).count(), 100);
    Keys({"Tab", "Tab", "Down", "Escape"});
    EXPECT_EQ(Finish(), "result 1 fullScreen 0 vsync 1 multisample 0 sampleCount 4\n");
}

// Under a window manager the dialog is framed; the frame's close button
// ends it like Cancel.
TEST_F(DialogOnX11, TheWindowManagersCloseButtonEndsTheDialogWithResultOne) {
    if (!x.StartWindowManager()) GTEST_SKIP() << "no window manager installed";
    ASSERT_NO_FATAL_FAILURE(Start(DialogApp()));
    EXPECT_TRUE(HasInk(kOkText));
    ASSERT_TRUE(RequestWindowClose(x.display(), window));
    EXPECT_EQ(Finish(), "result 1 fullScreen 0 vsync 1 multisample 0 sampleCount 4\n");
}

// The real shell asks first: its dialog is up before any main window, and
// Escape there ends the program with neither a window nor a box.
// The shell's dialog is the one of ShowOptionsDialog with the shell's font
// (MS Sans Serif, 8 pixels, normal weight), which the dialog app makes:
// pixel for pixel the same.
TEST_F(DialogOnX11, TheShellShowsTheDialogBeforeItsWindowAndEscapeEndsIt) {
    ASSERT_NO_FATAL_FAILURE(Start(DialogApp()));
    const WindowGeometry reference = client;
    const std::vector<uint32_t> expected = ClientPixels();
    Keys({"Escape"});
    Finish();

    ASSERT_NO_FATAL_FAILURE(Start(BinaryDir() + "/tests/e2e/shell_app"));
    EXPECT_LT(client.width, 300);
    EXPECT_TRUE(HasInk(kOkText));
    EXPECT_EQ(client.width, reference.width);
    EXPECT_EQ(client.height, reference.height);
    EXPECT_TRUE(ClientPixels() == expected) << "the shell's dialog differs from the reference";
    Keys({"Escape"});
    EXPECT_EQ(program->Wait(kEventCeiling), std::optional<int>(0));
    EXPECT_EQ(program->Stdout(), "error (none)\n");
    EXPECT_EQ(FindWindow(x.display(), kCaption), "");
}

// The shell's question box: its icon and text drawn, Tab and Enter answer,
// and so do Escape and a click on a button.
TEST_F(DialogOnX11, TheQuestionBoxAnswersTheKeyboardAndThePointer) {
    struct Case {
        const char* how;
        std::function<void(DialogOnX11&)> answer;
        const char* printed;
    };
    const Case cases[] = {
        {"Tab and Enter",
         [](DialogOnX11& t) {
             t.Keys({"Tab", "Return"});
         },
         "answer 7\n"},
        {"Escape", [](DialogOnX11& t) { t.Keys({"Escape"}); }, "answer 2\n"},
        // The middle one of three centred buttons is "No".
        {"a click", [](DialogOnX11& t) { t.ClickAt(t.client.width / 2, t.client.height - 23); }, "answer 7\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_NO_FATAL_FAILURE(Start(DialogApp(), {"--box", "0x23"}));
        EXPECT_TRUE(Near(At(17, 28), 0x1F, 0x5F, 0xBF, 24));  // the question mark's disc
        EXPECT_TRUE(HasInk(Box{56, 12, client.width - 12, client.height - 47}));
        c.answer(*this);
        EXPECT_EQ(Finish(), c.printed);
    }
}

TEST(DialogWithoutDisplay, TheBoxGoesToStandardErrorAndAnswersItsDefault) {
    Program program(DialogApp(), {"--box", "0x23"}, "", BinaryDir());
    EXPECT_EQ(program.Wait(kEventCeiling), std::optional<int>(0));
    EXPECT_EQ(program.Stdout(), "answer 6\n");
    EXPECT_NE(program.Stderr().find("Written by Vellquarin.: Run in fullscreen ?"), std::string::npos);
}

}  // namespace
