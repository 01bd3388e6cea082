// The headless backend: a virtual desktop whose windows are records, whose
// events are the script's queued user actions, and whose GL is real Mesa
// rendering through EGL.
#include <algorithm>

#include "state.h"

namespace oglw::headless {
namespace {

using plat::DisplayMode;
using plat::GLConfig;
using plat::NativeContext;
using plat::NativeWindow;

HeadlessWindow* W(NativeWindow* w) {
    return reinterpret_cast<HeadlessWindow*>(w);
}
HeadlessContext* C(NativeContext* c) {
    return reinterpret_cast<HeadlessContext*>(c);
}

bool Init() {
    // Made now, so they outlive the exit-time Terminate that the core
    // registers right after this.
    Screen();
    Actions();
    StartEgl();  // a desktop without GL still has windows
    return true;
}

void Terminate() {
    Desktop& d = Screen();
    for (HeadlessWindow* w : d.windows) {
        EglDropSurface(*w);
        delete w;
    }
    d.windows.clear();
    StopEgl();
}

void ScreenSize(int* width, int* height) {
    *width = int(Screen().mode.width);
    *height = int(Screen().mode.height);
}

void WorkArea(RECT* area) {
    const Desktop& d = Screen();
    *area = d.workArea ? *d.workArea : RECT{0, 0, LONG(d.mode.width), LONG(d.mode.height)};
}

int DisplayModes(DisplayMode* modes, int capacity) {
    const auto& all = Screen().modes;
    const int n = int(all.size());
    if (!modes) return n;
    std::copy_n(all.begin(), std::min(n, capacity), modes);
    return std::min(n, capacity);
}

bool CurrentMode(DisplayMode* mode) {
    *mode = Screen().mode;
    return true;
}

bool SetMode(const DisplayMode& want) {
    for (const DisplayMode& m : Screen().modes)
        if (m.width == want.width && m.height == want.height &&
            (want.refreshHz == 0 || m.refreshHz == want.refreshHz)) {
            Screen().mode = m;
            return true;
        }
    return false;
}

void FrameMetrics(int* x, int* y, int* caption) {
    *x = Screen().dlgFrameX;
    *y = Screen().dlgFrameY;
    *caption = Screen().caption;
}

NativeWindow* CreateWindow(const plat::WindowDesc& desc) {
    auto* w = new HeadlessWindow;
    w->handle = desc.handle;
    w->client = desc.client;
    w->title = desc.title ? desc.title : "";
    w->topmost = desc.topmost;
    Screen().windows.push_back(w);
    return reinterpret_cast<NativeWindow*>(w);
}

void DestroyWindow(NativeWindow* native) {
    HeadlessWindow* w = W(native);
    auto& list = Screen().windows;
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
    EglDropSurface(*w);
    delete w;
}

void SetTitle(NativeWindow* w, const char* title) {
    W(w)->title = title ? title : "";
}

void SetClientRect(NativeWindow* native, const RECT& client) {
    W(native)->client = client;
    EglResize(*W(native));
}

void Show(NativeWindow* w, bool visible) {
    W(w)->visible = visible;
}
void MinimizeWindow(NativeWindow* w) {
    W(w)->minimized = true;
}
void RestoreWindow(NativeWindow* w) {
    W(w)->minimized = false;
}
void Raise(NativeWindow* w, bool topmost) {
    W(w)->topmost = topmost;
}
void Lower(NativeWindow* w) {
    W(w)->topmost = false;
}
void FocusWindow(NativeWindow*) {}  // the core already made it active; nothing else sees focus here
void SetEnabled(NativeWindow* w, bool enabled) {
    W(w)->enabled = enabled;
}
void Paint(NativeWindow* w, const plat::PaintFont&, const plat::PaintItem*, int) {
    ++W(w)->paints;
}
void SetCursorVisible(bool visible) {
    Screen().cursorVisible = visible;
}

void PollEvents() {
    ActionQueue& q = Actions();
    std::deque<std::function<void()>> due;
    {
        std::lock_guard lock(q.mutex);
        due.swap(q.actions);
        q.woken = false;
    }
    for (auto& action : due) action();
}

void WaitEvents() {
    ActionQueue& q = Actions();
    std::unique_lock lock(q.mutex);
    q.arrived.wait(lock, [&] { return !q.actions.empty() || q.woken; });
    q.woken = false;
}

void WakeEvents() {
    ActionQueue& q = Actions();
    {
        std::lock_guard lock(q.mutex);
        q.woken = true;
    }
    q.arrived.notify_all();
}

// Raw input reaches DirectInput straight from the input script.
void PollRawInput() {}

int GLConfigs(GLConfig* configs, int capacity) {
    return EglConfigs(configs, capacity);
}
bool SetGLConfig(NativeWindow* w, const GLConfig& config) {
    return EglAttachConfig(*W(w), config);
}
NativeContext* CreateContext(NativeWindow* w, const GLConfig&) {
    return reinterpret_cast<NativeContext*>(EglCreateContext(*W(w)));
}
void DestroyContext(NativeContext* c) {
    EglDestroyContext(C(c));
}
bool MakeCurrent(NativeWindow* w, NativeContext* c) {
    return EglMakeCurrent(W(w), C(c));
}
void SwapBuffers(NativeWindow* w) {
    EglSwap(*W(w));
}
bool SwapControlSupported() {
    return Screen().swapControl;
}
bool SetSwapInterval(NativeWindow*, int interval) {
    if (!Screen().swapControl) return false;
    EglSwapInterval(interval);
    return true;
}
void* ProcAddress(const char* name) {
    return EglProcAddress(name);
}

}  // namespace

Desktop& Screen() {
    static Desktop desktop;
    return desktop;
}

ActionQueue& Actions() {
    static ActionQueue queue;
    return queue;
}

void ResetScreen() {
    Desktop& d = Screen();
    d.mode = DisplayMode{1024, 768, 32, 60};
    d.modes = {DisplayMode{800, 600, 32, 60}, DisplayMode{1024, 768, 32, 60}};
    d.workArea.reset();
    d.dlgFrameX = d.dlgFrameY = 3;
    d.caption = 19;
    d.cursorVisible = true;
    d.sampleCounts = {0, 4};
    d.swapControl = false;
    std::lock_guard lock(Actions().mutex);
    Actions().actions.clear();
    Actions().woken = false;
}

const plat::BackendFunctions& HeadlessBackend() {
    static const plat::BackendFunctions table = [] {
        plat::BackendFunctions b{};
        b.name = "headless";
        b.init = Init;
        b.terminate = Terminate;
        b.screen_size = ScreenSize;
        b.work_area = WorkArea;
        b.display_modes = DisplayModes;
        b.current_mode = CurrentMode;
        b.set_mode = SetMode;
        b.frame_metrics = FrameMetrics;
        b.create_window = CreateWindow;
        b.destroy_window = DestroyWindow;
        b.set_window_title = SetTitle;
        b.set_window_client_rect = SetClientRect;
        b.show_window = Show;
        b.minimize_window = MinimizeWindow;
        b.restore_window = RestoreWindow;
        b.raise_window = Raise;
        b.lower_window = Lower;
        b.focus_window = FocusWindow;
        b.set_window_enabled = SetEnabled;
        b.paint_window = Paint;
        b.set_cursor_visible = SetCursorVisible;
        b.poll_events = PollEvents;
        b.wait_events = WaitEvents;
        b.wake_events = WakeEvents;
        b.poll_raw_input = PollRawInput;
        b.gl_configs = GLConfigs;
        b.set_window_gl_config = SetGLConfig;
        b.create_context = CreateContext;
        b.destroy_context = DestroyContext;
        b.make_current = MakeCurrent;
        b.swap_buffers = SwapBuffers;
        b.swap_control_supported = SwapControlSupported;
        b.set_swap_interval = SetSwapInterval;
        b.gl_proc_address = ProcAddress;
        return b;
    }();
    return table;
}

}  // namespace oglw::headless

namespace oglw::plat {

const BackendFunctions& HeadlessBackend() {
    return headless::HeadlessBackend();
}

}  // namespace oglw::plat
