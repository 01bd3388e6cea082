// The shell's global record and the small services every subsystem may call,
// apart from the start-up routine so that code using them does not pull in
// the application's hooks.
#include <oglw/shell/shell.h>

#include <oglw/record/doors.h>

FrameworkStateRecord FrameworkState = InitialFrameworkState;

void SetErrorMessage(const char* text) {
    FrameworkState.errorText = text;
}

void PostQuit() {
    PostMessageA(FrameworkState.window, WM_QUIT, 0, 0);
}

void PumpOneMessage() {
    MSG msg;
    if (DoorPeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DoorDispatchMessageA(&msg);
}
