// The application shell: the one global record the shell shares, the start-up
// to shutdown routine, and the small services other parts call.
#pragma once

#include <cstdint>

#include <oglw/shell/settings.h>
#include <oglw/win32.h>
#include <oglw/wgl.h>

// Flags hold 0 or 1 and are compared with 1. The shell owns every handle
// here; an application reads them (deviceContext for the font makers) and
// writes none of them.
struct FrameworkStateRecord {
    const char* errorText;  // pending error text, shown once at exit; null for none
    HWND window;            // the main window, null until made
    HDC deviceContext;      // the main window's device context
    HGLRC renderContext;    // current from before DemoInit to after DemoRelease
    HINSTANCE instance;     // GetModuleHandleA(NULL)
    int32_t screenWidth;    // full-screen mode and client-area size: 800
    int32_t screenHeight;   // 600
    int32_t screenBits;     // 32
    int32_t active;         // 1 while frames are to run; 0 minimised or, full screen, inactive
    int32_t fullScreen;     // 1: full screen, as the user chose at start-up
    int32_t cursorShown;    // 1 while the window procedure shows the cursor (over the frame)
    int32_t pixelFormat;    // the index set on the window
    HBRUSH backgroundBrush;
    int32_t useArbPixelFormat;  // 1 while the format is chosen by attributes; stays 1 when multisampled
    int32_t vsync;              // 1: swap interval 1
    int32_t multisample;        // 1: anti-aliasing asked for
    uint32_t sampleCount;       // the WGL_SAMPLES_ARB value of the attribute list
    DEVMODEA displayMode;       // the full-screen mode last asked for
    PFNWGLCHOOSEPIXELFORMATARBPROC choosePixelFormatARB;  // null while absent
    PFNWGLSWAPINTERVALEXTPROC swapIntervalEXT;            // null while absent
    // The main window's top-left corner when it is made.
    int32_t windowX;
    int32_t windowY;
    HFONT dialogFont;     // exists only while the options dialog runs
    int64_t lastCounter;  // the frame timer's last reading
    // 1: full screen in the desktop's own mode, the 800 x 600 picture drawn
    // offscreen and shown scaled to the display; chosen by the program's
    // settings or the command line, or taken when the display has no
    // 800 x 600 mode.
    int32_t scaledFullScreen;
};

// The record as the process starts: zero but for the stated defaults.
inline constexpr FrameworkStateRecord InitialFrameworkState = {
    .errorText = nullptr,
    .window = nullptr,
    .deviceContext = nullptr,
    .renderContext = nullptr,
    .instance = nullptr,
    .screenWidth = 0,
    .screenHeight = 0,
    .screenBits = 0,
    .active = 0,
    .fullScreen = 0,
    .cursorShown = 0,
    .pixelFormat = 0,
    .backgroundBrush = nullptr,
    .useArbPixelFormat = 0,
    .vsync = 1,
    .multisample = 0,
    .sampleCount = 4,
    .displayMode = {},
    .choosePixelFormatARB = nullptr,
    .swapIntervalEXT = nullptr,
    .windowX = 0,
    .windowY = 0,
    .dialogFont = nullptr,
    .lastCounter = 0,
    .scaledFullScreen = 0,
};

extern FrameworkStateRecord FrameworkState;

// Takes the program from start to exit: the program's settings
// (ProgramSettings), the options dialog unless they skip it, the window and
// its rendering context, DemoInit, the input devices, the frame loop,
// DemoRelease, the teardown, and last, when a text is pending, that text as
// one line on standard error and in the error box. Returns the exit code the
// process entry ends with: 1 after the error box, 0 otherwise (also when the
// user cancelled the start).
int32_t RunApplication();
// Records the one pending error text, shown in an error box as the program
// ends; the last call wins. The text is not copied: pass a constant.
void SetErrorMessage(const char* text);
// Posts WM_QUIT to the main window: the frame loop ends once it is
// dispatched, after the current frame.
void PostQuit();
// Dispatches at most one pending message.
void PumpOneMessage();

// The application's four hooks, provided by the program built on the shell.
// All four run on the program's one thread with the rendering context
// current.
//
// Once the context and the projection are set, before the input devices are
// opened: makes the application's pictures, textures and fonts. 1 to go on;
// 0 after SetErrorMessage, and the program ends (DemoRelease still runs).
int DemoInit();
// Every frame while the window is active, after the keyboard and mouse were
// read: `seconds` since the previous frame (the first counts from the end of
// start-up; one after a pause covers the whole pause).
void DemoUpdate(float seconds);
// Right after DemoUpdate: draws the frame into the back buffer, which the
// shell then swaps.
void DemoRender();
// Once at the end, also after a DemoInit that failed part-way: frees what
// DemoInit made, while the context still exists. Not called when the start
// failed before DemoInit, nor when DirectInput cannot be had (the process
// then ends with what DemoInit made).
void DemoRelease();
