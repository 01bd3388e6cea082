// The headless desktop's keyboard and mouse, as a test scripts them: which
// system devices exist, what single DirectInput calls answer, and the user's
// keys, movement, wheel and buttons.
//
// Input goes through the same raw-input path the X11 backend feeds, so the
// devices see it exactly as they see a real desktop's: only while acquired
// and, in foreground mode, while their window is the foreground window. Like
// a display server's, it waits until the program takes it: when it next
// handles its events (PeekMessageA, or while a modal loop runs) or reads a
// device with no event handling since its last read.
#pragma once

#include <oglw/desktop.h>
#include <oglw/dinput.h>
#include <oglw/headless/test_program.h>

namespace oglw::headless {

// The system keyboard and mouse, and the DirectInput device calls whose
// answer can be queued: the core's own names for them.
using plat::DeviceCall;
using plat::InputDevice;

// Whether the system keyboard or mouse exists. A missing one makes
// CreateDevice answer DIERR_DEVICENOTREG. Both exist by default.
void SetInputDevicePresent(InputDevice device, bool present);

// The next `call` on a device of that kind answers `result` and does nothing
// else (no state is read, nothing is acquired). Answers queue up in order.
void QueueDeviceResult(InputDevice device, DeviceCall call, HRESULT result);

// The user's input, delivered at once (not queued). `key` is a DirectInput
// key code (DIK_ESCAPE is 1); `button` is 0 left, 1 right, 2 middle, 3
// fourth. A key or button stays down until released. Movement adds up until
// the next read, which sees it as one delta.
void PressKey(int key);
void ReleaseKey(int key);
void MoveMouse(int dx, int dy);  // relative counts; positive right and down
void TurnWheel(int notches);     // positive away from the user; 120 units a notch
void PressButton(int button);
void ReleaseButton(int button);

// Both devices present, nothing queued, no input gathered.
void ResetInput();

}  // namespace oglw::headless
