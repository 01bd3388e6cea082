// The core's one door for tests. SQLite keeps everything a test may turn
// inside the library behind one entry point, sqlite3_test_control; here that
// door is this header. The headless desktop's script API reaches the core
// through nothing else (besides the seam's input events, which it delivers
// as a desktop would), and nothing but the core and the script API sees it:
// backends and the framework are built without it on their include path.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <oglw/desktop.h>
#include <oglw/win32.h>

#include "backend.h"

namespace oglw::plat {

namespace testctl {

// -- starting over --------------------------------------------------------
// The current rendering context released and every context forgotten.
void ResetGL();
// Every window destroyed, every class but the predefined ones unregistered,
// the message queue empty.
void ResetWindows();
// The cursor's display counter back at 0 and no display mode saved.
void ResetDesktop();
// Both system devices present, no answers queued, and every live device's
// gathered keys, buttons and movement dropped.
void ResetDevices();
// Every open file closed and every GDI object deleted. Windows and their
// device contexts go with ResetWindows, rendering contexts with ResetGL;
// DirectInput's objects belong to whoever holds them and are left alone.
void ResetHandles();

// -- what is still alive ------------------------------------------------------
// What the layer has handed out and not yet had back, counted in its handle
// table: what a program must release before it ends.
ObjectCounts LiveObjects();

// -- faults and the call log ------------------------------------------------
// Every public platform call that can fail is counted by name. The `nth`
// call (1-based) of `name` fails; calls are counted from the first fault set
// on that name, so several single faults add up.
void FailNthCall(const char* name, int nth);
// Every call of `name` from the `nth` one on fails (same count).
void FailCallsFrom(const char* name, int nth);
void ClearFaults();
// While on, each counted call (and detail lines such as "ShowCursor 0") is
// appended to the log.
void SetCallLogging(bool on);
const std::vector<std::string>& CallLog();
void ClearCallLog();

// -- the driver ---------------------------------------------------------------
// Whether wglGetProcAddress("wglChoosePixelFormatARB") answers (default yes).
void SetArbPixelFormatOffered(bool offered);

// -- DirectInput's devices ------------------------------------------------------
// A missing device makes CreateDevice answer DIERR_DEVICENOTREG.
void SetDevicePresent(InputDevice device, bool present);
// The next `call` on a device of that kind answers `result` and does nothing
// else. Queued answers are used in the order given.
void QueueDeviceResult(InputDevice device, DeviceCall call, HRESULT result);

// -- the user in modal boxes ------------------------------------------------------
struct ModalScript {
    // Whether boxes cannot be made now (the script's "dialog unavailable").
    bool (*unavailable)();
    // A modal loop of `box` started (true) or ended (false).
    void (*modalChanged)(HWND box, bool started);
    // The loop of `box` is idle: deliver the next scripted user action;
    // false when there is none and the loop is to wait.
    bool (*deliverNext)(HWND box);
};
// Installs the script the dialog manager's modal loops ask; null for none.
void SetModalScript(const ModalScript* script);

// -- windows as the core keeps them ------------------------------------------------
struct WindowFacts {
    std::string text;                // caption, or a control's text
    RECT rect{};                     // screen coordinates; a child's are its parent's client coordinates
    NativeWindow* native = nullptr;  // the backend's window of a top-level window
};
// Null for a handle that is no live window.
std::optional<WindowFacts> DescribeWindow(HWND window);

}  // namespace testctl
}  // namespace oglw::plat
