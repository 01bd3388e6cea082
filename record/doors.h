// The doors: every call through which the framework learns something from
// outside goes through one of these, in place of the system's call of the
// same shape. With no recording and no replay each is the system's call and
// nothing more. Recording, each writes what came through; replaying, each
// answers from the recording instead and the outside is not asked, so the
// program sees exactly what it saw then, on Linux and on Windows alike.
//
// Messages reach the framework's window procedure from inside many calls
// (CreateWindowExA, DispatchMessageA, SetWindowPos, a mode change). The
// recording holds each one just before the call it arrived in; a replay
// delivers them again when the program makes that call, so they arrive in
// the same call and in the same order as in the recorded run.
#pragma once

#include <cstdint>

#include <oglw/dinput.h>
#include <oglw/win32.h>

// Starts recording or replaying as OGLW_RECORD / OGLW_REPLAY (or an earlier
// RecordRun / ReplayRun) ask. The shell calls it first thing in a run.
void StartRunRecorder();
// The run is over and the process is to end with `exitCode`: a recording is
// finished and `exitCode` answered; a replay checks that the program used
// the whole recording and ended as it did, says so, and ends the process
// with the recorded code (or stops where it differs).
int32_t FinishRunRecorder(int32_t exitCode);
// 1 while a recording is replayed.
int32_t Replaying();

// The window procedure the shell registers in place of `proc`: `proc` itself
// unless a run is recorded or replayed.
WNDPROC DoorWindowProc(WNDPROC proc);

BOOL DoorPeekMessageA(MSG* msg, HWND window, UINT first, UINT last, UINT remove);
LRESULT DoorDispatchMessageA(const MSG* msg);
BOOL DoorWaitMessage();
HWND DoorCreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR caption, DWORD style, int x, int y, int width,
                         int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
BOOL DoorDestroyWindow(HWND window);
BOOL DoorShowWindow(HWND window, int command);
BOOL DoorSetWindowPos(HWND window, HWND after, int x, int y, int width, int height, UINT flags);
BOOL DoorMoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL DoorSetForegroundWindow(HWND window);

BOOL DoorQueryPerformanceCounter(LARGE_INTEGER* counter);
BOOL DoorQueryPerformanceFrequency(LARGE_INTEGER* frequency);
int DoorGetSystemMetrics(int index);
LONG DoorChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags);
int DoorMessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// The options dialog: `show` runs it with `procedure` (and writes the
// choices into FrameworkState); a null `procedure` says the choices come
// without a dialog. A replay answers the recorded result and choices; on a
// real display it shows the dialog with them and presses the recorded button.
int32_t DoorOptionsDialog(int32_t (*show)(DLGPROC procedure), DLGPROC procedure);

// What OpenInputDevices answered (`live`): a replay stops when the devices
// the program has now are not those it had.
uint32_t DoorInputDevices(uint32_t live);
// One state read of the keyboard (kKeyboardRead, 256 bytes) or the mouse
// (kMouseRead, a DIMOUSESTATE) through `read`: 1 when it gave the state.
enum : int32_t { kKeyboardRead = 0, kMouseRead = 1 };
int32_t DoorReadDevice(int32_t which, LPDIRECTINPUTDEVICE8A device, DWORD size, LPVOID data,
                       int32_t (*read)(LPDIRECTINPUTDEVICE8A device, DWORD size, LPVOID data));

// A file the program read whole (`data` null when it could not be read): a
// replay stops when its contents are not what the recorded run read.
void DoorFileRead(const char* path, const BYTE* data, uint32_t size);

// The frame is drawn, its back buffer not yet swapped.
void DoorFrameDrawn();
