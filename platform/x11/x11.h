// Internal to the X11 backend: the native window record, the backend's one
// record of state, and the entry points each file of the backend provides
// to the table in x11_backend.cpp. Nothing outside platform/x11/ includes
// this header but the backend's own tests.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>

#include <GL/glx.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "backend.h"
#include "modes.h"
#include "shared/slots.h"
#include "shared/wake_pipe.h"

namespace oglw::plat::x11 {

struct WindowPaint;  // paint.cpp: the buffer, canvas and pop-up of a drawn paint list

// One Win32 top-level window: an X top-level window whose inside is the
// client area, and, once a pixel format is set, a child window with the GL
// config's visual that covers it (a window's visual is fixed at creation).
// The seam's NativeWindow is this record in disguise.
struct Toplevel {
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
    WindowPaint* paint = nullptr;  // made by the first paint list
};

// A rendering context; the seam's NativeContext in disguise.
struct Context {
    GLXContext context = nullptr;
    int configId = 0;
};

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
    WakePipe wake;
    bool lost = false;  // the server went away: no further X call
    // The server is XWayland: the compositor hands it the mouse only while
    // the pointer is over one of its windows (windows.cpp confines it).
    bool xwayland = false;
    // The major opcodes of the extensions in use, by name: learnt only when
    // OGLW_TRACE names the requests that failed.
    std::vector<std::pair<int, std::string>> tracedExtensions;
};

// Interned atoms used across the backend.
struct Atoms {
    Atom wmProtocols, wmDeleteWindow, wmState, wmChangeState;
    Atom netWmState, netWmStateAbove, netWmStateFullscreen, netWmStateHidden;
    Atom netActiveWindow, netWmName, netWorkarea, netCurrentDesktop;
    Atom netSupportingWmCheck, netWmPid, utf8String, motifWmHints;
};

// Windows of other parts of the layer (the dialog's drop-down list) get
// their events from the same loop through a handler.
using ForeignEventHandler = void (*)(const XEvent& event, void* user);

// A pointing device of XInput2's raw events. Absolute ones (tablets, a
// virtual machine's pointer) report positions in their raw valuators; their
// movement is the difference.
struct RawDevice {
    bool absolute = false;
    bool havePrevious = false;
    double previous[2] = {0, 0};
    double remainder[2] = {0, 0};  // sub-count motion carried to the next event
};

// The screen's window-capable RGBA framebuffer configs, and the contexts
// alive, so that terminate can drop what the core left behind.
struct GLState {
    GLXFBConfig* all = nullptr;
    int count = 0;
    // The configs a window can take, each described once: a server's list
    // does not change while the connection lasts.
    std::vector<std::pair<GLXFBConfig, GLConfig>> usable;
    std::vector<Context*> contexts;
};

// The display mode the program changed, and what puts it back however the
// program ends (mode_guard.cpp).
struct ModeState {
    bool changed = false;  // the primary output runs another mode than saved
    SavedMode saved;
};
struct ModeGuard {
    bool installed = false;  // atexit and signal handlers in place
    pid_t watchdog = -1;
    int socket = -1;  // the program's end of the pair shared with the watchdog
    volatile sig_atomic_t changed = 0;
    // Copies for the signal handler, which may not allocate.
    SavedMode saved;
    char displayName[256] = {};
    volatile sig_atomic_t endingSignal = 0;
    // What each ending signal did before the guard took it over: a
    // program's own handler is called in turn.
    struct sigaction before[NSIG] = {};
};

// The screen saver's and power-down's watch (screensaver.cpp).
struct SaverState {
    using Clock = std::chrono::steady_clock;
    bool inhibited = false;
    bool saverAnswered = false;  // asked during this idle stretch, answered "let it"
    bool powerAnswered = false;
    unsigned long lastIdle = 0;
    Clock::time_point nextQuery{};  // no question to the server before this
    Clock::time_point due{};        // when a timeout may next be near
    bool watching = false;          // whether there is a timeout to watch at all
};

// Everything the backend keeps, in one record.
struct State {
    Connection conn;
    Atoms atoms{};
    struct {
        int depth = 0;
        bool failed = false;
    } errorTrap;
    std::map<::Window, std::pair<ForeignEventHandler, void*>> foreignHandlers;
    std::vector<Toplevel*> windows;  // in creation order
    bool cursorHidden = false;
    Cursor blankCursor = 0;
    Toplevel* confinedTo = nullptr;       // the window holding our confining pointer grab
    std::map<int, RawDevice> rawDevices;  // by XInput2 source id
    GLState gl;
    ModeState mode;
    ModeGuard guard;
    SaverState saver;
};
// Never destroyed: the exit-time teardown and the ending signals' handlers
// still use it.
State& S();

inline Connection& Conn() {
    return S().conn;
}
inline const Atoms& A() {
    return S().atoms;
}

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

void SetForeignWindowHandler(::Window window, ForeignEventHandler handler, void* user);
void ClearForeignWindowHandler(::Window window);
bool DispatchForeignEvent(const XEvent& event);

// The window whose X window (top level or GL child) is `w`, or null.
Toplevel* FindToplevel(::Window w);
// The pointer button of the seam (0 left, 1 right, 2 middle) of an X button
// number; -1 for the wheel and the others.
int ButtonIndex(unsigned xbutton);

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
Toplevel* CreateWindow(const WindowDesc& desc);
void DestroyWindow(Toplevel* window);
void SetWindowTitle(Toplevel* window, const char* title);
void SetWindowClientRect(Toplevel* window, const RECT& client);
void ShowWindow(Toplevel* window, bool visible);
void MinimizeWindow(Toplevel* window);
void RestoreWindow(Toplevel* window);
void RaiseWindow(Toplevel* window, bool topmost);
void LowerWindow(Toplevel* window);
void FocusWindow(Toplevel* window);
void SetWindowEnabled(Toplevel* window, bool enabled);
void SetCursorVisible(bool visible);
// Under XWayland, grabs the pointer confined to the focused window drawn
// with OpenGL while the cursor is hidden, and lets go otherwise; called
// whenever one of those changes.
void UpdatePointerConfinement();
void DestroyAllWindows();
// Window events from the loop; false when `event` is not for one of ours.
bool HandleWindowEvent(const XEvent& event);

// -- events (events.cpp) -----------------------------------------------------
void PollEvents();
void WaitEvents();
void WakeEvents();
void PollRawInput();

// -- painting (paint.cpp) ----------------------------------------------------
// Draws `items` in order into `window`'s client area with Xlib and Xft, in
// `font`. An open ComboList item is shown in its own pop-up window below the
// combo box (the list may reach past the box); a list without such an item
// closes the pop-up. Called again on every change and on Expose.
void PaintWindow(Toplevel* window, const PaintFont& font, const PaintItem* items, int count);
// Drops what PaintWindow keeps for `window` (its pop-up, its Xft draw);
// called before the native window is destroyed.
void ForgetPaint(Toplevel* window);

// -- OpenGL (glx.cpp) --------------------------------------------------------
int GLConfigs(GLConfig* configs, int capacity);
bool SetWindowGLConfig(Toplevel* window, const GLConfig& config);
void ReleaseWindowGL(Toplevel* window);
Context* CreateContext(Toplevel* window, const GLConfig& config);
void DestroyContext(Context* context);
bool MakeCurrent(Toplevel* window, Context* context);
void SwapBuffers(Toplevel* window);
bool SwapControlSupported();
bool SetSwapInterval(Toplevel* window, int interval);
void* GLProcAddress(const char* name);
void ReleaseGL();

// -- screen saver (screensaver.cpp) ---------------------------------------
void InhibitScreenSaver(bool inhibit);
// Asks the core (when `mayAsk`) before the saver or power-down would start;
// returns how many milliseconds may pass before the next check (-1: none).
int CheckScreenSaver(bool mayAsk);
void ResetScreenSaverState();

// The table the core calls (x11_backend.cpp) is X11Backend(), in backend.h.

}  // namespace oglw::plat::x11

namespace oglw::plat {

// The seam's window and context are this backend's own records in disguise.
template <>
struct Disguise<x11::Toplevel*> : DisguisedAs<x11::Toplevel*, NativeWindow*> {};
template <>
struct Disguise<x11::Context*> : DisguisedAs<x11::Context*, NativeContext*> {};

}  // namespace oglw::plat
