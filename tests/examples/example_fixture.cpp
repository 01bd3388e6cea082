// The examples' fixture: their hooks run frame by frame on the headless desktop.
#include "example_fixture.h"

#include <GL/gl.h>

#include <oglw/headless/headless.h>
#include <oglw/headless/input_script.h>
#include <oglw/input/input.h>
#include <oglw/shell/gl_setup.h>
#include <oglw/shell/shell.h>
#include "support/x11_harness.h"

namespace fs = std::filesystem;
namespace hl = oglw::headless;

namespace oglw::test {

fs::path ExampleFolder(const std::string& name) {
    return fs::path(BinaryDir()) / "examples" / name;
}

fs::path EmptyFolder(const std::string& name) {
    const fs::path folder = fs::path(BinaryDir()) / "tests" / "examples" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

Screen Screen::Read(int width, int height) {
    Screen screen;
    screen.width = width;
    screen.height = height;
    std::vector<Rgba> bottomUp((size_t)width * (size_t)height);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    screen.pixels.resize(bottomUp.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.begin() + (ptrdiff_t)(height - 1 - y) * width, width,
                    screen.pixels.begin() + (ptrdiff_t)y * width);
    return screen;
}

ExampleFrames::ExampleFrames(std::string name, std::function<void()> reset)
    : name_(std::move(name)), reset_(std::move(reset)) {}

void ExampleFrames::SetUp() {
    previous_ = fs::current_path();
    fs::current_path(ExampleFolder(name_));
    ASSERT_EQ(frames_.Start(reset_), 1) << frames_.Failure();
}

void ExampleFrames::TearDown() {
    EXPECT_EQ(frames_.Stop(), (GLenum)GL_NO_ERROR);
    fs::current_path(previous_);
}

void ExampleFrames::Frame(float seconds) {
    frames_.Frame(seconds);
}

WholeRun RunWholeExample(const fs::path& folder, const std::function<bool(int frames)>& betweenFrames) {
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    hl::Install();
    hl::Reset();
    hl::SetDesktopSize(800, 600);
    FrameworkState = InitialFrameworkState;
    pixelFormatDescriptor = InitialPixelFormatDescriptor();

    // The one place the examples' options dialog is answered: its defaults,
    // which on an 800 x 600 desktop are full screen.
    hl::QueueOptionsDialog(0, true, true);
    hl::QueueMessageBoxAnswer(IDOK);  // the error box, should one come

    WholeRun run;
    int escapeAt = 0;  // the frame Escape went down at
    std::function<void()> watch = [&] {
        if (FrameworkState.window != nullptr && FrameworkState.active == 1)
            run.frames = hl::NativeWindowState(FrameworkState.window).swaps;
        if (run.frames > 0 && escapeAt == 0 && !betweenFrames(run.frames)) {
            escapeAt = run.frames;
            hl::PressKey(DIK_ESCAPE);
        }
        // A program deaf to Escape is closed with its close box, so the test
        // ends and says so.
        if (escapeAt > 0 && run.frames > escapeAt + 100) {
            run.endedByEscape = false;
            hl::ClickClose(FrameworkState.window);
            return;
        }
        hl::QueueAction(watch);
    };
    hl::QueueAction(watch);
    RunApplication();
    hl::ReleaseKey(DIK_ESCAPE);
    run.errorText = FrameworkState.errorText;
    run.boxes = hl::ShownBoxes();
    hl::Reset();  // nothing of this run's script stays queued
    fs::current_path(previous);
    return run;
}

}  // namespace oglw::test
