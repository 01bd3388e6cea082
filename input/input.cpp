// Keyboard and mouse through DirectInput 8: opened once, read once a frame,
// acquired and released with the window's activation.
//
// Every DirectInput call counts as successful only when it answers exactly
// DI_OK; the informational answers (S_FALSE for an Acquire of an acquired
// device) count as failures.
#include <cstring>

#include <oglw/input/input.h>
#include <oglw/record/doors.h>
#include <oglw/shell/shell.h>

MouseState mouseState;
InputStateRecord InputState;

namespace {

const DWORD kCooperativeLevel = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND;
const uint32_t kKeyCount = 256;

// Whether the keyboard's last read since the window came to the front failed.
int32_t keyboardReadFailed = 0;

// A keyboard without its key blocks is treated as no keyboard at all.
int32_t KeyboardOpen() {
    return InputState.keyboardDevice != nullptr && InputState.keyState != nullptr && InputState.keyLatch != nullptr ? 1
                                                                                                                    : 0;
}

// Creates one device and sets it up, stopping at the first step that fails.
// A device that was made stays in `device` whatever happens after.
int32_t OpenDevice(REFGUID guid, LPCDIDATAFORMAT format, HWND window, LPDIRECTINPUTDEVICE8A* device) {
    if (InputState.directInput->CreateDevice(guid, device, nullptr) != DI_OK || *device == nullptr) return 0;
    if ((*device)->SetDataFormat(format) != DI_OK) return 0;
    if ((*device)->SetCooperativeLevel(window, kCooperativeLevel) != DI_OK) return 0;
    return 1;
}

// Both key blocks, or neither: a keyboard whose blocks cannot be had is not open.
int32_t AllocateKeyBlocks() {
    InputState.keyState = static_cast<uint8_t*>(GlobalAlloc(GMEM_ZEROINIT, kKeyCount));
    if (InputState.keyState == nullptr) return 0;
    InputState.keyLatch = static_cast<uint8_t*>(GlobalAlloc(GMEM_ZEROINIT, kKeyCount));
    if (InputState.keyLatch == nullptr) {
        GlobalFree(InputState.keyState);
        InputState.keyState = nullptr;
        return 0;
    }
    return 1;
}

void FreeKeyBlocks() {
    if (InputState.keyLatch != nullptr) GlobalFree(InputState.keyLatch);
    InputState.keyLatch = nullptr;
    if (InputState.keyState != nullptr) GlobalFree(InputState.keyState);
    InputState.keyState = nullptr;
}

void ReleaseDevice(LPDIRECTINPUTDEVICE8A* device) {
    if (*device == nullptr) return;
    (*device)->Release();
    *device = nullptr;
}

// One state read; on failure the device is acquired again and read once more.
int32_t ReadDeviceState(LPDIRECTINPUTDEVICE8A device, DWORD size, LPVOID data) {
    device->Poll();
    if (device->GetDeviceState(size, data) == DI_OK) return 1;
    if (device->Acquire() != DI_OK) return 0;
    device->Poll();
    return device->GetDeviceState(size, data) == DI_OK ? 1 : 0;
}

}  // namespace

uint32_t OpenInputDevices(HWND window) {
    uint32_t result = 0;
    LPVOID created = nullptr;
    if (DirectInput8Create(FrameworkState.instance, DIRECTINPUT_VERSION, IID_IDirectInput8A, &created, nullptr) !=
        DI_OK) {
        if (created != nullptr) static_cast<LPDIRECTINPUT8A>(created)->Release();
        return INPUT_NO_DIRECTINPUT;
    }
    InputState.directInput = static_cast<LPDIRECTINPUT8A>(created);

    if (OpenDevice(GUID_SysKeyboard, &keyboardDataFormat, window, &InputState.keyboardDevice) == 0 ||
        AllocateKeyBlocks() == 0)
        result |= INPUT_NO_KEYBOARD;
    if (OpenDevice(GUID_SysMouse, &mouseDataFormat, window, &InputState.mouseDevice) == 0) result |= INPUT_NO_MOUSE;
    return result;
}

void CloseInputDevices() {
    ReleaseDevice(&InputState.mouseDevice);
    ReleaseDevice(&InputState.keyboardDevice);
    FreeKeyBlocks();
    if (InputState.directInput != nullptr) InputState.directInput->Release();
    InputState.directInput = nullptr;
    // Closed means flags 0 and a quiet mouse, so a later open starts afresh.
    InputState.keyboardAcquired = 0;
    InputState.mouseAcquired = 0;
    keyboardReadFailed = 0;
    ClearMouseState();
}

int32_t ReadKeyboard() {
    if (KeyboardOpen() == 0) return 0;
    if (DoorReadDevice(kKeyboardRead, InputState.keyboardDevice, kKeyCount, InputState.keyState, ReadDeviceState) == 1) {
        keyboardReadFailed = 0;
        return 1;
    }
    keyboardReadFailed = 1;
    ClearKeyState();
    return 0;
}

int32_t KeyboardFailing() {
    if (InputState.directInput == nullptr) return 0;
    return KeyboardOpen() == 0 || keyboardReadFailed == 1 ? 1 : 0;
}

void KeyboardInFront() {
    keyboardReadFailed = 0;
}

int32_t ReadMouse() {
    if (InputState.mouseDevice == nullptr) return 0;
    DIMOUSESTATE state = {};
    if (DoorReadDevice(kMouseRead, InputState.mouseDevice, sizeof state, &state, ReadDeviceState) == 0) {
        ClearMouseState();
        return 0;
    }
    mouseState.deltaX = state.lX;
    mouseState.deltaY = state.lY;
    mouseState.deltaZ = state.lZ;
    mouseState.leftButton = state.rgbButtons[0] != 0 ? 1 : 0;
    mouseState.rightButton = state.rgbButtons[1] != 0 ? 1 : 0;
    mouseState.middleButton = state.rgbButtons[2] != 0 ? 1 : 0;
    return 1;
}

void AcquireInput() {
    if (KeyboardOpen() == 1 && InputState.keyboardAcquired == 0) {
        InputState.keyboardDevice->Acquire();
        ClearKeyState();
        InputState.keyboardAcquired = 1;
    }
    if (InputState.mouseDevice != nullptr && InputState.mouseAcquired == 0) {
        ClearMouseState();
        InputState.mouseDevice->Acquire();
        InputState.mouseAcquired = 1;
    }
}

void UnacquireInput() {
    if (KeyboardOpen() == 1 && InputState.keyboardAcquired == 1) {
        ClearKeyState();
        InputState.keyboardDevice->Unacquire();
        InputState.keyboardAcquired = 0;
    }
    if (InputState.mouseDevice != nullptr && InputState.mouseAcquired == 1) {
        ClearMouseState();
        InputState.mouseDevice->Unacquire();
        InputState.mouseAcquired = 0;
    }
}

// Codes past the 256 key bytes name no key: they read as up and touch nothing.
uint32_t KeyDown(uint32_t code) {
    if (code >= kKeyCount || KeyboardOpen() == 0) return 0;
    return InputState.keyState[code];
}

uint32_t KeyPressedOnce(uint32_t code) {
    if (code >= kKeyCount || KeyboardOpen() == 0) return 0;
    if (InputState.keyState[code] == 0) {
        InputState.keyLatch[code] = 0;
        return 0;
    }
    if (InputState.keyLatch[code] == 1) return 0;
    InputState.keyLatch[code] += 1;
    return 1;
}

// Worked wide: position + delta may leave the 32-bit range before it is held.
void ApplyMouseDelta(int32_t delta, int32_t* position, int32_t min, int32_t max) {
    int64_t moved = *position;
    int64_t step = delta;
    if (moved <= min && step < 0) {
        moved = min;
        step = 0;
    }
    if (moved >= max) {
        moved = max;
        if (step > 0) step = 0;
    }
    moved += step;
    if (moved <= min) moved = min;
    if (moved >= max) moved = max;
    *position = static_cast<int32_t>(moved);
}

void ClearKeyState() {
    if (InputState.keyState != nullptr) std::memset(InputState.keyState, 0, kKeyCount);
}

void ClearMouseState() {
    std::memset(&mouseState, 0, sizeof mouseState);
}
