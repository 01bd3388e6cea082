// The headless desktop's script API.
#include <cstdio>
#include <cstdlib>

#include "desktop.h"
#include "dialog_script.h"
#include "gl_state.h"
#include "headless.h"
#include "input_script.h"
#include "state.h"
#include "trace.h"
#include "window.h"

namespace oglw::headless {
namespace {

HeadlessWindow* Native(HWND window) {
    plat::WindowObject* w = plat::FindWindowObject(window);
    return w ? reinterpret_cast<HeadlessWindow*>(w->native) : nullptr;
}

}  // namespace

void Install() {
    if (!plat::InstallBackend(&HeadlessBackend())) {
        std::fprintf(stderr, "oglw headless: another backend is already in use\n");
        std::abort();
    }
    plat::Backend();  // starts it
}

void Reset() {
    Install();
    plat::ResetGL();
    plat::ResetWindowSystem();
    plat::ResetDesktop();
    plat::SetArbPixelFormatOffered(true);
    plat::ClearFaults();
    plat::SetCallLogging(false);
    plat::ClearCallLog();
    ResetScreen();
    ResetDialogScript();
    ResetInput();
}

void SetDesktopSize(int width, int height) {
    Desktop& d = Screen();
    d.mode.width = uint32_t(width);
    d.mode.height = uint32_t(height);
    for (const plat::DisplayMode& m : d.modes)
        if (m.width == d.mode.width && m.height == d.mode.height) return;
    d.modes.push_back(d.mode);
}

void SetDisplayModes(const std::vector<plat::DisplayMode>& modes) {
    Screen().modes = modes;
}
void SetWorkArea(const RECT& area) {
    Screen().workArea = area;
}

void SetFrameMetrics(int dlgFrameX, int dlgFrameY, int caption) {
    Desktop& d = Screen();
    d.dlgFrameX = dlgFrameX;
    d.dlgFrameY = dlgFrameY;
    d.caption = caption;
}

plat::DisplayMode DisplayedMode() {
    return Screen().mode;
}
bool CursorVisible() {
    return Screen().cursorVisible;
}

void SetGLSampleCounts(const std::vector<int>& counts) {
    Screen().sampleCounts = counts;
}
void SetArbPixelFormatAvailable(bool available) {
    plat::SetArbPixelFormatOffered(available);
}
void SetSwapControlAvailable(bool available) {
    Screen().swapControl = available;
}

void FailNthCall(const char* name, int nth) {
    plat::FailNthCall(name, nth);
}
void FailCallsFrom(const char* name, int nth) {
    plat::FailCallsFrom(name, nth);
}

void StartCallLog() {
    plat::ClearCallLog();
    plat::SetCallLogging(true);
}

std::vector<std::string> CallLog() {
    return plat::CallLog();
}

void QueueAction(std::function<void()> action) {
    ActionQueue& q = Actions();
    {
        std::lock_guard lock(q.mutex);
        q.actions.push_back(std::move(action));
    }
    q.arrived.notify_all();
}

void ClickClose(HWND window) {
    QueueAction([window] { plat::InputWindowCloseRequest(window); });
}

void Minimize(HWND window) {
    QueueAction([window] {
        if (HeadlessWindow* n = Native(window)) n->minimized = true;
        plat::InputWindowIconified(window, true);
        plat::InputWindowFocus(window, false);
    });
}

void Restore(HWND window) {
    QueueAction([window] {
        if (HeadlessWindow* n = Native(window)) n->minimized = false;
        plat::InputWindowIconified(window, false);
        plat::InputWindowFocus(window, true);
    });
}

void Focus(HWND window) {
    QueueAction([window] { plat::InputWindowFocus(window, true); });
}

void FocusOtherApplication() {
    QueueAction([] {
        if (HWND active = GetForegroundWindow()) plat::InputWindowFocus(active, false);
    });
}

void MovePointer(HWND window, int x, int y, bool inClient) {
    QueueAction([=] { plat::InputPointerMotion(window, x, y, inClient); });
}

void PointerButton(HWND window, int button, bool down, int x, int y) {
    QueueAction([=] { plat::InputPointerButton(window, button, down, x, y); });
}

void Expose(HWND window) {
    QueueAction([window] { plat::InputWindowExposed(window); });
}

void LoseDisplay() {
    QueueAction([] { plat::InputDisplayLost("the headless desktop closed"); });
}

bool TriggerScreenSaver(WPARAM command) {
    return plat::InputScreenSaverStarting(command);
}

NativeView NativeWindowState(HWND window) {
    NativeView v;
    HeadlessWindow* n = Native(window);
    if (!n) return v;
    v.exists = true;
    v.visible = n->visible;
    v.minimized = n->minimized;
    v.topmost = n->topmost;
    v.enabled = n->enabled;
    v.client = n->client;
    v.title = n->title;
    v.glConfigId = n->hasConfig ? n->config.id : 0;
    v.swaps = n->swaps;
    v.paints = n->paints;
    return v;
}

}  // namespace oglw::headless
