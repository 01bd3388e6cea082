// The application shell: the one global record the shell shares, the start-up
// to shutdown routine, and the small services other parts call.
#pragma once

#include <cstdint>

#include <oglw/win32.h>
#include <oglw/wgl.h>

struct FrameworkStateRecord {
    const char* errorText;  // pending error text, shown once at exit
    HWND window;
    HDC deviceContext;
    HGLRC renderContext;
    HINSTANCE instance;
    int32_t screenWidth;   // full-screen mode and client-area size: 800
    int32_t screenHeight;  // 600
    int32_t screenBits;    // 32
    int32_t active;        // 1 while frames are to run
    int32_t fullScreen;
    int32_t cursorShown;
    int32_t pixelFormat;
    HBRUSH backgroundBrush;
    int32_t useArbPixelFormat;
    int32_t vsync;
    int32_t multisample;
    uint32_t sampleCount;  // the WGL_SAMPLES_ARB value of the attribute list
    DEVMODEA displayMode;
    PFNWGLCHOOSEPIXELFORMATARBPROC choosePixelFormatARB;
    PFNWGLSWAPINTERVALEXTPROC swapIntervalEXT;
    int32_t windowX;
    int32_t windowY;
    HFONT dialogFont;
    int64_t lastCounter;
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
};

extern FrameworkStateRecord FrameworkState;

// Takes the program from start to exit; called once by the process entry.
void RunApplication();
// Records the one pending error text. The text is not copied: pass a constant.
void SetErrorMessage(const char* text);
// Posts WM_QUIT to the main window.
void PostQuit();
// Dispatches at most one pending message.
void PumpOneMessage();

// The application's four hooks, provided by the program built on the shell.
int DemoInit();
void DemoUpdate(float seconds);
void DemoRender();
void DemoRelease();
