// The shell's global record and the small services every subsystem may call,
// apart from the start-up routine so that code using them does not pull in
// the application's hooks.
#include "shell/shell.h"

FrameworkStateRecord FrameworkState = {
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

void SetErrorMessage(const char* text) { FrameworkState.errorText = text; }

void PostQuit() { PostMessageA(FrameworkState.window, WM_QUIT, 0, 0); }

void PumpOneMessage() {
    MSG msg;
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

