// The headless backend's state, shared by its files.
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

namespace oglw::headless {

struct HeadlessWindow {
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

struct HeadlessContext {
    EGLContext context = EGL_NO_CONTEXT;
};

struct Desktop {
    plat::DisplayMode mode{1024, 768, 32, 60};
    std::vector<plat::DisplayMode> modes;
    std::optional<RECT> workArea;
    int dlgFrameX = 3, dlgFrameY = 3, caption = 19;
    bool cursorVisible = true;
    std::vector<int> sampleCounts{0, 4};
    bool swapControl = false;
    std::vector<HeadlessWindow*> windows;
    HeadlessWindow* boundWindow = nullptr;
    HeadlessContext* boundContext = nullptr;
};
Desktop& Screen();
void ResetScreen();

// The queue of user actions, the one part touched from other threads.
struct ActionQueue {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<std::function<void()>> actions;
    bool woken = false;
};
ActionQueue& Actions();

// EGL on Mesa's surfaceless platform.
bool StartEgl();
void StopEgl();
int EglConfigs(plat::GLConfig* out, int capacity);
bool EglAttachConfig(HeadlessWindow& window, const plat::GLConfig& config);
void EglResize(HeadlessWindow& window);
void EglDropSurface(HeadlessWindow& window);
HeadlessContext* EglCreateContext(const HeadlessWindow& window);
void EglDestroyContext(HeadlessContext* context);
bool EglMakeCurrent(HeadlessWindow* window, HeadlessContext* context);
void EglSwap(HeadlessWindow& window);
void EglSwapInterval(int interval);
void* EglProcAddress(const char* name);

const plat::BackendFunctions& HeadlessBackend();

}  // namespace oglw::headless
