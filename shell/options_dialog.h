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

int32_t ShowOptionsDialog(int32_t x, int32_t y, int32_t width, int32_t height, DLGPROC dialogProc, DWORD style,
                          int32_t centre);
INT_PTR CALLBACK OptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Dialog units of the system font; never 0.
int32_t DialogBaseUnitX();
int32_t DialogBaseUnitY();
int32_t PixelsToDialogUnitsX(int32_t value, int32_t base);
int32_t PixelsToDialogUnitsY(int32_t value, int32_t base);

// Control creators: position and size in pixels of the parent's client area,
// the id in the menu-handle argument. Null when the control cannot be made.
HWND CreatePushButton(int32_t x, int32_t y, int32_t width, int32_t height, HWND parent, const char* text, int32_t id,
                      DWORD extraStyle);
HWND CreateCheckBox(int32_t x, int32_t y, int32_t width, int32_t height, HWND parent, const char* text, int32_t id,
                    DWORD extraStyle);
HWND CreateComboBox(int32_t x, int32_t y, int32_t width, int32_t height, HWND parent, const char* text, int32_t id,
                    DWORD extraStyle);
HWND CreateLabel(int32_t x, int32_t y, int32_t width, int32_t height, HWND parent, const char* text, int32_t id,
                 DWORD extraStyle);

// Message senders, all synchronous.
void SetControlText(HWND window, const char* text);
void SetControlFont(HWND window);
void SendClose(HWND window);
int32_t GetCheck(HWND box);
void SetCheck(HWND box, int32_t state);
void AddComboString(HWND combo, const char* text, int32_t index);
void SetComboSelection(HWND combo, int32_t index);
int32_t GetComboSelection(HWND combo);
