// The start-up options dialog, built from an in-memory template whose
// controls are created at run time.
#pragma once

#include <cstdint>

#include <oglw/win32.h>

// Result codes of ShowOptionsDialog.
enum : int32_t {
    DIALOG_NEVER_SHOWN = 0,  // the dialog was never initialised
    DIALOG_CLOSED = 1,       // initialised and closed without Ok
    DIALOG_OK = 2,
};

// The dialog's template: the header, then the three variable parts, each a
// single zero word (no menu, the predefined dialog class, an empty title).
// No font block follows, so the box and its dialog units use the system font.
struct alignas(4) OptionsTemplateRecord {
    DLGTEMPLATE header;
    WORD menu;
    WORD windowClass;
    WORD title;
};

extern OptionsTemplateRecord optionsTemplate;
// 0 = never initialised, 1 = initialised and closed without Ok, 2 = Ok.
extern int32_t dialogResult;
// The controls, set when they are created; the label's handle is not held.
extern HWND okButton;
extern HWND cancelButton;
extern HWND sampleCombo;
extern HWND fullScreenBox;
extern HWND vsyncBox;

// Runs the dialog modally: x, y, width and height in screen pixels (-1 in x
// or y centres it on that axis), `style` added to the template's, and
// `centre` 1 to have it centred in the work area. Owned by the foreground
// window of the moment. Returns a DIALOG_ code; DIALOG_OK has written
// fullScreen, vsync, multisample and sampleCount into FrameworkState.
int32_t ShowOptionsDialog(int32_t x, int32_t y, int32_t width, int32_t height, DLGPROC dialogProc, DWORD style,
                          int32_t centre);
// Creates the controls at WM_INITDIALOG (the focus is left to the dialog
// manager), acts on commands from Ok and Cancel told apart by handle, and
// ends the dialog on WM_CLOSE. Always answers 0.
INT_PTR CALLBACK OptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Sets the open dialog's controls to these choices, as a user would: a
// sample count the list does not offer leaves the list as it is.
void SetOptionsChoices(int32_t fullScreen, int32_t vsync, uint32_t sampleCount);

// Dialog base units of the system font, asked afresh each call; never 0.
int32_t DialogBaseUnitX();
int32_t DialogBaseUnitY();
// Pixels to dialog units: value x 4 / base horizontally, value x 8 / base
// vertically, truncated toward zero and held to the 32-bit range; a base of
// 0 gives the product undivided.
int32_t PixelsToDialogUnitsX(int32_t value, int32_t base);
int32_t PixelsToDialogUnitsY(int32_t value, int32_t base);

// Control creators: position and size in pixels of the parent's client area,
// the id in the menu-handle argument, extraStyle added to the control's own;
// each gives the control the dialog font. Null when the control cannot be
// made, and nothing is sent to it. The combo box is made without text and
// `text` set afterwards.
HWND CreatePushButton(int32_t x, int32_t y, int32_t width, int32_t height, HWND parent, const char* text, int32_t id,
                      DWORD extraStyle);
HWND CreateCheckBox(int32_t x, int32_t y, int32_t width, int32_t height, HWND parent, const char* text, int32_t id,
                    DWORD extraStyle);
HWND CreateComboBox(int32_t x, int32_t y, int32_t width, int32_t height, HWND parent, const char* text, int32_t id,
                    DWORD extraStyle);
HWND CreateLabel(int32_t x, int32_t y, int32_t width, int32_t height, HWND parent, const char* text, int32_t id,
                 DWORD extraStyle);

// Message senders, all synchronous (SendMessageA). The first three do
// nothing for a null window.
void SetControlText(HWND window, const char* text);  // WM_SETTEXT
void SetControlFont(HWND window);                    // WM_SETFONT of FrameworkState.dialogFont, no redraw
void SendClose(HWND window);                         // WM_CLOSE
int32_t GetCheck(HWND box);                          // BM_GETCHECK: 0 or 1
void SetCheck(HWND box, int32_t state);              // BM_SETCHECK
// CB_INSERTSTRING at `index`; -1 appends.
void AddComboString(HWND combo, const char* text, int32_t index);
void SetComboSelection(HWND combo, int32_t index);  // CB_SETCURSEL
int32_t GetComboSelection(HWND combo);              // CB_GETCURSEL: the index, CB_ERR (-1) for none
