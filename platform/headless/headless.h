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

#include <oglw/desktop.h>
#include <oglw/headless/test_program.h>
#include <oglw/win32.h>

namespace oglw::headless {

// Installs the headless backend (once; later calls do nothing) and starts
// it: from then on every platform call of the process goes to the headless
// desktop. Call it before the first platform call; a process that already
// uses another backend is ended with a message.
void Install();
// Installs the backend if need be and gives a fresh desktop: every window,
// class, context, GDI object, open file and queued message gone, display mode, cursor, GL
// configurations, faults and log back to defaults, and no scripted user
// (dialog turns, devices and their input) left over. Call it at the start of
// each test; the framework's own records (FrameworkState and the like) are
// the test's to put back.
void Reset();

// -- the desktop --------------------------------------------------------
// Default: 1024 x 768, modes 800 x 600 and 1024 x 768 at 32 bits, 60 Hz.
// Sizes are pixels; what GetSystemMetrics answers follows them.
void SetDesktopSize(int width, int height);  // the current mode (added to the modes when new)
// The modes ChangeDisplaySettingsA can switch to; any other is refused.
void SetDisplayModes(const std::vector<plat::DisplayMode>& modes);
void SetWorkArea(const RECT& area);                               // default: the whole screen
void SetFrameMetrics(int dlgFrameX, int dlgFrameY, int caption);  // default 3, 3, 19
// The mode the screen shows now (a program's full-screen mode included).
plat::DisplayMode DisplayedMode();
// Whether the ShowCursor counter shows the cursor (0 or more).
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
// `name` is a platform call as the log spells it: "GlobalAlloc",
// "CreateFileA", "wglCreateContext", "DirectInput8Create",
// "IDirectInputDevice8A::Acquire", and "CreateWindowExA OGLW" for the
// windows of one class; the calls that log are the ones that can be failed.
// A failed call does nothing and answers as the real call does when it fails
// (null, 0, -1 from DialogBoxIndirectParamA, FALSE, INVALID_HANDLE_VALUE,
// DISP_CHANGE_FAILED, DIERR_GENERIC). Calls are counted from the first fault
// set on that name; Reset clears every fault.
//
// Fails the nth call (1-based); several single faults on one name add up.
void FailNthCall(const char* name, int nth);
// Fails every call from the nth one on.
void FailCallsFrom(const char* name, int nth);
// Clears every fault set so far.
void ClearFaults();
// Empties the log and starts logging until Reset or StopCallLog.
void StartCallLog();
// Stops logging; the log stays as it is.
void StopCallLog();
// The calls logged so far, in order: the names above, plus lines for what
// the desktop did ("ShowCursor -1" with the new counter, "WM_SIZE 1" with
// the size kind, "activate window" or "activate none").
std::vector<std::string> CallLog();

// -- what a program left behind ------------------------------------------
// Open files, GDI objects (brushes, fonts, screen device contexts),
// windows, rendering contexts and DirectInput objects not yet given back:
// all zero once a program that released everything has ended.
using plat::ObjectCounts;
ObjectCounts LiveObjects();

// -- the user -------------------------------------------------------------
// Each is queued and happens as the program next looks at its messages.
void ClickClose(HWND window);  // the frame's close box (SC_CLOSE, then WM_CLOSE)
void Minimize(HWND window);    // minimised, and the focus goes elsewhere
void Restore(HWND window);     // restored and focused
void Focus(HWND window);       // the window takes the focus and the foreground
void FocusOtherApplication();  // another program takes the foreground
// The pointer at (x, y): in the client area (WM_MOUSEMOVE to the control
// under it) when inClient, else over the window's caption (WM_NCMOUSEMOVE).
// This moves the window system's pointer; the mouse the program reads
// through DirectInput moves with MoveMouse (input_script.h).
void MovePointer(HWND window, int x, int y, bool inClient);
// A button (0 left, 1 right, 2 middle) goes down or up at client (x, y).
void PointerButton(HWND window, int button, bool down, int x, int y);
// A key (a virtual-key code: VK_ESCAPE, 'A') goes down or up with `window`
// in front: the window's key message. This is the window system's key; the
// keyboard the program reads through DirectInput sees keys through PressKey
// (input_script.h), and a real desktop gives both for one press.
void WindowKey(HWND window, int virtualKey, bool down);
// The window needs repainting.
void Expose(HWND window);
// The display goes away: the whole process ends at once with one line on
// stderr and exit code 0, as a program on a desktop that vanished (use it in
// a death test).
void LoseDisplay();
// The desktop wants to start the screen saver or power the monitor down
// (SC_SCREENSAVE or SC_MONITORPOWER); answers whether it started. Asked at
// once: the answer comes from the foreground window's procedure.
bool TriggerScreenSaver(WPARAM command);
// Runs `action` on the program's thread the next time it looks at its
// messages, in order with the user's actions above: in the frame loop that
// is before a frame, with the rendering context current; during start-up it
// may be inside the options dialog's loop. An action that queues itself
// again runs about once a frame, which is how a test follows a whole run.
void QueueAction(std::function<void()> action);

// -- what the desktop shows ------------------------------------------------
// A window as the desktop has it; all defaults for a handle it does not know.
struct NativeView {
    bool exists = false;
    bool visible = false;
    bool minimized = false;
    bool topmost = false;
    bool enabled = true;
    RECT client{};  // screen coordinates
    std::string title;
    int glConfigId = 0;  // 0 until a pixel format is set
    int swaps = 0;       // buffer swaps so far: the frames shown
    int paints = 0;      // paint lists drawn
};
// The desktop's view of `window` now.
NativeView NativeWindowState(HWND window);
// The rows of the last drop-down list the desktop was given to draw open,
// in their order, as the person sees them; empty before any.
std::vector<std::string> LastOpenList();

}  // namespace oglw::headless
