// The start-up options dialog, built from an in-memory template whose
// controls are created at run time.
#pragma once

#include <cstdint>

#include <win32.h>

// Result codes of ShowOptionsDialog.
enum : int32_t {
    DIALOG_NEVER_SHOWN = 0,  // the dialog was never initialised
    DIALOG_CLOSED = 1,       // initialised and closed without Ok
    DIALOG_OK = 2,
};

int32_t ShowOptionsDialog(int32_t x, int32_t y, int32_t width, int32_t height, DLGPROC dialogProc, DWORD style,
                          int32_t centre);
INT_PTR CALLBACK OptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
