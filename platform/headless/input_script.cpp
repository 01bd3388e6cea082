// The headless desktop's keyboard and mouse: device switches for the core's
// DirectInput, and the user's input through the seam's raw-input events.
#include <oglw/headless/input_script.h>

#include "backend.h"
#include "test_control.h"

namespace oglw::headless {

void SetInputDevicePresent(InputDevice device, bool present) {
    plat::testctl::SetDevicePresent(device, present);
}

void QueueDeviceResult(InputDevice device, DeviceCall call, HRESULT result) {
    plat::testctl::QueueDeviceResult(device, call, result);
}

void PressKey(int key) {
    plat::InputRawKey(key, true);
}
void ReleaseKey(int key) {
    plat::InputRawKey(key, false);
}
void MoveMouse(int dx, int dy) {
    plat::InputRawMotion(dx, dy);
}
void TurnWheel(int notches) {
    plat::InputRawWheel(notches);
}
void PressButton(int button) {
    plat::InputRawButton(button, true);
}
void ReleaseButton(int button) {
    plat::InputRawButton(button, false);
}

void ResetInput() {
    plat::testctl::ResetDevices();
}

}  // namespace oglw::headless
