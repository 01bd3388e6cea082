// The shell's global record and the small services every subsystem may call,
// apart from the start-up routine so that code using them does not pull in
// the application's hooks.
#include <oglw/shell/shell.h>

#include <oglw/record/doors.h>

FrameworkStateRecord FrameworkState = InitialFrameworkState;

void SetErrorMessage(const char* text) {
    FrameworkState.errorText = text;
}

// A quit that cannot be posted to the window (the post fails, or there is
// no window any more) goes to the thread, so the program still ends.
void PostQuit() {
    if (!PostMessageA(FrameworkState.window, WM_QUIT, 0, 0)) PostQuitMessage(0);
}

void PumpOneMessage() {
    MSG msg;
    if (DoorPeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DoorDispatchMessageA(&msg);
}
