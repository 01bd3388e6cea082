// Keyboard and mouse through DirectInput 8, polled once per frame.
#pragma once

#include <cstdint>

#include <oglw/dinput.h>
#include <oglw/win32.h>

struct MouseState {
    int32_t deltaX;  // movement since the previous read
    int32_t deltaY;  // positive downwards
    int32_t deltaZ;  // wheel
    int32_t leftButton;
    int32_t middleButton;
    int32_t rightButton;
};

extern MouseState mouseState;

// The module's devices and key blocks; all zero or null while closed.
struct InputStateRecord {
    LPDIRECTINPUT8A directInput;
    LPDIRECTINPUTDEVICE8A keyboardDevice;
    LPDIRECTINPUTDEVICE8A mouseDevice;
    uint8_t* keyState;  // 256 bytes, 0x80 while the key is down
    uint8_t* keyLatch;  // 256 latches for KeyPressedOnce
    // What AcquireInput and UnacquireInput last did, not the devices' own state.
    int32_t keyboardAcquired;
    int32_t mouseAcquired;
};

extern InputStateRecord InputState;

// The standard keyboard (256 key bytes) and mouse (DIMOUSESTATE) data formats,
// carried as the program's own constant data.
extern const DIDATAFORMAT keyboardDataFormat;
extern const DIDATAFORMAT mouseDataFormat;

// Result bits of OpenInputDevices.
enum : uint32_t {
    INPUT_NO_DIRECTINPUT = 1,
    INPUT_NO_KEYBOARD = 2,
    INPUT_NO_MOUSE = 4,
};

uint32_t OpenInputDevices(HWND window);
void CloseInputDevices();
int32_t ReadKeyboard();
int32_t ReadMouse();
void AcquireInput();
void UnacquireInput();
uint32_t KeyDown(uint32_t code);
uint32_t KeyPressedOnce(uint32_t code);
void ApplyMouseDelta(int32_t delta, int32_t* position, int32_t min, int32_t max);
void ClearKeyState();
void ClearMouseState();
