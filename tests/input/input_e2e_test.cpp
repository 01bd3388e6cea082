// The keyboard and mouse from end to end on X11 under Xvfb: xdotool's input
// reaches the real shell's frames through XInput2 raw events and
// DirectInput, and stops reaching them while another window has the focus.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "support/dialog_keys.h"
#include "support/x11_harness.h"

using namespace std::chrono_literals;
using namespace oglw::test;

namespace {

// From the dialog's first focus: Tab to "Full Screen", clear it, press Ok.
const std::vector<std::string> kWindowed = OptionsDialogKeyNames(0, false, true);

class InputOnX11 : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.ok());
        app = std::make_unique<Program>(BinaryDir() + "/tests/input/input_app", std::vector<std::string>{}, x.display(),
                                        BinaryDir());
        const std::string dialog = WaitForWindow(x.display(), kCaption);
        ASSERT_FALSE(dialog.empty()) << app->Stderr();
        ASSERT_TRUE(WaitForFocus(x.display(), dialog));
        SendKeys(x.display(), kWindowed);
        ASSERT_TRUE(Await("foreground 1\n")) << app->Stdout() << app->Stderr();
    }

    // Waits for `line` in the output printed since the last line awaited.
    bool Await(const std::string& line) {
        bool seen = WaitUntil([&] { return app->Stdout().find(line, from) != std::string::npos; }, kEventCeiling);
        if (seen) from = app->Stdout().find(line, from) + line.size();
        return seen;
    }
    std::string Since() { return app->Stdout().substr(from); }

    void Xdotool(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {"xdotool"};
        argv.insert(argv.end(), args.begin(), args.end());
        ASSERT_EQ(RunCommand(argv, x.display()).status, 0);
    }

    Xvfb x{"1024x768x24"};
    std::unique_ptr<Program> app;
    size_t from = 0;
};

TEST_F(InputOnX11, RelativeMotionButtonsAndEscapeReachTheNextFrame) {
    MoveMouseRelative(x.display(), 12, 0);
    EXPECT_TRUE(Await("input dx 12 dy 0 dz 0 left 0 middle 0 right 0 escape 0\n")) << Since();

    struct Row {
        const char* button;
        const char* line;
    } rows[] = {
        {"1", "left 1 middle 0 right 0"},
        {"2", "left 0 middle 1 right 0"},
        {"3", "left 0 middle 0 right 1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button);
        Xdotool({"mousedown", row.button});
        EXPECT_TRUE(Await(std::string("dz 0 ") + row.line + " escape 0\n")) << Since();
        Xdotool({"mouseup", row.button});
        EXPECT_TRUE(Await("left 0 middle 0 right 0 escape 0\n")) << Since();
    }

    KeyDown(x.display(), "Escape");
    EXPECT_TRUE(Await("right 0 escape 128\n")) << Since();
    KeyUp(x.display(), "Escape");
    EXPECT_TRUE(Await("right 0 escape 0\n")) << Since();
}

TEST_F(InputOnX11, NothingArrivesWhileAnotherWindowHasTheFocus) {
    std::string ours = FindWindow(x.display(), kCaption);
    ASSERT_FALSE(ours.empty());
    OtherWindow other(x.display());
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(Await("foreground 0\n")) << Since();

    MoveMouseRelative(x.display(), 12, 0);
    Xdotool({"mousedown", "1"});
    KeyDown(x.display(), "Escape");
    std::this_thread::sleep_for(300ms);  // frames keep running meanwhile
    KeyUp(x.display(), "Escape");
    Xdotool({"mouseup", "1"});

    ASSERT_TRUE(BringBackWindow(x.display(), ours));
    ASSERT_TRUE(Await("foreground 1\n")) << Since();
    // Everything before this point was printed while the other window had
    // the focus: no input line among it.
    std::string during = app->Stdout().substr(0, from);
    EXPECT_EQ(during.find("input"), std::string::npos) << during;

    MoveMouseRelative(x.display(), 12, 0);
    EXPECT_TRUE(Await("input dx 12 dy 0 dz 0 left 0 middle 0 right 0 escape 0\n")) << Since();
}

}  // namespace
