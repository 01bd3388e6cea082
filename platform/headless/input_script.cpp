#include "input_script.h"

#include "backend.h"
#include "dinput_devices.h"

namespace oglw::headless {
namespace {

plat::dinput::DeviceKind KindOf(InputDevice device) {
    return device == InputDevice::Keyboard ? plat::dinput::DeviceKind::Keyboard : plat::dinput::DeviceKind::Mouse;
}

plat::dinput::Method MethodOf(DeviceCall call) {
    switch (call) {
        case DeviceCall::SetDataFormat:
            return plat::dinput::Method::SetDataFormat;
        case DeviceCall::SetCooperativeLevel:
            return plat::dinput::Method::SetCooperativeLevel;
        case DeviceCall::Acquire:
            return plat::dinput::Method::Acquire;
        case DeviceCall::Unacquire:
            return plat::dinput::Method::Unacquire;
        case DeviceCall::Poll:
            return plat::dinput::Method::Poll;
        case DeviceCall::GetDeviceState:
            break;
    }
    return plat::dinput::Method::GetDeviceState;
}

}  // namespace

void SetInputDevicePresent(InputDevice device, bool present) {
    plat::dinput::SetDevicePresent(KindOf(device), present);
}

void QueueDeviceResult(InputDevice device, DeviceCall call, HRESULT result) {
    plat::dinput::QueueResult(KindOf(device), MethodOf(call), result);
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
    plat::dinput::ResetScript();
    plat::dinput::DropGatheredInput();
}

}  // namespace oglw::headless
