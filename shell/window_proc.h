// The main window's procedure, and the full-screen display mode it shares
// with the start-up (shell.cpp), which sets it first.
#pragma once

#include <cstdint>

#include <oglw/win32.h>

// The procedure of the class "OGLW". Keeps FrameworkState.active and the
// input acquisition in step with minimising and restoring and, full screen,
// with deactivation (display mode given back, window minimised) and
// activation (mode and screen taken again); turns WM_CLOSE into PostQuit
// without destroying the window; refuses the screen saver and monitor
// power-down; hides the cursor over the client area and shows it over the
// frame. Everything else goes to DefWindowProcA.
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Switches the display to width x height pixels at `bits` per pixel and
// 60 Hz, as a temporary mode. 1 when the display now runs it; 0 otherwise,
// with nothing changed. ChangeDisplaySettingsA(NULL, 0) gives the desktop
// its own mode back.
int32_t SetDisplayMode(int32_t width, int32_t height, int32_t bits);
