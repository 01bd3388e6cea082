// The examples' hooks on the headless desktop: frame by frame on an 800 x 600
// context, from the example's own folder of the build tree (its pictures
// beside it), and whole runs through the shell as a user starts them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <oglw/headless/dialog_script.h>
#include <oglw/headless/game_frames.h>
#include "support/headless_gl.h"

namespace oglw::test {

// The folder an example runs from: build/.../examples/<name>.
std::filesystem::path ExampleFolder(const std::string& name);

// A fresh, empty folder under the build tree: an example started there finds
// none of its pictures.
std::filesystem::path EmptyFolder(const std::string& name);

// A whole frame read back at once, rows from the top.
struct Screen {
    int width = 0, height = 0;
    std::vector<Rgba> pixels;
    static Screen Read(int width = 800, int height = 600);
    Rgba At(int x, int y) const { return pixels[(size_t)y * (size_t)width + (size_t)x]; }
};

// The example's hooks on a fresh context, with the working directory set to
// its folder, the shell's projection, and the input devices open: the start
// the shell gives them, less the window and the dialog.
class ExampleFrames : public ::testing::Test {
protected:
    // `reset` puts the example's static state back as the process starts.
    ExampleFrames(std::string name, std::function<void()> reset);
    void SetUp() override;
    void TearDown() override;
    // One frame as the shell runs it: input, update, drawing.
    void Frame(float seconds);

private:
    std::string name_;
    std::function<void()> reset_;
    std::filesystem::path previous_;
    headless::GameFrames frames_;
};

// What a whole run left behind.
struct WholeRun {
    int frames = 0;             // frames shown before the run ended
    bool endedByEscape = true;  // false when it had to be closed with its close box
    const char* errorText = nullptr;
    std::vector<headless::ShownBox> boxes;  // the options dialog first
};

// Runs the example through the shell from `folder`, on an 800 x 600 desktop
// whose user answers the options dialog with Enter (its defaults: full
// screen). Between frames `betweenFrames` is called with the count of frames
// shown so far, the example's context current; once it answers false, the
// user holds Escape until the run ends.
WholeRun RunWholeExample(const std::filesystem::path& folder, const std::function<bool(int frames)>& betweenFrames);

}  // namespace oglw::test
