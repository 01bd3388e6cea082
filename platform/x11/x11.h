// Internal to the X11 backend: the connection, the native window record and
// the entry points each file of the backend provides to the table in
// x11_backend.cpp. Nothing outside platform/x11/ includes this header.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <GL/glx.h>

#include <cstdint>
#include <string>

#include "backend.h"

namespace oglw::plat {

// One Win32 top-level window: an X top-level window whose inside is the
// client area, and, once a pixel format is set, a child window with the GL
// config's visual that covers it (a window's visual is fixed at creation).
struct NativeWindow {
    HWND handle = nullptr;
    ::Window xwindow = 0;
    ::Window glwindow = 0;  // child with the GL visual, 0 until set
    GLXWindow glxwindow = 0;
    Colormap glColormap = 0;
    int glConfigId = 0;
    RECT client{};  // as last told or reported, screen coordinates
    DWORD style = 0;
    bool fullscreenPopup = false;
    bool topmost = false;
    bool fixedSize = false;
    bool mapped = false;        // MapNotify seen, UnmapNotify not since
    bool shown = false;         // what show_window asked for
    bool iconic = false;        // last iconic state the core knows of
    bool iconifyAsked = false;  // the manager was asked to iconify and has not yet
    bool focused = false;
    bool enabled = true;
    bool focusWhenMapped = false;
};

namespace x11 {

// The one connection and what was learnt about the server at init.
struct Connection {
    Display* display = nullptr;
    int screen = 0;
    ::Window root = 0;
    std::string displayName;
    int xiOpcode = -1;  // XInput2 major opcode, -1 without XInput2
    bool randr = false;
    int randrEventBase = 0;
    bool screenSaverExt = false;
    bool dpms = false;
    int wakePipe[2] = {-1, -1};
    bool lost = false;  // the server went away: no further X call
};
Connection& Conn();

// Interned atoms used across the backend.
struct Atoms {
    Atom wmProtocols, wmDeleteWindow, wmState, wmChangeState;
    Atom netWmState, netWmStateAbove, netWmStateFullscreen, netWmStateHidden;
    Atom netActiveWindow, netWmName, netWorkarea, netCurrentDesktop;
    Atom netSupportingWmCheck, netWmPid, utf8String, motifWmHints;
};
const Atoms& A();

// Whether an EWMH window manager runs now (it may start or stop at any time).
bool WindowManagerRunning();

// Runs `fn` with X errors caught instead of ending the program; true when
// the server reported no error for the requests it made.
// `TrappedOn` does the same for requests on another connection.
void BeginErrorTrap();
bool EndErrorTrap(Display* display);  // syncs; true when no error arrived since Begin

template <class F>
bool TrappedOn(Display* display, F&& fn) {
    BeginErrorTrap();
    fn();
    return EndErrorTrap(display);
}
template <class F>
bool Trapped(F&& fn) {
    return TrappedOn(Conn().display, static_cast<F&&>(fn));
}

// Windows of other parts of the layer (the dialog's drop-down list) get
// their events from the same loop through a handler.
using ForeignEventHandler = void (*)(const XEvent& event, void* user);
void SetForeignWindowHandler(::Window window, ForeignEventHandler handler, void* user);
void ClearForeignWindowHandler(::Window window);
bool DispatchForeignEvent(const XEvent& event);

// The native window whose X window (top level or GL child) is `w`, or null.
NativeWindow* FindNativeWindow(::Window w);
void ForEachNativeWindow(void (*fn)(NativeWindow* window, void* user), void* user);

// -- lifetime (connection.cpp) -------------------------------------------
bool Init();
void Terminate();
// At process exit: the mode and the screen saver put back, requests flushed;
// windows, contexts and the connection are left for the server to drop, so
// the GL driver stays loaded until the very end.
void ReleaseAtExit();

// -- desktop (desktop.cpp, modes.cpp) --------------------------------------
void ScreenSize(int* width, int* height);
void WorkArea(RECT* area);
void FrameMetrics(int* dlgFrameX, int* dlgFrameY, int* caption);
int DisplayModes(DisplayMode* modes, int capacity);
bool CurrentMode(DisplayMode* mode);
bool SetMode(const DisplayMode& mode);
void RestoreModeNow();  // puts back the mode saved at the first change, if any

// -- windows (windows.cpp) -------------------------------------------------
NativeWindow* CreateNativeWindow(const WindowDesc& desc);
void DestroyNativeWindow(NativeWindow* window);
void SetWindowTitle(NativeWindow* window, const char* title);
void SetWindowClientRect(NativeWindow* window, const RECT& client);
void ShowNativeWindow(NativeWindow* window, bool visible);
void MinimizeWindow(NativeWindow* window);
void RestoreWindow(NativeWindow* window);
void RaiseWindow(NativeWindow* window, bool topmost);
void LowerWindow(NativeWindow* window);
void FocusWindow(NativeWindow* window);
void SetWindowEnabled(NativeWindow* window, bool enabled);
void SetCursorVisible(bool visible);
void DestroyAllWindows();
// Window events from the loop; false when `event` is not for one of ours.
bool HandleWindowEvent(const XEvent& event);

// -- events (events.cpp) -----------------------------------------------------
void PollEvents();
void WaitEvents();
void WakeEvents();
void PollRawInput();
void ForgetRawDevices();

// -- OpenGL (glx.cpp) --------------------------------------------------------
int GLConfigs(GLConfig* configs, int capacity);
bool SetWindowGLConfig(NativeWindow* window, const GLConfig& config);
void ReleaseWindowGL(NativeWindow* window);
NativeContext* CreateContext(NativeWindow* window, const GLConfig& config);
void DestroyContext(NativeContext* context);
bool MakeCurrent(NativeWindow* window, NativeContext* context);
void SwapBuffers(NativeWindow* window);
bool SwapControlSupported();
bool SetSwapInterval(NativeWindow* window, int interval);
void* GLProcAddress(const char* name);
void ReleaseGL();

// -- screen saver (screensaver.cpp) ---------------------------------------
void InhibitScreenSaver(bool inhibit);
// Asks the core (when `mayAsk`) before the saver or power-down would start;
// returns how many milliseconds may pass before the next check (-1: none).
int CheckScreenSaver(bool mayAsk);
void ResetScreenSaverState();

}  // namespace x11
}  // namespace oglw::plat
