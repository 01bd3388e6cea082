// The framework's command line, read as a program's entry reads it, and the
// settings a run starts with: the framework's defaults, the program's hook,
// the command line over both.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <oglw/shell/command_line.h>
#include <oglw/shell/shell.h>
#include "support/process.h"

// The suite is linked with the framework, which calls the four hooks.
int DemoInit() {
    return 1;
}
void DemoUpdate(float) {}
void DemoRender() {}
void DemoRelease() {}

namespace {

// What one call of ReadCommandLine gave back, with the text it wrote to each stream kept apart, so
// a test can tell help from an error.
struct Read {
    int32_t goOn;
    int32_t exitCode;
    std::string out, err;
};

// Takes the arguments without the program's name and puts a path in front of them; the messages
// the tests expect start with "breakout", its last part alone. The vector is taken by value
// because it is changed here.
Read ReadArguments(std::vector<const char*> args) {
    args.insert(args.begin(), "/games/breakout");
    Read r{};
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    r.goOn = ReadCommandLine((int)args.size(), args.data(), &r.exitCode);
    // Fetching the text also ends the capture. GoogleTest allows one capture of a stream at a
    // time, so both must end here before the next call starts its own.
    r.out = ::testing::internal::GetCapturedStdout();
    r.err = ::testing::internal::GetCapturedStderr();
    return r;
}

// The hook, the choices read and ProgramSettings outlive a test, so each test's end puts them back
// for the next one in the same process.
class CommandLine : public ::testing::Test {
protected:
    // The hook goes first, as resolving with it still set would bring its settings back. The read
    // of no arguments then replaces the test's choices, and resolving carries both into
    // ProgramSettings.
    void TearDown() override {
        SetProgramSettingsHook(nullptr);
        int32_t code = 0;
        ReadCommandLine(0, nullptr, &code);
        ResolveProgramSettings();
    }
};

// The rows run one after another with no reset between them, so they also show that a good read
// replaces the one before: "--vsync off" follows "--samples=8" and still expects 0 samples. With
// "--fullscreen=scaled --windowed" only full screen is taken back; the scaled flag stays 1.
TEST_F(CommandLine, EachOptionSkipsTheDialogAndLeavesTheOthersAtTheirDefaults) {
    struct Case {
        std::vector<const char*> args;
        int32_t skipDialog, fullScreen, scaled, vsync;
        uint32_t samples;
    } cases[] = {
        {{}, 0, 1, 0, 1, 0},
        {{"--windowed"}, 1, 0, 0, 1, 0},
        {{"--fullscreen"}, 1, 1, 0, 1, 0},
        {{"--fullscreen=scaled"}, 1, 1, 1, 1, 0},
        {{"--samples", "4"}, 1, 1, 0, 1, 4},
        {{"--samples=8"}, 1, 1, 0, 1, 8},
        {{"--vsync", "off"}, 1, 1, 0, 0, 0},
        {{"--vsync=on"}, 1, 1, 0, 1, 0},
        {{"--windowed", "--samples", "4"}, 1, 0, 0, 1, 4},
        // The last of two that disagree wins.
        {{"--fullscreen=scaled", "--windowed"}, 1, 0, 1, 1, 0},
        // The program's own arguments: words, and everything after "--".
        {{"level3.map", "--", "--lives", "9"}, 0, 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        Read r = ReadArguments(c.args);
        EXPECT_EQ(r.goOn, 1);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out + r.err, "");
        // The choices are looked for in ProgramSettings only after this call, which puts defaults,
        // hook and command line together.
        ResolveProgramSettings();
        EXPECT_EQ(ProgramSettings.skipDialog, c.skipDialog);
        EXPECT_EQ(ProgramSettings.fullScreen, c.fullScreen);
        EXPECT_EQ(ProgramSettings.scaledFullScreen, c.scaled);
        EXPECT_EQ(ProgramSettings.vsync, c.vsync);
        EXPECT_EQ(ProgramSettings.sampleCount, c.samples);
        EXPECT_STREQ(ProgramSettings.caption, "Written by Vellquarin.");
    }
}

TEST_F(CommandLine, ABadArgumentIsOneLineOnStandardErrorAndExitCodeTwo) {
    struct Case {
        std::vector<const char*> args;
        const char* line;
    } cases[] = {
        {{"--fast"}, "breakout: unknown option '--fast'; --help lists the options\n"},
        {{"-w"}, "breakout: unknown option '-w'; --help lists the options\n"},
        {{"--windowed=yes"}, "breakout: unknown option '--windowed=yes'; --help lists the options\n"},
        {{"--fullscreen=stretched"}, "breakout: unknown option '--fullscreen=stretched'; --help lists the options\n"},
        {{"--samples"}, "breakout: --samples needs a value: 0, 2, 4, 6 or 8; --help lists the options\n"},
        {{"--samples", "3"}, "breakout: --samples takes 0, 2, 4, 6 or 8, not '3'; --help lists the options\n"},
        {{"--samples", "16"}, "breakout: --samples takes 0, 2, 4, 6 or 8, not '16'; --help lists the options\n"},
        {{"--vsync", "maybe"}, "breakout: --vsync takes on or off, not 'maybe'; --help lists the options\n"},
        {{"--vsync="}, "breakout: --vsync takes on or off, not ''; --help lists the options\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        Read r = ReadArguments(c.args);
        // 0 tells the program's entry to stop and end with exitCode; 1 lets the run go on.
        EXPECT_EQ(r.goOn, 0);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        // The whole stream is compared, so a second line or a missing line end fails too.
        EXPECT_EQ(r.err, c.line);
    }
}

TEST_F(CommandLine, ABadArgumentKeepsTheChoicesOfTheReadBefore) {
    ReadArguments({"--windowed"});
    // The good "--vsync off" stands before the bad option, yet vsync stays 1 below: a read that
    // fails applies none of its choices, not even those before the fault.
    ReadArguments({"--vsync", "off", "--bad"});
    ResolveProgramSettings();
    EXPECT_EQ(ProgramSettings.fullScreen, 0);
    EXPECT_EQ(ProgramSettings.vsync, 1);
}

TEST_F(CommandLine, HelpListsEveryOptionOnStandardOutputAndEndsWithZero) {
    // Help ends the read where it stands: "--bad" after it is not reported, and the exit code is 0
    // rather than 2.
    Read r = ReadArguments({"--windowed", "--help", "--bad"});
    EXPECT_EQ(r.goOn, 0);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("Usage: breakout [options]\n", 0), 0u) << r.out;
    // Each option must begin a line after two blanks. The blank that ends "--fullscreen " keeps
    // the "--fullscreen=scaled" line from passing for it.
    for (const char* option : {"--windowed", "--fullscreen ", "--fullscreen=scaled", "--samples N", "--vsync on|off",
                               "--help"})
        EXPECT_NE(r.out.find(std::string("\n  ") + option), std::string::npos) << option;
}

TEST_F(CommandLine, TheProgramsHookGivesItsSettingsAndTheCommandLineGoesOverThem) {
    // The lambda captures nothing, so it can turn into the plain function pointer a hook of this
    // kind needs.
    SetProgramSettingsHook([](ProgramSettingsRecord* s) {
        s->caption = "Breakout";
        s->fullScreen = 0;
        s->scaledFullScreen = 1;
        s->sampleCount = 4;
    });
    ResolveProgramSettings();
    EXPECT_STREQ(ProgramSettings.caption, "Breakout");
    EXPECT_EQ(ProgramSettings.skipDialog, 0);  // the dialog still comes, with these choices
    EXPECT_EQ(ProgramSettings.fullScreen, 0);
    EXPECT_EQ(ProgramSettings.sampleCount, 4u);

    // The hook stays set and applies again at the next resolve. "--samples 0" is a choice made,
    // not one left out, so it wins over the hook's 4.
    ReadArguments({"--fullscreen", "--samples", "0"});
    ResolveProgramSettings();
    EXPECT_STREQ(ProgramSettings.caption, "Breakout");
    EXPECT_EQ(ProgramSettings.skipDialog, 1);
    EXPECT_EQ(ProgramSettings.fullScreen, 1);
    EXPECT_EQ(ProgramSettings.scaledFullScreen, 1);  // the program's kind of full screen
    EXPECT_EQ(ProgramSettings.sampleCount, 0u);
}

// A count between two choices goes down to the lower one (1 to 0, 3 to 2), and anything above 8
// becomes 8, up to the largest 32-bit value.
TEST_F(CommandLine, AHookCanLeaveNoCaptionAndNoCountTheDialogLacks) {
    struct Case {
        uint32_t asked, kept;
    } cases[] = {{1, 0}, {3, 2}, {8, 8}, {9, 8}, {64, 8}, {0xFFFFFFFFu, 8}};
    for (const Case& c : cases) {
        // Static, so that the lambda can read it without a capture; it is set anew for each case
        // before the hook runs.
        static uint32_t asked;
        asked = c.asked;
        SetProgramSettingsHook([](ProgramSettingsRecord* s) {
            s->caption = nullptr;
            s->sampleCount = asked;
        });
        ResolveProgramSettings();
        EXPECT_STREQ(ProgramSettings.caption, "Written by Vellquarin.");
        EXPECT_EQ(ProgramSettings.sampleCount, c.kept) << c.asked;
    }
}

// What the platform gives as the process's arguments is what main got.
TEST(ProcessArguments, TheRunTimesArgumentsAreMainsAndTheCommandLineJoinsThem) {
    ASSERT_GE(__argc, 1);
    ASSERT_NE(__argv, nullptr);
    EXPECT_EQ(__argv[__argc], nullptr);
    EXPECT_NE(std::string(__argv[0]).find("shell_command_line_test"), std::string::npos);
    // The command line starts with the program's path as it stands, which holds for a path that
    // needs no quotes.
    EXPECT_EQ(std::string(GetCommandLineA()).rfind(__argv[0], 0), 0u) << GetCommandLineA();
}

// Run again with the arguments below, this test prints its command line.
TEST(ProcessArguments, PrintTheCommandLine) {
    // In an ordinary run the variable is not set and the test is skipped; the next test sets it
    // for its child.
    if (std::getenv("OGLW_PRINT_COMMAND_LINE") == nullptr) GTEST_SKIP() << "only as the next test's child";
    // The brackets mark both ends, so an argument lost or added at the end shows.
    std::printf("[%s]\n", GetCommandLineA());
}

// Each argument as the Windows run-time would split it back out: quoted when
// it holds a blank or a quote or is empty, the backslashes before a quote
// doubled, others left as they are.
TEST(ProcessArguments, TheCommandLineQuotesWhatTheRunTimeSplitsOn) {
    const std::string self = __argv[0];
    const std::string filter = "--gtest_filter=ProcessArguments.PrintTheCommandLine";
    // The filter makes the child run just the printing test. It is expected in the printed line
    // too, although GoogleTest takes its own flags out of main's arguments.
    oglw::test::CommandResult r = oglw::test::RunWith({"OGLW_PRINT_COMMAND_LINE=1"},
                                          {self, filter, "plain", "a b", "q\"x", "back\\", "", "dir\\ with\\",
                                           "x\\\"y", "tab\tin"});
    // A child that skipped its test would end with 0 as well; the search for the printed line
    // below is what proves it ran.
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string expected = "[" + self + " " + filter +
                                 " plain \"a b\" \"q\\\"x\" back\\ \"\" \"dir\\ with\\\\\" \"x\\\\\\\"y\" "
                                 "\"tab\tin\"]";
    // Searched for rather than compared whole, since GoogleTest prints its own lines around it.
    EXPECT_NE(r.out.find(expected), std::string::npos) << r.out << "\nwanted " << expected;
}

}  // namespace
