// The headless desktop's keyboard and mouse: device switches for the core's
// DirectInput, and the user's input through the seam's raw-input events.
#include <oglw/headless/input_script.h>

#include <functional>

#include "backend.h"
#include "state.h"
#include "test_control.h"

namespace oglw::headless {

void SetInputDevicePresent(InputDevice device, bool present) {
    plat::testctl::SetDevicePresent(device, present);
}

void QueueDeviceResult(InputDevice device, DeviceCall call, HRESULT result) {
    plat::testctl::QueueDeviceResult(device, call, result);
}

namespace {

// Raw input waits for the program to take it, as it waits on a display
// connection.
void QueueRawInput(std::function<void()> deliver) {
    plat::headless::QueueUserAction({std::move(deliver), true});
}

}  // namespace

void PressKey(int key) {
    QueueRawInput([key] { plat::InputRawKey(key, true); });
}
void ReleaseKey(int key) {
    QueueRawInput([key] { plat::InputRawKey(key, false); });
}
void MoveMouse(int dx, int dy) {
    QueueRawInput([dx, dy] { plat::InputRawMotion(dx, dy); });
}
void TurnWheel(int notches) {
    QueueRawInput([notches] { plat::InputRawWheel(notches); });
}
void PressButton(int button) {
    QueueRawInput([button] { plat::InputRawButton(button, true); });
}
void ReleaseButton(int button) {
    QueueRawInput([button] { plat::InputRawButton(button, false); });
}

void ResetInput() {
    plat::testctl::ResetDevices();
}

}  // namespace oglw::headless
