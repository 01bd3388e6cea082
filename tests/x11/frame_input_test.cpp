// Raw input on X11 reaches the very next frame of a real program, whole and
// once: the frame's one look at the display connection (its message pump)
// takes what the server sent, and the DirectInput reads that follow are
// served from it. The program (frame_input_app) runs its frames in step
// with the test; the input is given with xdotool while a frame waits after
// its reads, so it belongs to the frame after it.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "support/dialog_keys.h"
#include "support/x11_harness.h"

using namespace oglw::test;

namespace {

struct FrameReading {
    int frame = 0, dx = 0, dy = 0;
    unsigned keyA = 0;
};

std::optional<FrameReading> Parse(const std::string& line) {
    FrameReading r;
    if (std::sscanf(line.c_str(), "frame %d dx %d dy %d a %u", &r.frame, &r.dx, &r.dy, &r.keyA) != 4)
        return std::nullopt;
    return r;
}

class FrameInput : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x_.ok());
        Process::Options o;
        o.argv = {BinaryDir() + "/tests/x11/frame_input_app"};
        o.environment = {"DISPLAY=" + x_.display()};
        o.workingDirectory = BinaryDir();
        o.pipeStdin = true;
        o.pipeStdout = true;
        app_.emplace(o);
        ASSERT_TRUE(app_->ok());
        const std::string dialog = WaitForWindow(x_.display(), kCaption);
        ASSERT_FALSE(dialog.empty());
        ASSERT_TRUE(WaitForFocus(x_.display(), dialog));
        SendKeys(x_.display(), OptionsDialogKeyNames(0, false, false));
        const std::optional<std::string> line = app_->ReadLine(kStartCeiling);
        ASSERT_TRUE(line) << "no first frame";
        std::optional<FrameReading> first = Parse(*line);
        ASSERT_TRUE(first) << *line;
        last_ = first->frame;
    }
    void TearDown() override {
        if (!app_ || !app_->ok()) return;
        app_->Write("quit\n");
        app_->Wait(kEventCeiling);
    }

    // Lets the waiting frame end and the next one run; what that one read.
    std::optional<FrameReading> NextFrame() {
        if (!app_->Write("next\n")) return std::nullopt;
        const std::optional<std::string> line = app_->ReadLine(kEventCeiling);
        if (!line) return std::nullopt;
        std::optional<FrameReading> r = Parse(*line);
        if (r) last_ = r->frame;
        return r;
    }

    Xvfb x_{"1024x768x24"};
    std::optional<Process> app_;
    int last_ = 0;
};

}  // namespace

TEST_F(FrameInput, MovementAndKeysGivenBetweenTwoFramesAreInTheNextOneWholeAndOnce) {
    // A frame with nothing given in front of it reads nothing.
    std::optional<FrameReading> quiet = NextFrame();
    ASSERT_TRUE(quiet);
    EXPECT_EQ(quiet->dx, 0);
    EXPECT_EQ(quiet->keyA, 0u);

    struct Step {
        const char* what;
        int dx, dy;           // relative movement given before the frame
        const char* keyDown;  // "a" pressed, or released, before the frame
        const char* keyUp;
        unsigned keyA;  // the A key's state the frame reads
    } steps[] = {
        {"a move of 12 to the right", 12, 0, nullptr, nullptr, 0},
        {"nothing: the move is not read twice", 0, 0, nullptr, nullptr, 0},
        {"the A key pressed", 0, 0, "a", nullptr, 0x80},
        {"nothing: the key is still held", 0, 0, nullptr, nullptr, 0x80},
        {"a move up and to the left with the key released", -7, -5, nullptr, "a", 0},
        {"a move down with nothing else", 0, 9, nullptr, nullptr, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const int before = last_;
        if (s.dx || s.dy) MoveMouseRelative(x_.display(), s.dx, s.dy);
        if (s.keyDown) KeyDown(x_.display(), s.keyDown);
        if (s.keyUp) KeyUp(x_.display(), s.keyUp);
        std::optional<FrameReading> r = NextFrame();
        ASSERT_TRUE(r) << "the program stopped";
        EXPECT_EQ(r->frame, before + 1);
        EXPECT_EQ(r->dx, s.dx);
        EXPECT_EQ(r->dy, s.dy);
        EXPECT_EQ(r->keyA, s.keyA);
    }
}
