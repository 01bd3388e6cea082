// What the window, message and input parts of the core share beyond window.h.
#pragma once

#include "window.h"

namespace oglw::plat {

// Window records of destroyed windows wait here until no window procedure is
// running, so that a procedure returning into a destroyed window's call
// never touches freed memory.
class DispatchDepth {
public:
    DispatchDepth();
    ~DispatchDepth();
    DispatchDepth(const DispatchDepth&) = delete;
    DispatchDepth& operator=(const DispatchDepth&) = delete;
};
void RetireWindow(WindowObject* window);

// The queue's side of a window's end: its posted messages go (a quit stays)
// and it stops being painted.
void ForgetQueuedMessagesFor(HWND window);
void EmptyMessageQueue();

// Activation and focus state.
HWND ActiveWindow();
HWND FocusWindow();
// Drops activation and focus that point into `window` or its children
// without sending anything (the window is going away).
void ForgetActivation(HWND window);
void ResetActivation();

// Counts native events handled, so WaitMessage can tell that one came in.
void NoteNativeEvent();
unsigned NativeEventCount();

// Input posted by the backend's events: pointer motion is merged.
void PostInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The pointer position (screen coordinates) that messages carry in `pt`.
void SetLastPointer(POINT screen);

// Screen-saver bookkeeping of DefWindowProcA.
void SetScreenSaverAllowed(bool allowed);

}  // namespace oglw::plat
