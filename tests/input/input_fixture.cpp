// The input suites' headless desktop with its one foreground window.
#include "input_fixture.h"

#include <oglw/headless/headless.h>
#include <oglw/headless/input_script.h>

#include <oglw/input/input.h>
#include <oglw/shell/shell.h>

namespace oglw::test {
namespace {

// Gives each input test a registered window class and one visible window, already pumped into the
// foreground. Tear-down closes the input devices while the window still exists, then removes the
// window, its class and the headless state. The focus helpers change the foreground first and pump
// afterwards, so the window has handled its messages before the check.
const char kClass[] = "InputTestWindow";

}  // namespace

void InputDesktop::SetUp() {
    headless::Install();
    headless::Reset();
    FrameworkState.instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = FrameworkState.instance;
    wc.lpszClassName = kClass;
    ASSERT_NE(RegisterClassExA(&wc), 0);
    window = CreateWindowExA(0, kClass, "input", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr,
                             FrameworkState.instance, nullptr);
    ASSERT_NE(window, nullptr);
    Pump();
    ASSERT_EQ(GetForegroundWindow(), window);
}

void InputDesktop::TearDown() {
    CloseInputDevices();
    // The test may have destroyed the window itself. Windows refuses to unregister a class while a
    // window of it exists, so the window goes first.
    if (IsWindow(window)) DestroyWindow(window);
    UnregisterClassA(kClass, FrameworkState.instance);
    headless::Reset();
}

void InputDesktop::LoseForeground() {
    headless::FocusOtherApplication();
    Pump();
    ASSERT_NE(GetForegroundWindow(), window);
}

void InputDesktop::RegainForeground() {
    headless::Focus(window);
    Pump();
    ASSERT_EQ(GetForegroundWindow(), window);
}

void InputDesktop::Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

}  // namespace oglw::test
