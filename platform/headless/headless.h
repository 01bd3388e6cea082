// The headless desktop, as a test scripts it: a virtual screen with its modes
// and work area, real Mesa rendering into pbuffers through EGL, the GL
// configurations offered, the user's actions on windows, fault injection and
// the call log.
//
// User actions are queued and delivered when the program next looks at its
// messages (PeekMessageA, GetMessageA, WaitMessage), as a real desktop's
// events would be. They may be queued from another thread; everything else
// here belongs to the program's thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "backend.h"
#include "test_control.h"
#include "win32.h"

namespace oglw::headless {

// Installs the headless backend (once; later calls do nothing).
void Install();
// A fresh desktop: every window, class, context, GDI object, open file and
// queued message gone, display mode, cursor, GL configurations, faults and
// log back to defaults, and no scripted user (dialog turns, devices and their
// input) left over. DirectInput's objects stay with whoever holds them.
void Reset();

// -- the desktop --------------------------------------------------------
// Default: 1024 x 768, modes 800 x 600 and 1024 x 768 at 32 bits, 60 Hz.
void SetDesktopSize(int width, int height);  // the current mode (added to the modes when new)
void SetDisplayModes(const std::vector<plat::DisplayMode>& modes);
void SetWorkArea(const RECT& area);                               // default: the whole screen
void SetFrameMetrics(int dlgFrameX, int dlgFrameY, int caption);  // default 3, 3, 19
plat::DisplayMode DisplayedMode();
bool CursorVisible();

// -- OpenGL -------------------------------------------------------------
// Sample counts of the configurations offered; Mesa has 0 and 4. {0} leaves
// no multisampled configuration.
void SetGLSampleCounts(const std::vector<int>& counts);
// Whether wglGetProcAddress("wglChoosePixelFormatARB") answers (default yes).
void SetArbPixelFormatAvailable(bool available);
// Whether a swap interval can be set (default no, as on Xvfb).
void SetSwapControlAvailable(bool available);

// -- faults and the call log ---------------------------------------------
// The `nth` call (1-based) of the platform call `name` fails, or every call
// from the `nth` on; calls are counted from the first fault set on a name.
void FailNthCall(const char* name, int nth);
void FailCallsFrom(const char* name, int nth);
void ClearFaults();
void StartCallLog();  // empties the log and starts logging
void StopCallLog();   // the log stays as it is
std::vector<std::string> CallLog();

// -- what a program left behind ------------------------------------------
// Open files, GDI objects (brushes, fonts, screen device contexts),
// windows, rendering contexts and DirectInput objects not yet given back:
// all zero once a program that released everything has ended.
using ObjectCounts = plat::testctl::ObjectCounts;
ObjectCounts LiveObjects();

// -- the user -------------------------------------------------------------
void ClickClose(HWND window);  // the frame's close box
void Minimize(HWND window);    // minimised, and the focus goes elsewhere
void Restore(HWND window);     // restored and focused
void Focus(HWND window);
void FocusOtherApplication();  // another program takes the foreground
void MovePointer(HWND window, int x, int y, bool inClient);
void PointerButton(HWND window, int button, bool down, int x, int y);
void Expose(HWND window);
void LoseDisplay();  // the display goes away: the program ends
// The desktop wants to start the screen saver or power the monitor down
// (SC_SCREENSAVE or SC_MONITORPOWER); answers whether it started. Asked at
// once: the answer comes from the foreground window's procedure.
bool TriggerScreenSaver(WPARAM command);
// Any other event a script part needs delivered in order with these.
void QueueAction(std::function<void()> action);

// -- what the desktop shows ------------------------------------------------
struct NativeView {
    bool exists = false;
    bool visible = false;
    bool minimized = false;
    bool topmost = false;
    bool enabled = true;
    RECT client{};  // screen coordinates
    std::string title;
    int glConfigId = 0;  // 0 until a pixel format is set
    int swaps = 0;
    int paints = 0;  // paint lists drawn
};
NativeView NativeWindowState(HWND window);

}  // namespace oglw::headless
