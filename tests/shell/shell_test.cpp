// The shell on the headless desktop: whole runs from start-up to the final
// report, with a scripted user, scripted drivers and injected faults, and a
// small test application in place of the demo.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <GL/gl.h>

#include <oglw/headless/dialog_script.h>
#include <oglw/headless/headless.h>
#include <oglw/headless/input_script.h>
#include <oglw/input/input.h>
#include <oglw/shell/gl_setup.h>
#include <oglw/shell/shell.h>
#include "support/dialog_keys.h"
#include "support/gl_spy.h"
#include "support/live_objects.h"

#ifndef GL_MULTISAMPLE_ARB
#define GL_MULTISAMPLE_ARB 0x809D
#endif
#ifndef GL_SAMPLES
#define GL_SAMPLES 0x80A9
#endif

namespace hl = oglw::headless;
using Counts = hl::ObjectCounts;

// ---------------------------------------------------------------------------
// The test application: counts its hooks, runs a per-frame script, quits
// after a number of frames.
// ---------------------------------------------------------------------------
namespace {

struct TestApp {
    int initResult = 1;
    std::vector<const char*> initErrors;  // set in this order when DemoInit fails
    int framesToRun = 3;
    std::function<void(int frame)> onFrame;
    int inits = 0, updates = 0, renders = 0, releases = 0;
    std::vector<float> deltas;
    // What DemoRelease found: the run's context still current, its window alive.
    bool releasedWithContextCurrent = false;
    bool releasedWithWindow = false;
};
TestApp app;

}  // namespace

int DemoInit() {
    ++app.inits;
    for (const char* text : app.initErrors) SetErrorMessage(text);
    return app.initResult;
}

void DemoUpdate(float seconds) {
    ++app.updates;
    app.deltas.push_back(seconds);
    if (app.onFrame) app.onFrame(app.updates);
    if (app.updates == app.framesToRun) PostQuit();
}

void DemoRender() {
    ++app.renders;
    glClear(GL_COLOR_BUFFER_BIT);
}

void DemoRelease() {
    ++app.releases;
    app.releasedWithContextCurrent =
        FrameworkState.renderContext != nullptr && wglGetCurrentContext() == FrameworkState.renderContext;
    app.releasedWithWindow = IsWindow(FrameworkState.window);
}

namespace {

// The user's choices in the options dialog, typed with the one sequence
// that answers it.
struct Choice {
    int samples;
    bool fullScreen, vsync;
};
const Choice kFullScreenDefaults = {0, true, true};
const Choice kWindowed = {0, false, true};
const Choice kWindowedX2 = {2, false, true};
const Choice kWindowedX4 = {4, false, true};
const Choice kWindowedX8 = {8, false, true};
const Choice kFullScreenX4 = {4, true, true};

// The windowed frame: a caption, a system menu and a minimise box, but no
// sizing border and no maximise box.
const DWORD kWindowedStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// The log's line for a window of the program's own class.
const char kMainWindow[] = "CreateWindowExA OGLW";

bool MultisampleEnabled() {
    const std::vector<GLenum>& caps = oglw::test::EnabledCapabilities();
    return std::find(caps.begin(), caps.end(), (GLenum)GL_MULTISAMPLE_ARB) != caps.end();
}

int Count(const std::vector<std::string>& log, const std::string& call) {
    return (int)std::count(log.begin(), log.end(), call);
}

// Position of the first `call` in the log at or after `from`; -1 when absent.
int Find(const std::vector<std::string>& log, const std::string& call, int from = 0) {
    for (size_t i = (size_t)from; i < log.size(); ++i)
        if (log[i] == call) return (int)i;
    return -1;
}

// What a message box shows while it is up.
struct BoxLook {
    bool seen = false;
    std::string title;
    std::vector<int> answers;  // the answers its buttons give, in the order of their ids
};

// The id Windows gives a message box's text.
const int kMessageTextId = 0xFFFF;

std::string TextOf(HWND window) {
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

class Shell : public ::testing::Test {
protected:
    void SetUp() override { StartOver(); }

    // A fresh desktop and a shell at its start-up values, with the call log
    // on: each test starts so, and each case of a table too.
    void StartOver() {
        hl::Install();
        hl::Reset();
        app = TestApp{};
        FrameworkState = InitialFrameworkState;
        pixelFormatDescriptor = InitialPixelFormatDescriptor();
        oglw::test::ClearEnabled();
        SetProgramSettingsHook(nullptr);
        int32_t ignored = 0;
        ReadCommandLine(0, nullptr, &ignored);
        hl::StartCallLog();
    }

    // Runs the application with the dialog answered with `choice` and the
    // message boxes after it by `answers`; returns the call log. What the
    // run leaves alive must be `left`: nothing, unless a failure's row says
    // what stays until the process ends.
    std::vector<std::string> Run(const Choice& choice, std::vector<int> answers = {}, const Counts& left = {}) {
        hl::QueueOptionsDialog(choice.samples, choice.fullScreen, choice.vsync);
        for (int answer : answers) hl::QueueMessageBoxAnswer(answer);
        return RunScripted(left);
    }

    // Runs the application with whatever the test scripted.
    std::vector<std::string> RunScripted(const Counts& left = {}) {
        exitCode = RunApplication();
        EXPECT_EQ(hl::LiveObjects(), left) << "left alive by the run";
        return hl::CallLog();
    }

    // Each time the program looks at its messages, tries `look` until it
    // answers that it could look.
    void LookWhenReady(std::function<bool()> look) {
        look_ = [this, look] {
            if (!look()) hl::QueueAction(look_);
        };
        hl::QueueAction(look_);
    }

    // Calls `look` the first time the program looks at its messages with a
    // main window made: right after the first CreateWindowExA.
    void AtFirstLookAtTheWindow(std::function<void()> look) {
        LookWhenReady([look] {
            if (FrameworkState.window == nullptr) return false;
            look();
            return true;
        });
    }

    // Fills `look` while the message box showing `text` is up.
    void LookAtTheBox(const std::string& text, BoxLook* look) {
        LookWhenReady([text, look] {
            HWND box = GetForegroundWindow();
            HWND shown = box != nullptr ? GetDlgItem(box, kMessageTextId) : nullptr;
            if (shown == nullptr || TextOf(shown) != text) return false;
            look->seen = true;
            look->title = TextOf(box);
            for (int answer : {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO})
                if (GetDlgItem(box, answer) != nullptr) look->answers.push_back(answer);
            return true;
        });
    }

    // Records, during frame `frame`, what the main window looks like.
    void CaptureOnFrame(int frame, std::function<void()> capture) {
        app.onFrame = [frame, capture](int f) {
            if (f == frame) capture();
        };
    }

    int32_t exitCode = -1;  // what the last run gave the process entry

private:
    std::function<void()> look_;
};

}  // namespace

// ---------------------------------------------------------------------------
// Start-up paths
// ---------------------------------------------------------------------------

TEST_F(Shell, NoAntiAliasingMakesOneVisibleWindowCentredOnTheDesktop) {
    hl::NativeView view;
    RECT windowRect{};
    CaptureOnFrame(1, [&] {
        view = hl::NativeWindowState(FrameworkState.window);
        GetWindowRect(FrameworkState.window, &windowRect);
    });
    std::vector<std::string> log = Run(kWindowed);

    EXPECT_EQ(app.updates, 3);
    EXPECT_EQ(app.releases, 1);
    EXPECT_EQ(Count(log, kMainWindow), 1);
    EXPECT_EQ(FrameworkState.multisample, 0);
    EXPECT_EQ(FrameworkState.useArbPixelFormat, 0);
    EXPECT_TRUE(view.visible);
    // The client size is centred; the frame is added right of and below it.
    EXPECT_EQ(FrameworkState.windowX, (1024 - 800) / 2);
    EXPECT_EQ(FrameworkState.windowY, (768 - 600) / 2);
    EXPECT_EQ(windowRect.left, 112);
    EXPECT_EQ(windowRect.top, 84);
    EXPECT_EQ(windowRect.right - windowRect.left, 800 + 2 * 3);
    EXPECT_EQ(windowRect.bottom - windowRect.top, 600 + 2 * 3 + 19);
    EXPECT_EQ(view.client.right - view.client.left, 800);
    EXPECT_EQ(view.client.bottom - view.client.top, 600);
    EXPECT_EQ(FrameworkState.errorText, nullptr);
    EXPECT_EQ(hl::ShownBoxes().size(), 1u);  // the dialog only
    // The demo's resources go while they still have their context.
    EXPECT_TRUE(app.releasedWithContextCurrent);
    EXPECT_TRUE(app.releasedWithWindow);
}

TEST_F(Shell, TheWindowHasTheModesStylesFromItsCreationAndAnAntiAliasingPassStartsHidden) {
    struct Case {
        const char* name;
        Choice choice;
        DWORD style, exStyle;  // the first window's, as it was made
        bool firstVisible;
    } cases[] = {
        {"windowed", kWindowed, kWindowedStyle, WS_EX_APPWINDOW, true},
        {"full screen", kFullScreenDefaults, WS_POPUP, WS_EX_TOPMOST, true},
        {"windowed, anti-aliased", kWindowedX4, kWindowedStyle, WS_EX_APPWINDOW, false},
        // Hidden, so nothing has activated it yet: top-most from its creation.
        {"full screen, anti-aliased", kFullScreenX4, WS_POPUP, WS_EX_TOPMOST, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        LONG firstStyle = 0, firstExStyle = 0, style = 0, exStyle = 0;
        hl::NativeView first, running;
        AtFirstLookAtTheWindow([&] {
            firstStyle = GetWindowLongA(FrameworkState.window, GWL_STYLE);
            firstExStyle = GetWindowLongA(FrameworkState.window, GWL_EXSTYLE);
            first = hl::NativeWindowState(FrameworkState.window);
        });
        CaptureOnFrame(1, [&] {
            style = GetWindowLongA(FrameworkState.window, GWL_STYLE);
            exStyle = GetWindowLongA(FrameworkState.window, GWL_EXSTYLE);
            running = hl::NativeWindowState(FrameworkState.window);
        });
        Run(c.choice);
        ASSERT_EQ(app.updates, 3);
        EXPECT_EQ((DWORD)firstStyle, c.style | (c.firstVisible ? WS_VISIBLE : 0));
        EXPECT_EQ((DWORD)firstExStyle, c.exStyle);
        EXPECT_EQ(first.visible, c.firstVisible);
        EXPECT_EQ(first.topmost, c.choice.fullScreen);
        EXPECT_EQ((DWORD)style, c.style | WS_VISIBLE);
        EXPECT_EQ((DWORD)exStyle, c.exStyle);
        EXPECT_TRUE(running.visible);
        EXPECT_EQ(running.topmost, c.choice.fullScreen);
    }
}

TEST_F(Shell, TheSwapIntervalFollowsTheVSyncBox) {
    for (bool vsync : {true, false}) {
        SCOPED_TRACE(vsync ? "VSync" : "no VSync");
        StartOver();
        hl::SetSwapControlAvailable(true);
        int interval = -1;
        CaptureOnFrame(1, [&] {
            auto get = GetEntryPoint<PFNWGLGETSWAPINTERVALEXTPROC>("wglGetSwapIntervalEXT");
            if (get != nullptr) interval = get();
        });
        std::vector<std::string> log = Run(Choice{0, false, vsync});
        ASSERT_EQ(app.updates, 3);
        EXPECT_EQ(interval, vsync ? 1 : 0);
        EXPECT_EQ(Count(log, "wglSwapIntervalEXT"), 1);
    }
}

TEST_F(Shell, AntiAliasingWithTheArbEntryPointRebuildsTheWindowOnce) {
    GLint samples = 0;
    hl::NativeView view;
    CaptureOnFrame(1, [&] {
        glGetIntegerv(GL_SAMPLES, &samples);
        view = hl::NativeWindowState(FrameworkState.window);
    });
    std::vector<std::string> log = Run(kWindowedX4);

    EXPECT_EQ(Count(log, kMainWindow), 2);
    int first = Find(log, kMainWindow);
    int destroyed = Find(log, "DestroyWindow", first);
    int second = Find(log, kMainWindow, first + 1);
    EXPECT_LT(first, destroyed);
    EXPECT_LT(destroyed, second);
    EXPECT_EQ(Count(log, "ShowCursor -1"), 1);  // hidden once, not twice
    EXPECT_EQ(FrameworkState.useArbPixelFormat, 1);
    EXPECT_EQ(FrameworkState.sampleCount, 4u);
    EXPECT_TRUE(MultisampleEnabled());
    EXPECT_EQ(samples, 4);
    EXPECT_TRUE(view.visible);
}

TEST_F(Shell, AntiAliasingWithoutTheArbEntryPointKeepsTheFirstWindowAndShowsIt) {
    hl::SetArbPixelFormatAvailable(false);
    hl::NativeView view;
    CaptureOnFrame(1, [&] { view = hl::NativeWindowState(FrameworkState.window); });
    std::vector<std::string> log = Run(kWindowedX4);

    EXPECT_EQ(Count(log, kMainWindow), 1);
    EXPECT_EQ(Count(log, "wglCreateContext"), 1);
    EXPECT_EQ(FrameworkState.useArbPixelFormat, 0);
    EXPECT_FALSE(MultisampleEnabled());
    EXPECT_TRUE(view.visible);
    EXPECT_EQ(app.updates, 3);
}

TEST_F(Shell, SampleCountsComeDownUntilTheDriverHasAFormat) {
    struct Case {
        const char* name;
        Choice choice;
        std::vector<int> driverSamples;
        int tries;  // of wglChoosePixelFormatARB: 8, 6, 4, 2 from x8; 2 and 0 from x2
        uint32_t finalCount;
        int32_t arb;
    } cases[] = {
        {"x8 on a 4-sample driver", kWindowedX8, {0, 4}, 3, 4, 1},
        {"x8 on a driver without multisampling", kWindowedX8, {0}, 4, 2, 0},
        {"x6 on a driver without multisampling", Choice{6, false, true}, {0}, 3, 2, 0},
        {"x4 on a driver without multisampling", kWindowedX4, {0}, 2, 2, 0},
        {"x2 on a driver without multisampling", kWindowedX2, {0}, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        hl::SetGLSampleCounts(c.driverSamples);
        std::vector<std::string> log = Run(c.choice);
        EXPECT_EQ(app.updates, 3);
        EXPECT_EQ(Count(log, "wglChoosePixelFormatARB"), c.tries);
        EXPECT_EQ(FrameworkState.multisample, 1);
        EXPECT_EQ(FrameworkState.sampleCount, c.finalCount);
        EXPECT_EQ(FrameworkState.useArbPixelFormat, c.arb);
        EXPECT_EQ(MultisampleEnabled(), c.arb == 1);
    }
}

TEST_F(Shell, EachFailedPixelFormatChoiceAsksForTheNextDepth) {
    struct Case {
        int failedChoices;
        uint8_t depthAskedLast;
        bool runs;
    } cases[] = {
        {0, 24, true},   // 24 taken
        {1, 32, true},   // 24 refused
        {2, 16, true},   // 24 and 32 refused
        {3, 16, false},  // nothing at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failedChoices);
        StartOver();
        for (int nth = 1; nth <= c.failedChoices; ++nth) hl::FailNthCall("ChoosePixelFormat", nth);
        std::vector<std::string> log = Run(kWindowed, {IDOK}, c.runs ? Counts{} : Counts{.gdiObjects = 1});
        EXPECT_EQ(app.updates, c.runs ? 3 : 0);
        EXPECT_EQ(Count(log, "ChoosePixelFormat"), std::min(c.failedChoices + 1, 3));
        EXPECT_EQ(pixelFormatDescriptor.cDepthBits, c.depthAskedLast);
        EXPECT_STREQ(FrameworkState.errorText, c.runs ? nullptr : "Can't create opengl context");
    }
}

TEST_F(Shell, DepthRequestsFallFrom24To32To16AndTheSecondPassStartsThere) {
    // The first two plain choices fail: 24 and then 32 bits of depth.
    hl::FailNthCall("ChoosePixelFormat", 1);
    hl::FailNthCall("ChoosePixelFormat", 2);
    Run(kWindowedX4);
    EXPECT_EQ(app.updates, 3);
    EXPECT_EQ(pixelFormatDescriptor.cDepthBits, 16);
    // The multisampled pass asked for the depth the first pass ended on.
    EXPECT_EQ(pixelFormatAttributes[11], 16);
    EXPECT_EQ(FrameworkState.useArbPixelFormat, 1);
}

TEST_F(Shell, ADesktopSmallerThanTheWindowClampsItButNotTheProjection) {
    struct Case {
        const char* name;
        Choice choice;
        int windowWidth, windowHeight;
    } cases[] = {
        {"windowed", kWindowed, 640 + 6, 480 + 6 + 19},
        {"full screen", kFullScreenDefaults, 800, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        hl::SetDesktopSize(640, 480);
        RECT windowRect{};
        GLint viewport[4] = {};
        CaptureOnFrame(1, [&] {
            GetWindowRect(FrameworkState.window, &windowRect);
            glGetIntegerv(GL_VIEWPORT, viewport);
        });
        Run(c.choice);
        ASSERT_EQ(app.updates, 3);
        EXPECT_EQ(FrameworkState.windowX, 0);
        EXPECT_EQ(FrameworkState.windowY, 0);
        EXPECT_EQ(windowRect.right - windowRect.left, c.windowWidth);
        EXPECT_EQ(windowRect.bottom - windowRect.top, c.windowHeight);
        EXPECT_EQ(viewport[2], 800);
        EXPECT_EQ(viewport[3], 600);
    }
}

TEST_F(Shell, WithoutTheDialogTheQuestionBoxDecidesFullScreen) {
    struct Case {
        int answer;
        bool runs;
        int32_t fullScreen;
    } cases[] = {
        {IDYES, true, 1},
        {IDNO, true, 0},
        {IDCANCEL, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        StartOver();
        hl::SetDialogUnavailable(true);
        hl::QueueMessageBoxAnswer(c.answer);
        BoxLook question;
        LookAtTheBox("Run in fullscreen ?", &question);
        // Cancel returns before the teardown, so the class's brush stays.
        std::vector<std::string> log = RunScripted(c.runs ? Counts{} : Counts{.gdiObjects = 1});
        ASSERT_TRUE(question.seen);
        EXPECT_EQ(question.title, oglw::test::kCaption);
        EXPECT_EQ(question.answers, (std::vector<int>{IDCANCEL, IDYES, IDNO}));
        EXPECT_EQ(app.updates, c.runs ? 3 : 0);
        EXPECT_EQ(FrameworkState.fullScreen, c.fullScreen);
        EXPECT_EQ(FrameworkState.vsync, 1);
        EXPECT_EQ(FrameworkState.multisample, 0);
        EXPECT_EQ(FrameworkState.sampleCount, 4u);
        EXPECT_EQ(Count(log, kMainWindow), c.runs ? 1 : 0);
        EXPECT_EQ(Count(log, "MessageBoxA"), 1);  // the question only: no error box
        EXPECT_EQ(Count(log, "UnregisterClassA"), 1);
        EXPECT_EQ(exitCode, 0);
    }
}

TEST_F(Shell, TheOptionsDialogComesUpAtItsSizeCentredInTheWorkArea) {
    hl::SetWorkArea(RECT{0, 100, 1024, 768});  // a panel along the top
    RECT frame{}, client{};
    std::string title;
    DWORD style = 0;
    LookWhenReady([&] {
        HWND dialog = GetForegroundWindow();
        if (dialog == nullptr) return false;
        GetWindowRect(dialog, &frame);
        GetClientRect(dialog, &client);
        title = TextOf(dialog);
        style = (DWORD)GetWindowLongA(dialog, GWL_STYLE);
        return true;
    });
    Run(kWindowed);
    EXPECT_EQ(title, oglw::test::kCaption);
    // A caption with the close box, which ends the run as Escape does.
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), (DWORD)(WS_CAPTION | WS_SYSMENU));
    EXPECT_NEAR((frame.left + frame.right) / 2, 512, 1);
    EXPECT_NEAR((frame.top + frame.bottom) / 2, (100 + 768) / 2, 1);
    // 200 x 103 pixels, less what dialog units cannot express (a pixel here).
    EXPECT_NEAR(client.right, 200, 1);
    EXPECT_NEAR(client.bottom, 103, 1);
}

TEST_F(Shell, ClosingTheDialogEndsTheRunSilently) {
    hl::QueueDialogKeys({VK_ESCAPE});
    std::vector<std::string> log = RunScripted(Counts{.gdiObjects = 1});
    EXPECT_EQ(app.inits, 0);
    EXPECT_EQ(Count(log, kMainWindow), 0);
    EXPECT_EQ(Count(log, "MessageBoxA"), 0);
    EXPECT_EQ(Count(log, "UnregisterClassA"), 1);
    EXPECT_EQ(exitCode, 0);
}

// ---------------------------------------------------------------------------
// The program's settings
// ---------------------------------------------------------------------------

void BreakoutSettings(ProgramSettingsRecord* settings) {
    settings->caption = "Breakout";
    settings->skipDialog = 1;
    settings->fullScreen = 0;
    settings->sampleCount = 4;
}

// The program's own name on its window and its boxes, its start-up options
// taken without the dialog.
TEST_F(Shell, TheProgramsSettingsNameItsWindowAndBoxesAndStartItWithoutTheDialog) {
    SetProgramSettingsHook(BreakoutSettings);
    std::string windowTitle;
    CaptureOnFrame(1, [&] { windowTitle = TextOf(FrameworkState.window); });
    std::vector<std::string> log = RunScripted();
    EXPECT_EQ(Count(log, "DialogBoxIndirectParamA"), 0);
    EXPECT_EQ(windowTitle, "Breakout");
    EXPECT_EQ(app.updates, 3);
    EXPECT_EQ(FrameworkState.fullScreen, 0);
    EXPECT_EQ(FrameworkState.multisample, 1);
    EXPECT_EQ(FrameworkState.sampleCount, 4u);
    EXPECT_EQ(FrameworkState.useArbPixelFormat, 1);
    EXPECT_EQ(exitCode, 0);

    StartOver();
    SetProgramSettingsHook(BreakoutSettings);
    app.initResult = 0;
    app.initErrors = {"Can't load texture file"};
    hl::QueueMessageBoxAnswer(IDOK);
    BoxLook errorBox;
    LookAtTheBox("Can't load texture file", &errorBox);
    RunScripted();
    ASSERT_TRUE(errorBox.seen);
    EXPECT_EQ(errorBox.title, "Breakout");
    EXPECT_EQ(exitCode, 1);
}

// Settings that keep the dialog give it their caption and first choices;
// the command line goes over them and skips it.
TEST_F(Shell, TheDialogStartsFromTheProgramsSettingsAndTheCommandLineSkipsIt) {
    SetProgramSettingsHook([](ProgramSettingsRecord* settings) {
        BreakoutSettings(settings);
        settings->skipDialog = 0;
    });
    std::string dialogTitle;
    LookWhenReady([&] {
        HWND dialog = GetForegroundWindow();
        if (dialog == nullptr) return false;
        dialogTitle = TextOf(dialog);
        return true;
    });
    hl::QueueDialogKeys({VK_RETURN});  // Ok, the first choices as they are
    std::vector<std::string> log = RunScripted();
    EXPECT_EQ(Count(log, "DialogBoxIndirectParamA"), 1);
    EXPECT_EQ(dialogTitle, "Breakout");
    EXPECT_EQ(FrameworkState.fullScreen, 0);
    EXPECT_EQ(FrameworkState.sampleCount, 4u);
    EXPECT_EQ(FrameworkState.vsync, 1);

    StartOver();
    SetProgramSettingsHook(BreakoutSettings);
    const char* args[] = {"breakout", "--vsync", "off", "--samples", "0"};
    int32_t code = -1;
    ASSERT_EQ(ReadCommandLine(5, args, &code), 1);
    log = RunScripted();
    EXPECT_EQ(Count(log, "DialogBoxIndirectParamA"), 0);
    EXPECT_EQ(FrameworkState.fullScreen, 0);
    EXPECT_EQ(FrameworkState.vsync, 0);
    EXPECT_EQ(FrameworkState.multisample, 0);
    EXPECT_EQ(Count(log, kMainWindow), 1);
}

// ---------------------------------------------------------------------------
// Failure rows
// ---------------------------------------------------------------------------

TEST_F(Shell, EachStartUpFailureEndsWithItsTextAndUndoesWhatItShould) {
    // What each leaves for the process's end: the class's brush, which only
    // the teardown deletes. Everything the failing pass made is undone.
    struct Case {
        const char* call;
        const char* text;
        bool windowDestroyed;  // before the error box
    } cases[] = {
        {"CreateWindowExA OGLW", "Can't create window", false},
        {"GetDC", "Can't create opengl context", true},
        {"SetPixelFormat", "Can't create opengl context", true},
        {"wglCreateContext", "Can't create opengl context", true},
        {"wglMakeCurrent", "Can't create opengl context", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        StartOver();
        hl::FailNthCall(c.call, 1);
        BoxLook errorBox;
        LookAtTheBox(c.text, &errorBox);
        std::vector<std::string> log = Run(kFullScreenDefaults, {IDOK}, Counts{.gdiObjects = 1});
        ASSERT_NE(FrameworkState.errorText, nullptr);
        EXPECT_STREQ(FrameworkState.errorText, c.text);
        EXPECT_EQ(app.inits, 0);
        ASSERT_TRUE(errorBox.seen);
        EXPECT_EQ(errorBox.title, oglw::test::kCaption);
        EXPECT_EQ(errorBox.answers, std::vector<int>{IDOK});
        EXPECT_EQ(exitCode, 1);
        int box = Find(log, "MessageBoxA");
        ASSERT_GE(box, 0);
        int destroyed = Find(log, "DestroyWindow", std::max(0, Find(log, kMainWindow)));
        EXPECT_EQ(destroyed >= 0 && destroyed < box, c.windowDestroyed);
        EXPECT_EQ(app.releases, 0);
    }
}

TEST_F(Shell, AFailedClassRegistrationShowsItsBoxAtOnce) {
    hl::FailNthCall("RegisterClassExA", 1);
    hl::QueueMessageBoxAnswer(IDOK);
    std::vector<std::string> log = RunScripted(Counts{.gdiObjects = 1});
    EXPECT_STREQ(FrameworkState.errorText, "Can't create window class");
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(Count(log, "DialogBoxIndirectParamA"), 0);
    EXPECT_EQ(Count(log, "MessageBoxA"), 1);
}

// A display without the mode keeps its own and shows the picture scaled to
// it, bars beside it where the shapes differ; the program chooses the same
// on a display that has the mode.
TEST_F(Shell, FullScreenWithoutTheModeOrAskedScaledKeepsTheDesktopsModeAndScalesThePicture) {
    struct Case {
        const char* name;
        std::vector<oglw::plat::DisplayMode> modes;
        bool programAsksScaled;
    } cases[] = {
        {"no 800 x 600 mode", {{1280, 720, 32, 60}}, false},
        {"asked by the program", {{1280, 720, 32, 60}, {800, 600, 32, 60}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        hl::SetDesktopSize(1280, 720);
        hl::SetDisplayModes(c.modes);
        if (c.programAsksScaled) SetProgramSettingsHook([](ProgramSettingsRecord* s) { s->scaledFullScreen = 1; });
        hl::NativeView view;
        oglw::plat::DisplayMode shown{};
        uint32_t bar = 1, picture = 1;
        app.onFrame = [&](int frame) {
            if (frame == 1) glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
            if (frame != 3) return;
            view = hl::NativeWindowState(FrameworkState.window);
            shown = hl::DisplayedMode();
            // What the window shows: the frame before this one, scaled.
            auto bind = GetEntryPoint<void(APIENTRY*)(GLenum, GLuint)>("glBindFramebuffer");
            GLint drawing = 0;
            glGetIntegerv(0x8CA6, &drawing);  // GL_FRAMEBUFFER_BINDING: the program's frame
            bind(0x8CA8, 0);                  // GL_READ_FRAMEBUFFER
            glReadBuffer(GL_FRONT);
            glReadPixels(60, 360, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &bar);
            glReadPixels(640, 360, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &picture);
            bind(0x8D40, (GLuint)drawing);  // GL_FRAMEBUFFER
        };
        std::vector<std::string> log = Run(kFullScreenDefaults);
        EXPECT_EQ(FrameworkState.errorText, nullptr);
        EXPECT_EQ(exitCode, 0);
        ASSERT_EQ(app.updates, 3);
        EXPECT_EQ(FrameworkState.scaledFullScreen, 1);
        EXPECT_EQ(shown.width, 1280u);
        EXPECT_EQ(Count(log, "MessageBoxA"), 0);
        EXPECT_TRUE(view.topmost);
        EXPECT_EQ(view.client.right - view.client.left, 1280);
        EXPECT_EQ(view.client.bottom - view.client.top, 720);
        // 960 x 720 in the middle: bars of 160 pixels left and right.
        EXPECT_EQ(bar & 0xFFFFFFu, 0u);
        EXPECT_EQ(picture & 0xFFFFFFu, 0x0000FFu);
    }
}

// Scaled, the samples go to the program's frame: the window it is blitted
// into cannot be multisampled, so it is made once and never rebuilt.
TEST_F(Shell, AntiAliasedScaledFullScreenMultisamplesTheFrameInOneWindow) {
    hl::SetDisplayModes({{1024, 768, 32, 60}});
    GLint frameSamples = -1;
    CaptureOnFrame(1, [&] { glGetIntegerv(GL_SAMPLES, &frameSamples); });
    std::vector<std::string> log = Run(kFullScreenX4);
    ASSERT_EQ(app.updates, 3);
    EXPECT_EQ(FrameworkState.scaledFullScreen, 1);
    EXPECT_EQ(Count(log, kMainWindow), 1);
    EXPECT_EQ(frameSamples, 4);
    EXPECT_EQ(FrameworkState.errorText, nullptr);
}

// Neither the mode nor a frame to scale: the resolution error, the window kept.
TEST_F(Shell, FullScreenWithNeitherTheModeNorFramebuffersEndsInTheResolutionBox) {
    hl::SetDisplayModes({{1024, 768, 32, 60}});
    hl::FailCallsFrom("wglGetProcAddress", 1);
    std::vector<std::string> log = Run(kFullScreenDefaults, {IDOK}, Counts{.gdiObjects = 1, .windows = 1, .renderingContexts = 1});
    EXPECT_STREQ(FrameworkState.errorText, "Can't change screen resolution");
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(app.inits, 0);
    EXPECT_EQ(hl::DisplayedMode().width, 1024u);
    EXPECT_EQ(hl::ShownBoxes().back().text, "Can't change screen resolution");
}

TEST_F(Shell, AFailingDemoInitTearsDownBeforeTheBoxShowsTheLastText) {
    app.initResult = 0;
    app.initErrors = {"Can't load texture file", "Can't create font"};
    std::vector<std::string> log = Run(kWindowed, {IDOK});
    EXPECT_EQ(app.updates, 0);
    EXPECT_EQ(app.releases, 1);
    EXPECT_TRUE(app.releasedWithContextCurrent);
    ASSERT_FALSE(hl::ShownBoxes().empty());
    EXPECT_EQ(hl::ShownBoxes().back().text, "Can't create font");
    int box = Find(log, "MessageBoxA");
    EXPECT_LT(Find(log, "DestroyWindow", Find(log, kMainWindow)), box);
    EXPECT_LT(Find(log, "UnregisterClassA"), box);
    EXPECT_EQ(Count(log, "DirectInput8Create"), 0);
}

TEST_F(Shell, MissingDirectInputStopsBeforeTheLoopWithoutTeardown) {
    hl::FailNthCall("DirectInput8Create", 1);
    // The window, its context and the class's brush stay until the process ends.
    std::vector<std::string> log =
        Run(kWindowed, {IDOK}, Counts{.gdiObjects = 1, .windows = 1, .renderingContexts = 1});
    EXPECT_STREQ(FrameworkState.errorText, "Can't open direct input");
    EXPECT_EQ(app.updates, 0);
    EXPECT_EQ(app.releases, 0);
    int box = Find(log, "MessageBoxA", Find(log, kMainWindow));
    ASSERT_GE(box, 0);
    int destroyed = Find(log, "DestroyWindow", Find(log, kMainWindow));
    EXPECT_TRUE(destroyed == -1 || destroyed > box);
}

TEST_F(Shell, AMissingSingleDeviceLetsTheRunGoOn) {
    hl::FailNthCall("IDirectInput8A::CreateDevice", 2);  // the mouse
    Run(kWindowed);
    EXPECT_EQ(app.updates, 3);
    EXPECT_EQ(FrameworkState.errorText, nullptr);
}

// ---------------------------------------------------------------------------
// The running program and its window
// ---------------------------------------------------------------------------

// Escape ends the run as the program ends it (the test application, like
// the demo, quits when DirectInput shows Escape down), also when the keyboard
// could not be set up or cannot be read: then the window's Escape key ends
// it. While the keyboard reads, Escape is the program's to decide, also
// right after the window comes back to the front, before its first read.
TEST_F(Shell, EscapeEndsTheRunEvenWhenTheKeyboardCannotBeRead) {
    const struct {
        const char* name;
        std::function<void()> fault;
        bool programQuitsOnEscape;
        bool awayFirst;  // windowed, another program in front for a frame before the press
        bool ends;
    } rows[] = {
        {"the keyboard missing", [] { hl::SetInputDevicePresent(hl::InputDevice::Keyboard, false); }, true, false,
         true},
        {"its data format refused", [] { hl::FailNthCall("IDirectInputDevice8A::SetDataFormat", 1); }, true, false,
         true},
        {"every acquire refused", [] { hl::FailCallsFrom("IDirectInputDevice8A::Acquire", 1); }, true, false, true},
        {"a working keyboard", [] {}, true, false, true},
        {"a working keyboard, Escape not the program's quit", [] {}, false, false, false},
        {"the same, pressed as the window comes back", [] {}, false, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        StartOver();
        row.fault();
        app.framesToRun = 20;
        const int pressAt = row.awayFirst ? 4 : 2;
        app.onFrame = [&row, pressAt](int frame) {
            if (row.programQuitsOnEscape && KeyDown(DIK_ESCAPE)) PostQuit();
            if (row.awayFirst && frame == 2) hl::FocusOtherApplication();
            if (row.awayFirst && frame == pressAt) hl::Focus(FrameworkState.window);
            // One press, as a desktop gives it: to DirectInput and to the window.
            if (frame == pressAt || frame == pressAt + 2) {
                const bool down = frame == pressAt;
                down ? hl::PressKey(DIK_ESCAPE) : hl::ReleaseKey(DIK_ESCAPE);
                hl::WindowKey(FrameworkState.window, VK_ESCAPE, down);
            }
        };
        std::vector<std::string> log = Run(row.awayFirst ? kWindowed : kFullScreenDefaults);
        hl::ClearFaults();
        if (row.ends)
            EXPECT_LE(app.updates, pressAt + 1);
        else
            EXPECT_EQ(app.updates, 20);
        EXPECT_EQ(app.releases, 1);
        EXPECT_EQ(Count(log, "MessageBoxA"), 0);
        EXPECT_EQ(exitCode, 0);
    }
}

TEST_F(Shell, TheCloseBoxQuitsAndTearsDownWithoutABox) {
    app.framesToRun = -1;
    app.onFrame = [](int frame) {
        if (frame == 2) hl::ClickClose(FrameworkState.window);
    };
    std::vector<std::string> log = Run(kWindowed);
    EXPECT_EQ(app.updates, 2);
    EXPECT_EQ(app.releases, 1);
    // The close only posted the quit: the teardown found the window and its
    // context as they were, and destroyed the window itself.
    EXPECT_TRUE(app.releasedWithWindow);
    EXPECT_TRUE(app.releasedWithContextCurrent);
    EXPECT_EQ(Count(log, "MessageBoxA"), 0);
    EXPECT_EQ(FrameworkState.errorText, nullptr);
    EXPECT_EQ(FrameworkState.window, nullptr);
    EXPECT_EQ(exitCode, 0);
}

// With every PostMessageA failing, the quit still arrives: the program's
// own quit and the close box both end the run (a safety quit of the
// thread's after many frames keeps a broken build from running for ever).
TEST_F(Shell, TheQuitArrivesEvenWhenNothingCanBePosted) {
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "the close box" : "the program's quit");
        StartOver();
        app.framesToRun = closeBox ? -1 : 3;
        app.onFrame = [closeBox](int frame) {
            if (frame == 1) hl::FailCallsFrom("PostMessageA", 1);
            if (closeBox && frame == 3) hl::ClickClose(FrameworkState.window);
            if (frame == 100) PostQuitMessage(0);
        };
        Run(kWindowed);
        EXPECT_EQ(app.updates, 3);
        EXPECT_EQ(app.releases, 1);
        hl::ClearFaults();
    }
}

// A frame reads the devices, updates with what they had, draws and shows
// what it drew: the input given during one frame is there in the next, and
// each frame is one swap.
TEST_F(Shell, EachFrameReadsTheDevicesBeforeItsUpdateAndShowsWhatItDrew) {
    struct Seen {
        int32_t mouseX;
        uint32_t keyA;
        int swaps;
    };
    std::vector<Seen> seen;
    app.onFrame = [&](int frame) {
        seen.push_back({mouseState.deltaX, KeyDown(DIK_A), hl::NativeWindowState(FrameworkState.window).swaps});
        if (frame == 1) {
            hl::MoveMouse(5, 0);
            hl::PressKey(DIK_A);
        }
    };
    Run(kWindowed);
    ASSERT_EQ(seen.size(), 3u);
    const Seen expected[] = {{0, 0, 0}, {5, 0x80, 1}, {0, 0x80, 2}};
    for (size_t frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame + 1);
        EXPECT_EQ(seen[frame].mouseX, expected[frame].mouseX);
        EXPECT_EQ(seen[frame].keyA, expected[frame].keyA);
        EXPECT_EQ(seen[frame].swaps, expected[frame].swaps);
    }
    EXPECT_EQ(app.renders, 3);
}

TEST_F(Shell, MinimisingPausesTheFramesAndTheFirstFrameAfterCoversThePause) {
    int32_t activeWhileMinimised = -1;
    int framesWhileMinimised = -1;
    std::function<void()> lookWhileMinimised;
    int looksWhileMinimised = 0;
    app.framesToRun = 4;
    app.onFrame = [&](int frame) {
        if (frame != 2) return;
        HWND window = FrameworkState.window;
        hl::Minimize(window);
        // Several looks at the messages while minimised: no frame between them.
        lookWhileMinimised = [&, window] {
            activeWhileMinimised = FrameworkState.active;
            framesWhileMinimised = std::max(framesWhileMinimised, app.updates);
            if (++looksWhileMinimised < 5) {
                hl::QueueAction(lookWhileMinimised);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            hl::Restore(window);
        };
        hl::QueueAction(lookWhileMinimised);
    };
    Run(kWindowed);
    EXPECT_EQ(looksWhileMinimised, 5);
    EXPECT_EQ(activeWhileMinimised, 0);
    EXPECT_EQ(framesWhileMinimised, 2);
    ASSERT_EQ(app.updates, 4);
    EXPECT_GE(app.deltas[2], 0.25f);
    // Each delta counts from the frame before, the first from the timer's
    // start: seconds, however slow the machine, never the time since boot.
    for (float delta : app.deltas) EXPECT_LT(delta, 60.0f);
}

TEST_F(Shell, FullScreenLeavesTheModeWhenDeactivatedAndRetakesItOnReturn) {
    oglw::plat::DisplayMode whileAway{};
    hl::NativeView awayView, backView;
    int32_t activeWhileAway = -1;
    app.framesToRun = 4;
    app.onFrame = [&](int frame) {
        if (frame != 2) return;
        HWND window = FrameworkState.window;
        hl::FocusOtherApplication();
        hl::QueueAction([&, window] {
            whileAway = hl::DisplayedMode();
            awayView = hl::NativeWindowState(window);
            activeWhileAway = FrameworkState.active;
        });
        hl::Restore(window);
        hl::QueueAction([&, window] { backView = hl::NativeWindowState(window); });
    };
    Run(kFullScreenDefaults);
    ASSERT_EQ(app.updates, 4);
    EXPECT_EQ(activeWhileAway, 0);
    EXPECT_EQ(whileAway.width, 1024u);
    EXPECT_EQ(whileAway.height, 768u);
    EXPECT_TRUE(awayView.minimized);
    EXPECT_FALSE(backView.minimized);
    EXPECT_TRUE(backView.topmost);
    EXPECT_EQ(backView.client.right - backView.client.left, 800);
    EXPECT_EQ(backView.client.bottom - backView.client.top, 600);
    // The teardown gave the desktop its mode back.
    EXPECT_EQ(hl::DisplayedMode().width, 1024u);
}

// The mode asked for names its refresh: of two at the size, the one at 60 Hz.
TEST_F(Shell, FullScreenTakes800By600AtSixtyHertz) {
    hl::SetDisplayModes({{800, 600, 32, 75}, {800, 600, 32, 60}, {1024, 768, 32, 60}});
    oglw::plat::DisplayMode shown{};
    CaptureOnFrame(1, [&] { shown = hl::DisplayedMode(); });
    Run(kFullScreenDefaults);
    ASSERT_EQ(app.updates, 3);
    EXPECT_EQ(shown.width, 800u);
    EXPECT_EQ(shown.height, 600u);
    EXPECT_EQ(shown.refreshHz, 60u);
}

TEST_F(Shell, WindowedFocusLossKeepsTheFramesRunning) {
    app.framesToRun = 4;
    int32_t activeAfter = -1;
    app.onFrame = [&](int frame) {
        if (frame == 2) {
            hl::FocusOtherApplication();
            hl::QueueAction([&] { activeAfter = FrameworkState.active; });
        }
    };
    Run(kWindowed);
    EXPECT_EQ(activeAfter, 1);
    EXPECT_EQ(app.updates, 4);
}

TEST_F(Shell, TheWindowSwallowsScreenSaverCommandsOnly) {
    bool saver = true, monitor = true, otherValue = false;
    CaptureOnFrame(1, [&] {
        saver = hl::TriggerScreenSaver(SC_SCREENSAVE);
        monitor = hl::TriggerScreenSaver(SC_MONITORPOWER);
        otherValue = hl::TriggerScreenSaver(SC_SCREENSAVE | 1);  // not the whole value
    });
    Run(kWindowed);
    EXPECT_FALSE(saver);
    EXPECT_FALSE(monitor);
    EXPECT_TRUE(otherValue);
}

TEST_F(Shell, TheCursorShowsOverTheFrameOnlyOncePerCrossing) {
    // Pointer messages are posted, so each move is looked at one frame later.
    struct Move {
        int x, y;
        bool inClient;
    } moves[] = {{10, -5, false}, {12, -6, false}, {100, 100, true}, {110, 100, true}};
    std::vector<bool> visible;
    app.framesToRun = 6;
    app.onFrame = [&](int frame) {
        if (frame >= 2) visible.push_back(hl::CursorVisible());
        if (frame <= 4) {
            const Move& m = moves[frame - 1];
            hl::MovePointer(FrameworkState.window, m.x, m.y, m.inClient);
        }
    };
    std::vector<std::string> log = Run(kWindowed);
    EXPECT_EQ(visible, (std::vector<bool>{true, true, false, false, false}));
    // The log holds the display counter after each call: hidden at start-up
    // and on the way back in, shown on the way out and at the teardown.
    EXPECT_EQ(Count(log, "ShowCursor -1"), 2);
    EXPECT_EQ(Count(log, "ShowCursor 0"), 2);
    EXPECT_TRUE(hl::CursorVisible());  // shown again at the end
}
