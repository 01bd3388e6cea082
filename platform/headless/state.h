// Internal to the headless backend: the native window and context records,
// the backend's one record of state, and the entry points each file of the
// backend provides to the table in headless_backend.cpp. The script API
// (script.cpp, dialog_script.cpp, input_script.cpp) sets up the desktop and
// reads what it shows through the same record.
#pragma once

#include <EGL/egl.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend.h"
#include "shared/slots.h"

namespace oglw::plat::headless {

// One top-level window: a record of what the program asked for, and a
// pbuffer the size of its client area once it has a GL config. The seam's
// NativeWindow is this record in disguise.
struct Toplevel {
    HWND handle = nullptr;
    RECT client{};
    std::string title;
    bool visible = false, minimized = false, topmost = false, enabled = true;
    bool hasConfig = false;
    plat::GLConfig config{};
    EGLConfig eglConfig = nullptr;
    EGLSurface surface = EGL_NO_SURFACE;
    int swaps = 0;
    int paints = 0;
};

struct Context {
    EGLContext context = EGL_NO_CONTEXT;
};

// One queued user action. Raw device input waits in the queue as a display
// server holds it until the program takes it: with the other events
// (poll_events), or on its own, out of turn (poll_raw_input).
struct Action {
    std::function<void()> run;
    bool rawInput = false;
};

// The backend's whole state.
struct State {
    // The virtual screen: its mode and modes, work area, frame sizes, cursor,
    // the GL configurations offered, the windows and the context bound now.
    plat::DisplayMode mode{1024, 768, 32, 60};
    std::vector<plat::DisplayMode> modes;
    std::optional<RECT> workArea;
    int dlgFrameX = 3, dlgFrameY = 3, caption = 19;
    bool cursorVisible = true;
    std::vector<int> sampleCounts{0, 4};
    bool swapControl = false;
    std::vector<Toplevel*> windows;
    // The rows of the last drop-down list drawn open, in their order.
    std::vector<std::string> lastOpenList;
    Toplevel* boundWindow = nullptr;
    Context* boundContext = nullptr;

    // EGL on Mesa's surfaceless platform, started on first use.
    EGLDisplay display = EGL_NO_DISPLAY;
    bool eglStarted = false;
    std::vector<std::pair<EGLConfig, plat::GLConfig>> eglConfigs;

    // The queue of user actions, the one part touched from other threads.
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<Action> actions;
    bool woken = false;
};
State& S();
// The desktop a test starts from: the default mode, modes, frames and
// cursor, and no queued action.
void ResetState();

// -- desktop.cpp: the lifetime, the virtual screen and its windows ----------
bool Init();
void Terminate();
void ScreenSize(int* width, int* height);
void WorkArea(RECT* area);
int DisplayModes(DisplayMode* modes, int capacity);
bool CurrentMode(DisplayMode* mode);
bool SetMode(const DisplayMode& mode);
void FrameMetrics(int* dlgFrameX, int* dlgFrameY, int* caption);
Toplevel* CreateWindow(const WindowDesc& desc);
void DestroyWindow(Toplevel* window);
void SetWindowTitle(Toplevel* window, const char* title);
void SetWindowClientRect(Toplevel* window, const RECT& client);
void ShowWindow(Toplevel* window, bool visible);
void MinimizeWindow(Toplevel* window);
void RestoreWindow(Toplevel* window);
void RaiseWindow(Toplevel* window, bool topmost);
void LowerWindow(Toplevel* window);
void SetWindowEnabled(Toplevel* window, bool enabled);
void PaintWindow(Toplevel* window, const PaintFont& font, const PaintItem* items, int count);
void SetCursorVisible(bool visible);

// -- events.cpp: the script's queued user actions as the desktop's events ---
void PollEvents();
void WaitEvents();
void WakeEvents();
void PollRawInput();
// Queues one user action (from any thread) and wakes a waiting program.
void QueueUserAction(Action action);

// -- egl.cpp: real rendering, a pbuffer per window ---------------------------
bool StartEgl();  // false when EGL is not there; the desktop still has windows
void StopEgl();
int GLConfigs(GLConfig* configs, int capacity);
bool SetWindowGLConfig(Toplevel* window, const GLConfig& config);
Context* CreateContext(Toplevel* window, const GLConfig& config);
void DestroyContext(Context* context);
bool MakeCurrent(Toplevel* window, Context* context);
void SwapBuffers(Toplevel* window);
bool SwapControlSupported();
bool SetSwapInterval(Toplevel* window, int interval);
void* GLProcAddress(const char* name);
// A window's pbuffer follows its client size; it goes with the window.
void ResizeSurface(Toplevel& window);
void DropSurface(Toplevel& window);

}  // namespace oglw::plat::headless

namespace oglw::plat {

// The seam's window and context are this backend's own records in disguise.
template <>
struct Disguise<headless::Toplevel*> : DisguisedAs<headless::Toplevel*, NativeWindow*> {};
template <>
struct Disguise<headless::Context*> : DisguisedAs<headless::Context*, NativeContext*> {};

}  // namespace oglw::plat
