// The start-up's steps as a whole run of the demo writes them when
// OGLW_STARTUP_TIMES names a file (this suite's environment sets it before
// the process starts, as a user would).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "demo.h"
#include "example_fixture.h"

namespace {

struct Line {
    std::string kind, name;
    long long begin = 0, end = 0;
};

std::vector<Line> ReadLines(const std::string& file) {
    std::vector<Line> lines;
    std::ifstream in(file);
    std::string text;
    while (std::getline(in, text)) {
        std::istringstream fields(text);
        Line l;
        std::getline(fields, l.kind, '\t');
        std::getline(fields, l.name, '\t');
        fields >> l.begin >> l.end;
        lines.push_back(l);
    }
    return lines;
}

// Every step in the shell's order, each beginning where the one before it
// ended; the pictures, textures and font list the demo makes are spans
// inside the program's own set-up; nothing is written twice.
TEST(StartupTimes, AWholeRunWritesEachStepInOrderWithItsSpansInsideIt) {
    const char* file = std::getenv("OGLW_STARTUP_TIMES");
    ASSERT_NE(file, nullptr) << "the suite's environment names the file";
    std::filesystem::remove(file);
    demo = InitialDemoState;
    const auto run = oglw::test::RunWholeExample(std::filesystem::current_path(), [](int frames) { return frames < 3; });
    ASSERT_GE(run.frames, 1);
    const std::vector<Line> lines = ReadLines(file);

    std::vector<std::string> steps, spans;
    const Line* previous = nullptr;
    const Line* setUp = nullptr;
    for (const Line& l : lines) {
        ASSERT_TRUE(l.kind == "step" || l.kind == "span") << l.kind;
        EXPECT_LE(l.begin, l.end) << l.name;
        if (l.kind == "span") {
            spans.push_back(l.name);
            continue;
        }
        if (previous) {
            EXPECT_EQ(l.begin, previous->end) << l.name;
        }
        previous = &l;
        steps.push_back(l.name);
        if (l.name == "program's own set-up") setUp = &l;
    }
    const std::vector<std::string> expected = {
        "dialog set-up", "the dialog shown, waiting for Ok", "dialog closed", "window and mode",
        "pixel format chosen", "context", "frame set-up", "program's own set-up", "DirectInput", "first frame"};
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(spans, (std::vector<std::string>{"pictures", "pictures", "textures", "textures", "font lists"}));
    ASSERT_NE(setUp, nullptr);
    for (const Line& l : lines)
        if (l.kind == "span") {
            EXPECT_GE(l.begin, setUp->begin) << l.name;
            EXPECT_LE(l.end, setUp->end) << l.name;
        }

    // Later frames and a second run write nothing more.
    std::filesystem::remove(file);
    demo = InitialDemoState;
    oglw::test::RunWholeExample(std::filesystem::current_path(), [](int frames) { return frames < 2; });
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
