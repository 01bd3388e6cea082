// The headless desktop: a virtual screen whose windows are records, and the
// backend's lifetime. Its events are the script's queued user actions
// (events.cpp) and its GL is real Mesa rendering through EGL (egl.cpp).
#include <algorithm>

#include "state.h"

namespace oglw::plat::headless {

State& S() {
    static State state;
    return state;
}

void ResetState() {
    State& s = S();
    s.mode = DisplayMode{1024, 768, 32, 60};
    s.modes = {DisplayMode{800, 600, 32, 60}, DisplayMode{1024, 768, 32, 60}};
    s.workArea.reset();
    s.dlgFrameX = s.dlgFrameY = 3;
    s.caption = 19;
    s.cursorVisible = true;
    s.sampleCounts = {0, 4};
    s.swapControl = false;
    s.lastOpenList.clear();
    std::lock_guard lock(s.mutex);
    s.actions.clear();
    s.woken = false;
}

bool Init() {
    // Made now, so it outlives the exit-time Terminate that the core
    // registers right after this.
    S();
    StartEgl();  // a desktop without GL still has windows
    return true;
}

void Terminate() {
    State& s = S();
    for (Toplevel* w : s.windows) {
        DropSurface(*w);
        delete w;
    }
    s.windows.clear();
    StopEgl();
}

void ScreenSize(int* width, int* height) {
    *width = int(S().mode.width);
    *height = int(S().mode.height);
}

void WorkArea(RECT* area) {
    const State& s = S();
    *area = s.workArea ? *s.workArea : RECT{0, 0, LONG(s.mode.width), LONG(s.mode.height)};
}

int DisplayModes(DisplayMode* modes, int capacity) {
    const auto& all = S().modes;
    const int n = int(all.size());
    if (!modes) return n;
    std::copy_n(all.begin(), std::min(n, capacity), modes);
    return std::min(n, capacity);
}

bool CurrentMode(DisplayMode* mode) {
    *mode = S().mode;
    return true;
}

// Only a mode of the list, at its refresh or any when none is asked for.
bool SetMode(const DisplayMode& want) {
    for (const DisplayMode& m : S().modes)
        if (m.width == want.width && m.height == want.height &&
            (want.refreshHz == 0 || m.refreshHz == want.refreshHz)) {
            S().mode = m;
            return true;
        }
    return false;
}

void FrameMetrics(int* x, int* y, int* caption) {
    *x = S().dlgFrameX;
    *y = S().dlgFrameY;
    *caption = S().caption;
}

Toplevel* CreateWindow(const WindowDesc& desc) {
    auto* w = new Toplevel;
    w->handle = desc.handle;
    w->client = desc.client;
    w->title = desc.title ? desc.title : "";
    w->topmost = desc.topmost;
    S().windows.push_back(w);
    return w;
}

void DestroyWindow(Toplevel* w) {
    auto& list = S().windows;
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
    DropSurface(*w);
    delete w;
}

void SetWindowTitle(Toplevel* w, const char* title) {
    w->title = title ? title : "";
}

void SetWindowClientRect(Toplevel* w, const RECT& client) {
    w->client = client;
    ResizeSurface(*w);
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
void SetWindowEnabled(Toplevel* w, bool enabled) {
    w->enabled = enabled;
}
void PaintWindow(Toplevel* w, const PaintFont&, const PaintItem* items, int count) {
    ++w->paints;
    for (int i = 0; i < count; ++i)
        if (items[i].kind == PaintItem::ComboList)
            S().lastOpenList.assign(items[i].items, items[i].items + items[i].itemCount);
}
void SetCursorVisible(bool visible) {
    S().cursorVisible = visible;
}

}  // namespace oglw::plat::headless
