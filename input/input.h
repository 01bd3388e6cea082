// Keyboard and mouse through DirectInput 8, polled once per frame.
#pragma once

#include <cstdint>

#include <win32.h>

struct MouseState {
    int32_t deltaX;  // movement since the previous read
    int32_t deltaY;  // positive downwards
    int32_t deltaZ;  // wheel
    int32_t leftButton;
    int32_t middleButton;
    int32_t rightButton;
};

extern MouseState mouseState;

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
