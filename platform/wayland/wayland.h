// Internal to the Wayland backend: the connection and its globals, the
// native window record, the backend's one record of state and the entry
// points each file of the backend provides to the table in
// wayland_backend.cpp. Nothing outside platform/wayland/ includes this
// header.
#pragma once

#include <EGL/egl.h>
#include <cairo.h>
#include <wayland-client.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "keymap.h"

#include "backend.h"
#include "shared/slots.h"
#include "shared/wake_pipe.h"

struct xdg_wm_base;
struct xdg_surface;
struct xdg_toplevel;
struct wp_viewporter;
struct wp_viewport;
struct zxdg_decoration_manager_v1;
struct zxdg_toplevel_decoration_v1;
struct zwp_relative_pointer_manager_v1;
struct zwp_pointer_constraints_v1;
struct zwp_confined_pointer_v1;
struct zwp_idle_inhibit_manager_v1;
struct zwp_idle_inhibitor_v1;
struct xdg_activation_v1;
struct xdg_activation_token_v1;
struct zwp_relative_pointer_v1;
struct wl_cursor_theme;
struct wl_egl_window;

// The seam's NativeWindow and NativeContext are each backend's own types in
// disguise; here they are Toplevel and Context, converted at the table
// (wayland_backend.cpp), so that no two backends define one type twice.
namespace oglw::plat::wayland {

struct Toplevel;
struct WindowPaint;  // paint.cpp: the drawn paint list and the combo's pop-up
struct WindowFrame;  // frame.cpp: the frame we draw when the compositor draws none

// What a surface of ours is, from its user data.
struct SurfaceRole {
    enum Kind { Window, Popup, Frame } kind = Window;
    Toplevel* window = nullptr;
};

// One Win32 top-level window: a wl_surface whose whole extent is the client
// area, given the xdg toplevel role while it is shown.
struct Toplevel {
    HWND handle = nullptr;
    wl_surface* surface = nullptr;
    SurfaceRole role;
    wp_viewport* viewport = nullptr;  // scales the buffer of a full-screen window
    xdg_surface* xdgSurface = nullptr;
    xdg_toplevel* toplevel = nullptr;
    zxdg_toplevel_decoration_v1* decoration = nullptr;
    zwp_idle_inhibitor_v1* idleInhibitor = nullptr;
    bool idleAsked = false;  // the program was asked about the screen saver since it came to the front

    std::string title;  // ANSI, as the core gives it
    RECT client{};      // as the core last told it, screen coordinates
    DWORD style = 0;
    bool popup = false;       // WS_POPUP without a caption: no frame, full screen when it covers the screen
    bool fixedSize = false;   // no WS_THICKFRAME
    bool shown = false;       // what show_window asked for
    bool configured = false;  // the role's first configure was acknowledged
    bool activated = false;   // the compositor's activated state, last configure
    bool focused = false;     // what the core was last told
    bool minimized = false;   // minimised by the program and not since restored or activated
    bool enabled = true;
    bool fullscreen = false;   // asked of the compositor
    bool serverFrame = false;  // the compositor draws the frame
    int configuredWidth = 0;   // size of the last configure, 0 when the client chooses
    int configuredHeight = 0;
    int bufferWidth = 1, bufferHeight = 1;    // the client size the buffers have (the last one not empty)
    int surfaceWidth = 1, surfaceHeight = 1;  // the surface's size on the screen (the viewport's destination)

    // OpenGL: an EGL window surface over a wl_egl_window, once a config is set.
    wl_egl_window* eglWindow = nullptr;
    EGLSurface eglSurface = EGL_NO_SURFACE;
    int glConfigId = 0;
    bool glAlpha = false;  // the config has alpha, which the compositor would blend with
    int swapInterval = 1;
    wl_callback* frameCallback = nullptr;  // the compositor's go-ahead for the next frame
    std::chrono::steady_clock::time_point pacedDue{};  // when the last frame of a paced mode was due

    WindowPaint* paint = nullptr;
    WindowFrame* frame = nullptr;
};

// A rendering context.
struct Context;

// One output: its current mode in pixels.
struct Output {
    wl_output* output = nullptr;
    uint32_t name = 0;
    int width = 0, height = 0;
    int refreshMilliHz = 0;
    int scale = 1;
};

// The connection and the globals the backend binds.
struct Connection {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    wl_subcompositor* subcompositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* wmBase = nullptr;
    wp_viewporter* viewporter = nullptr;
    zxdg_decoration_manager_v1* decorationManager = nullptr;
    zwp_relative_pointer_manager_v1* relativePointerManager = nullptr;
    zwp_pointer_constraints_v1* pointerConstraints = nullptr;
    zwp_idle_inhibit_manager_v1* idleInhibitManager = nullptr;
    xdg_activation_v1* activation = nullptr;
    wl_seat* seat = nullptr;
    uint32_t seatName = 0;
    std::vector<Output> outputs;
    // Seat devices deliver their events here, so that raw input can be
    // handled on its own between frames; frame callbacks wait on theirs.
    wl_event_queue* inputQueue = nullptr;
    wl_event_queue* frameQueue = nullptr;
    wl_event_queue* readQueue = nullptr;  // never holds events: reading is prepared on it
    WakePipe wake;
    bool lost = false;  // the compositor went away: no further request
};

// EGL on the compositor's display, and the contexts alive, so that
// terminate can drop what the core left behind (egl.cpp).
struct EglState {
    EGLDisplay display = EGL_NO_DISPLAY;
    bool started = false;
    std::vector<std::pair<EGLConfig, GLConfig>> configs;
    Toplevel* currentWindow = nullptr;
    Context* currentContext = nullptr;
    std::vector<Context*> contexts;
};

// The display mode a program set, which the backend emulates (desktop.cpp).
struct Emulation {
    bool active = false;
    DisplayMode mode;
};

// What a toplevel's configure said, applied at the xdg_surface's configure;
// and an activation token asked for a window (windows.cpp).
struct PendingConfigure {
    int width = 0, height = 0;
    bool activated = false;
    bool fullscreen = false;
};
struct ActivationRequest {
    xdg_activation_token_v1* token = nullptr;
    Toplevel* window = nullptr;
};

// The seat: its devices, the pointer's and the keyboard's state, key repeat
// and the cursor (input.cpp).
struct Seat {
    using Clock = std::chrono::steady_clock;

    wl_pointer* pointer = nullptr;
    wl_keyboard* keyboard = nullptr;
    zwp_relative_pointer_v1* relative = nullptr;
    zwp_confined_pointer_v1* confined = nullptr;  // the pointer held inside `confinedTo`
    Toplevel* confinedTo = nullptr;
    uint32_t version = 0;

    // The pointer: the surface it is over and where, in surface coordinates.
    wl_surface* pointerSurface = nullptr;
    double pointerX = 0, pointerY = 0;
    uint32_t enterSerial = 0;
    double remainder[2] = {0, 0};  // sub-count motion carried to the next event
    double wheelRemainder = 0;
    bool discreteThisFrame = false;

    Keymap keymap;
    Toplevel* keyboardWindow = nullptr;
    std::vector<int> heldDik;  // DirectInput codes reported down
    bool altToWindow = false;  // VK_MENU reported down to the keyboard's window

    // Key repeat of window keys, as the compositor's settings give it.
    int repeatRate = 25, repeatDelayMs = 600;
    xkb_keycode_t repeatKey = 0;
    Clock::time_point nextRepeat{};

    uint32_t lastSerial = 0;

    bool cursorHidden = false;
    wl_cursor_theme* cursorTheme = nullptr;
    wl_surface* cursorSurface = nullptr;

    bool direct = false;
    std::vector<std::function<void()>> deferred;
};

// Everything the backend keeps, in one record.
struct State {
    Connection conn;
    Emulation emulation;
    std::vector<Toplevel*> windows;  // in creation order
    std::vector<std::pair<Toplevel*, PendingConfigure>> pendingConfigures;
    std::vector<ActivationRequest> activations;
    Seat seat;
    EglState egl;
    // The cairo faces fontconfig gave for a face, size and weight (shm.cpp):
    // the same few are asked for again and again.
    std::map<std::string, cairo_font_face_t*> fontFaces;
};
// Never destroyed: the exit-time teardown still uses it.
State& S();

inline Connection& Conn() {
    return S().conn;
}

// Whether the connection is up and usable.
bool Connected();
// The connection failed: the program is told and ends.
[[noreturn]] void Lost();
// Reads what the compositor sent into the queues, waiting up to `timeoutMs`
// (-1: no limit; 0: not at all) for something to arrive, or for
// WakeEvents. False when the connection failed.
bool ReadEvents(int timeoutMs);
// The display's flush; a failure other than a full buffer is the end.
void Flush();

// The output windows are measured against: the first one announced.
const Output* PrimaryOutput();

SurfaceRole* RoleOf(wl_surface* surface);

// -- lifetime (connection.cpp) ------------------------------------------
bool Init();
void Terminate();
void ReleaseAtExit();

// -- desktop (desktop.cpp) ------------------------------------------------
// Display modes are emulated: a full-screen window is scaled to the output
// by the compositor, so the program's mode change succeeds and the user's
// desktop keeps its own.
void ScreenSize(int* width, int* height);
void WorkArea(RECT* area);
void FrameMetrics(int* dlgFrameX, int* dlgFrameY, int* caption);
int DisplayModes(DisplayMode* modes, int capacity);
bool CurrentMode(DisplayMode* mode);
bool SetMode(const DisplayMode& mode);
void ForgetEmulatedMode();
// The rate the program's mode runs at where the output runs faster (its
// swaps are paced to it); 0 when the output's own rate is the mode's.
uint32_t PacedRefreshHz();

// -- windows (windows.cpp) -------------------------------------------------
Toplevel* CreateWindow(const WindowDesc& desc);
void DestroyWindow(Toplevel* window);
void SetWindowTitle(Toplevel* window, const char* title);
void SetWindowClientRect(Toplevel* window, const RECT& client);
void ShowWindow(Toplevel* window, bool visible);
void MinimizeWindow(Toplevel* window);
void RestoreWindow(Toplevel* window);
void FocusWindow(Toplevel* window);
void SetWindowEnabled(Toplevel* window, bool enabled);
void DestroyAllWindows();
void ForEachWindow(const std::function<void(Toplevel*)>& fn);
// The emulated screen changed size: full-screen states follow.
void ScreenChanged();
// Whether `window` still exists (procedures run from an event may destroy it).
bool WindowAlive(const Toplevel* window);
// Surface-local coordinates to client coordinates (a full-screen window's
// buffer is scaled to the output).
void SurfaceToClient(const Toplevel* window, double sx, double sy, int* x, int* y);

// -- input (input.cpp) ------------------------------------------------------
void BindSeat(wl_registry* registry, uint32_t name, uint32_t version);
void ReleaseSeat();
void SetCursorVisible(bool visible);
// Confines the pointer to the window drawn with OpenGL that is in front
// while the cursor is hidden, and lets it go otherwise; called whenever one
// of those changes.
void UpdatePointerConfinement();
// The window, or one surface, is going: the seat forgets it as a focus.
void ForgetWindowInput(Toplevel* window);
void ForgetSurfaceInput(wl_surface* surface);
// Runs the window events the seat saw while raw input alone was handled.
void RunDeferredWindowInput();
bool DeferredWindowInputPending();
// While set, seat events reach the windows at once; otherwise they wait
// for RunDeferredWindowInput (raw input is handled between frames).
void SetWindowInputDirect(bool direct);
// Milliseconds until a held key repeats, -1 for none; RepeatKeys delivers what is due.
int NextKeyRepeatMs();
void RepeatKeys();
// The serial of the user's latest input, for requests that need one.
uint32_t LastInputSerial();

// -- events (events.cpp) ------------------------------------------------------
void PollEvents();
void WaitEvents();
void WakeEvents();
void PollRawInput();
// Dispatches the input events already read, window input deferred as
// between frames. Due before a surface such an event may name is destroyed:
// libwayland loses a surface destroyed under a queued event that names it
// (dispatching the event clears the name without releasing the surface).
void DispatchQueuedInput();

// -- OpenGL (egl.cpp) -----------------------------------------------------------
int GLConfigs(GLConfig* configs, int capacity);
bool SetWindowGLConfig(Toplevel* window, const GLConfig& config);
void ResizeWindowGL(Toplevel* window);
void ReleaseWindowGL(Toplevel* window);
Context* CreateContext(Toplevel* window, const GLConfig& config);
void DestroyContext(Context* context);
bool MakeCurrent(Toplevel* window, Context* context);
void SwapBuffers(Toplevel* window);
bool SwapControlSupported();
bool SetSwapInterval(Toplevel* window, int interval);
void* GLProcAddress(const char* name);
void ReleaseGL();

// -- painting (paint.cpp) ---------------------------------------------------------
void PaintWindow(Toplevel* window, const PaintFont& font, const PaintItem* items, int count);
// Shows the last paint again (after a configure).
void PresentPaint(Toplevel* window);
void ForgetPaint(Toplevel* window);
// Owner client coordinates of a point on the open combo list's popup.
bool PopupToClient(Toplevel* owner, double sx, double sy, int* x, int* y);

// -- the frame (frame.cpp) ------------------------------------------------------
// Asks the compositor for its frame, or draws ours where it has none.
void StartFrame(Toplevel* window);
void StopFrame(Toplevel* window);
// The client area's offset inside the window geometry (our frame's size).
void FrameOffset(const Toplevel* window, int* x, int* y);
void FrameConfigured(Toplevel* window);
// Pointer input over our frame.
void FramePointerMotion(Toplevel* window, double x, double y);
void FramePointerButton(Toplevel* window, int button, bool down, double x, double y, uint32_t serial);
void FramePointerLeave(Toplevel* window);

// -- the screen saver (idle.cpp) -------------------------------------------------
// The window became the foreground or stopped being it.
void UpdateIdleInhibit(Toplevel* window);

}  // namespace oglw::plat::wayland

namespace oglw::plat {

// The seam's window and context are this backend's own records in disguise.
template <>
struct Disguise<wayland::Toplevel*> : DisguisedAs<wayland::Toplevel*, NativeWindow*> {};
template <>
struct Disguise<wayland::Context*> : DisguisedAs<wayland::Context*, NativeContext*> {};

}  // namespace oglw::plat
