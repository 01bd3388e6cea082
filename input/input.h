// Keyboard and mouse through DirectInput 8, polled once per frame.
#pragma once

#include <cstdint>

#include <oglw/dinput.h>
#include <oglw/win32.h>

// The mouse as the last read left it: relative movement in the mouse's own
// counts (not screen pixels) and the buttons, 1 while down.
// All zero while there is no mouse or a read failed.
struct MouseState {
    int32_t deltaX;  // movement since the previous read, positive rightwards
    int32_t deltaY;  // positive downwards
    int32_t deltaZ;  // wheel, 120 a notch, positive away from the user
    int32_t leftButton;
    int32_t middleButton;
    int32_t rightButton;
};

// Refreshed by ReadMouse at the start of every frame; read it in DemoUpdate.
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

// Opens the system keyboard and mouse for `window`, non-exclusive and in
// the foreground (data only while the window has the focus), not yet
// acquired. 0 when both opened; else the INPUT_ bits of what failed:
// INPUT_NO_DIRECTINPUT alone (nothing else tried, nothing open), or
// INPUT_NO_KEYBOARD and INPUT_NO_MOUSE, which leave the other device working.
uint32_t OpenInputDevices(HWND window);
// Releases both devices, the key blocks and DirectInput; afterwards every
// procedure here acts as if there were no devices. Safe when nothing is open.
void CloseInputDevices();
// Reads the 256 key bytes, acquiring the keyboard again once if the read
// fails. 1 with a fresh state; 0 with every key up (also without keyboard).
int32_t ReadKeyboard();
// 1 when the devices were opened but the program cannot see its keys: the
// keyboard did not open, or its last read since the window last came to the
// front failed (every key then reads as up). 0 otherwise, also before the
// devices are opened and after they are closed.
int32_t KeyboardFailing();
// The window came to the front: reads that failed while it was behind (a
// foreground keyboard reads only in front) say nothing about the keyboard.
void KeyboardInFront();
// Reads movement and buttons into mouseState, acquiring the mouse again once
// if the read fails. 1 with fresh values; 0 with mouseState zeroed (also
// without mouse).
int32_t ReadMouse();
// The window came back: acquires each open device not acquired through here
// yet and clears its state. The window went away: UnacquireInput clears and
// releases each device acquired here. Both skip devices that are not open;
// the window procedure calls them.
void AcquireInput();
void UnacquireInput();
// The state byte of DirectInput key code `code` (DIK_ESCAPE, DIK_SPACE, ...):
// 0x80 while held, 0 while up. 0 for codes past 255 and without keyboard.
uint32_t KeyDown(uint32_t code);
// 1 on the first call that finds `code` down after a call that found it up,
// 0 on every other call: one 1 per press, as seen by these calls (a press and
// release between two calls is not seen). Call it once a frame per key.
uint32_t KeyPressedOnce(uint32_t code);
// Adds `delta` to *position and holds the result to [min, max] (a position
// above max is pulled to max before it moves; one below min is held after).
void ApplyMouseDelta(int32_t delta, int32_t* position, int32_t min, int32_t max);
// All keys up (the once-per-press latches are kept).
void ClearKeyState();
// mouseState all zero.
void ClearMouseState();
