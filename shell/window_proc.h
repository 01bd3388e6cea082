// The main window's procedure and the full-screen display mode.
#pragma once

#include <cstdint>

#include <oglw/win32.h>

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int32_t SetDisplayMode(int32_t width, int32_t height, int32_t bits);
