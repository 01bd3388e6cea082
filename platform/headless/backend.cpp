// The headless backend: a virtual desktop whose windows are records, whose
// events are the script's queued user actions, and whose GL is real Mesa
// rendering through EGL.
#include <algorithm>
#include <iterator>

#include "state.h"

namespace oglw::plat::headless {
namespace {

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
    for (Toplevel* w : d.windows) {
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

// Only a mode of the list, at its refresh or any when none is asked for.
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

Toplevel* CreateWindow(const WindowDesc& desc) {
    auto* w = new Toplevel;
    w->handle = desc.handle;
    w->client = desc.client;
    w->title = desc.title ? desc.title : "";
    w->topmost = desc.topmost;
    Screen().windows.push_back(w);
    return w;
}

void DestroyWindow(Toplevel* w) {
    auto& list = Screen().windows;
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
    EglDropSurface(*w);
    delete w;
}

void SetWindowTitle(Toplevel* w, const char* title) {
    w->title = title ? title : "";
}

void SetWindowClientRect(Toplevel* w, const RECT& client) {
    w->client = client;
    EglResize(*w);
}

void ShowWindow(Toplevel* w, bool visible) {
    w->visible = visible;
}
void MinimizeWindow(Toplevel* w) {
    w->minimized = true;
}
void RestoreWindow(Toplevel* w) {
    w->minimized = false;
}
void RaiseWindow(Toplevel* w, bool topmost) {
    w->topmost = topmost;
}
void LowerWindow(Toplevel* w) {
    w->topmost = false;
}
void FocusWindow(Toplevel*) {}  // the core already made it active; nothing else sees focus here
void SetWindowEnabled(Toplevel* w, bool enabled) {
    w->enabled = enabled;
}
void PaintWindow(Toplevel* w, const PaintFont&, const PaintItem* items, int count) {
    ++w->paints;
    for (int i = 0; i < count; ++i)
        if (items[i].kind == PaintItem::ComboList)
            Screen().lastOpenList.assign(items[i].items, items[i].items + items[i].itemCount);
}
void SetCursorVisible(bool visible) {
    Screen().cursorVisible = visible;
}

// Raw input queued so far, taken out of turn: the other actions stay queued.
void PollRawInput() {
    ActionQueue& q = Actions();
    std::deque<Action> due;
    {
        std::lock_guard lock(q.mutex);
        auto raw =
            std::stable_partition(q.actions.begin(), q.actions.end(), [](const Action& a) { return !a.rawInput; });
        std::move(raw, q.actions.end(), std::back_inserter(due));
        q.actions.erase(raw, q.actions.end());
    }
    for (Action& action : due) action.run();
}

// Runs the user actions queued so far, in order. The ones queued meanwhile
// wait for the next poll, except raw input: this poll takes that too, as a
// poll of a display connection takes what the connection holds.
void PollEvents() {
    ActionQueue& q = Actions();
    std::deque<Action> due;
    {
        std::lock_guard lock(q.mutex);
        due.swap(q.actions);
        q.woken = false;
    }
    for (Action& action : due) action.run();
    PollRawInput();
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

int GLConfigs(GLConfig* configs, int capacity) {
    return EglConfigs(configs, capacity);
}
bool SetWindowGLConfig(Toplevel* w, const GLConfig& config) {
    return EglAttachConfig(*w, config);
}
Context* CreateContext(Toplevel* w, const GLConfig&) {
    return EglCreateContext(*w);
}
void DestroyContext(Context* c) {
    EglDestroyContext(c);
}
bool MakeCurrent(Toplevel* w, Context* c) {
    return EglMakeCurrent(w, c);
}
void SwapBuffers(Toplevel* w) {
    EglSwap(*w);
}
bool SwapControlSupported() {
    return Screen().swapControl;
}
bool SetSwapInterval(Toplevel*, int interval) {
    if (!Screen().swapControl) return false;
    EglSwapInterval(interval);
    return true;
}
void* GLProcAddress(const char* name) {
    return EglProcAddress(name);
}

const BackendFunctions kTable = {
    .name = "headless",
    .init = Slot<Init>,
    .terminate = Slot<Terminate>,
    .release_at_exit = nullptr,  // terminate does it
    .screen_size = Slot<ScreenSize>,
    .work_area = Slot<WorkArea>,
    .display_modes = Slot<DisplayModes>,
    .current_mode = Slot<CurrentMode>,
    .set_mode = Slot<SetMode>,
    .frame_metrics = Slot<FrameMetrics>,
    .create_window = Slot<CreateWindow>,
    .destroy_window = Slot<DestroyWindow>,
    .set_window_title = Slot<SetWindowTitle>,
    .set_window_client_rect = Slot<SetWindowClientRect>,
    .show_window = Slot<ShowWindow>,
    .minimize_window = Slot<MinimizeWindow>,
    .restore_window = Slot<RestoreWindow>,
    .raise_window = Slot<RaiseWindow>,
    .lower_window = Slot<LowerWindow>,
    .focus_window = Slot<FocusWindow>,
    .set_window_enabled = Slot<SetWindowEnabled>,
    .paint_window = Slot<PaintWindow>,
    .set_cursor_visible = Slot<SetCursorVisible>,
    .poll_events = Slot<PollEvents>,
    .wait_events = Slot<WaitEvents>,
    .wake_events = Slot<WakeEvents>,
    .poll_raw_input = Slot<PollRawInput>,
    .gl_configs = Slot<GLConfigs>,
    .set_window_gl_config = Slot<SetWindowGLConfig>,
    .create_context = Slot<CreateContext>,
    .destroy_context = Slot<DestroyContext>,
    .make_current = Slot<MakeCurrent>,
    .swap_buffers = Slot<SwapBuffers>,
    .swap_control_supported = Slot<SwapControlSupported>,
    .set_swap_interval = Slot<SetSwapInterval>,
    .gl_proc_address = Slot<GLProcAddress>,
};

}  // namespace

Desktop& Screen() {
    static Desktop desktop;
    return desktop;
}

ActionQueue& Actions() {
    static ActionQueue queue;
    return queue;
}

void QueueUserAction(Action action) {
    ActionQueue& q = Actions();
    {
        std::lock_guard lock(q.mutex);
        q.actions.push_back(std::move(action));
    }
    q.arrived.notify_all();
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
    d.lastOpenList.clear();
    std::lock_guard lock(Actions().mutex);
    Actions().actions.clear();
    Actions().woken = false;
}

const BackendFunctions& Table() {
    return kTable;
}

}  // namespace oglw::plat::headless
