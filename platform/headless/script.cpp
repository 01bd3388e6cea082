// The headless desktop's script API: the desktop a test sets up, its user's
// actions on windows, faults and the call log. It reaches the core through
// the test-control header alone, and the headless backend through its state.
#include <cstdlib>

#include <oglw/headless/dialog_script.h>
#include <oglw/headless/headless.h>
#include <oglw/headless/input_script.h>
#include "shared/report.h"
#include "state.h"
#include "test_control.h"

namespace oglw::headless {
namespace {

using plat::headless::QueueUserAction;
using plat::headless::S;
using plat::headless::Toplevel;
namespace testctl = plat::testctl;

// The headless backend's record of `window`, or null.
Toplevel* Native(HWND window) {
    const auto facts = testctl::DescribeWindow(window);
    return facts ? plat::Disguise<Toplevel*>::Own(facts->native) : nullptr;
}

}  // namespace

void Install() {
    if (!plat::InstallBackend(&plat::HeadlessBackend())) {
        plat::Report("the headless desktop cannot be installed: another backend is already in use");
        std::abort();
    }
    plat::Backend();  // starts it
}

void Reset() {
    Install();
    testctl::ResetGL();
    testctl::ResetWindows();
    testctl::ResetHandles();
    testctl::ResetDesktop();
    testctl::SetArbPixelFormatOffered(true);
    testctl::ClearFaults();
    testctl::SetCallLogging(false);
    testctl::ClearCallLog();
    plat::headless::ResetState();
    ResetDialogScript();
    ResetInput();
}

void SetDesktopSize(int width, int height) {
    plat::headless::State& d = S();
    d.mode.width = uint32_t(width);
    d.mode.height = uint32_t(height);
    for (const plat::DisplayMode& m : d.modes)
        if (m.width == d.mode.width && m.height == d.mode.height) return;
    d.modes.push_back(d.mode);
}

void SetDisplayModes(const std::vector<plat::DisplayMode>& modes) {
    S().modes = modes;
}
void SetWorkArea(const RECT& area) {
    S().workArea = area;
}

void SetFrameMetrics(int dlgFrameX, int dlgFrameY, int caption) {
    plat::headless::State& d = S();
    d.dlgFrameX = dlgFrameX;
    d.dlgFrameY = dlgFrameY;
    d.caption = caption;
}

plat::DisplayMode DisplayedMode() {
    return S().mode;
}
bool CursorVisible() {
    return S().cursorVisible;
}

void SetGLSampleCounts(const std::vector<int>& counts) {
    S().sampleCounts = counts;
}
void SetArbPixelFormatAvailable(bool available) {
    testctl::SetArbPixelFormatOffered(available);
}
void SetSwapControlAvailable(bool available) {
    S().swapControl = available;
}

void FailNthCall(const char* name, int nth) {
    testctl::FailNthCall(name, nth);
}
void FailCallsFrom(const char* name, int nth) {
    testctl::FailCallsFrom(name, nth);
}
void ClearFaults() {
    testctl::ClearFaults();
}

void StartCallLog() {
    testctl::ClearCallLog();
    testctl::SetCallLogging(true);
}

void StopCallLog() {
    testctl::SetCallLogging(false);
}

std::vector<std::string> CallLog() {
    return testctl::CallLog();
}

ObjectCounts LiveObjects() {
    return testctl::LiveObjects();
}

void QueueAction(std::function<void()> action) {
    QueueUserAction({std::move(action)});
}

void ClickClose(HWND window) {
    QueueAction([window] { plat::InputWindowCloseRequest(window); });
}

void Minimize(HWND window) {
    QueueAction([window] {
        if (Toplevel* n = Native(window)) n->minimized = true;
        plat::InputWindowIconified(window, true);
        plat::InputWindowFocus(window, false);
    });
}

void Restore(HWND window) {
    QueueAction([window] {
        if (Toplevel* n = Native(window)) n->minimized = false;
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

void WindowKey(HWND window, int virtualKey, bool down) {
    QueueAction([=] { plat::InputKey(window, virtualKey, down, false); });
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

std::vector<std::string> LastOpenList() {
    return S().lastOpenList;
}

NativeView NativeWindowState(HWND window) {
    NativeView v;
    Toplevel* n = Native(window);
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
