// The headless backend's state, shared by its files and by the script API,
// which sets up the desktop and reads what it shows.
#pragma once

#include <EGL/egl.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "backend.h"
#include "shared/slots.h"

namespace oglw::plat::headless {

// One top-level window: a record of what the program asked for, and a
// pbuffer the size of its client area once it has a GL config.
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

// The virtual screen: its mode and modes, work area, frame sizes, cursor,
// the GL configurations offered, the windows and the context bound now.
struct Desktop {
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
};
Desktop& Screen();
void ResetScreen();

// One queued user action. Raw device input waits in the queue as a display
// server holds it until the program takes it: with the other events
// (poll_events), or on its own, out of turn (poll_raw_input).
struct Action {
    std::function<void()> run;
    bool rawInput = false;
};

// The queue of user actions, the one part touched from other threads.
struct ActionQueue {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<Action> actions;
    bool woken = false;
};
ActionQueue& Actions();
void QueueUserAction(Action action);

// EGL on Mesa's surfaceless platform.
bool StartEgl();
void StopEgl();
int EglConfigs(plat::GLConfig* out, int capacity);
bool EglAttachConfig(Toplevel& window, const plat::GLConfig& config);
void EglResize(Toplevel& window);
void EglDropSurface(Toplevel& window);
Context* EglCreateContext(const Toplevel& window);
void EglDestroyContext(Context* context);
bool EglMakeCurrent(Toplevel* window, Context* context);
void EglSwap(Toplevel& window);
void EglSwapInterval(int interval);
void* EglProcAddress(const char* name);

// The backend's table. The desktop a program gets is HeadlessBackend(): this
// table with the script API's user (headless/script.cpp).
const BackendFunctions& Table();

}  // namespace oglw::plat::headless

namespace oglw::plat {

// The seam's window and context are this backend's own records in disguise.
template <>
struct Disguise<headless::Toplevel*> : DisguisedAs<headless::Toplevel*, NativeWindow*> {};
template <>
struct Disguise<headless::Context*> : DisguisedAs<headless::Context*, NativeContext*> {};

}  // namespace oglw::plat
