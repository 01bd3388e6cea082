// The start-up options dialog: a template in memory with no controls, whose
// procedure creates the controls at run time and, on Ok, writes the choices
// into the shell's record.
#include <oglw/shell/options_dialog.h>

#include <oglw/shell/shell.h>
#include <oglw/shell/startup_times.h>

OptionsTemplateRecord optionsTemplate = {};
int32_t dialogResult = 0;
HWND okButton = nullptr;
HWND cancelButton = nullptr;
HWND sampleCombo = nullptr;
HWND fullScreenBox = nullptr;
HWND vsyncBox = nullptr;

static const char* const kSampleItems[] = {"(None)", "x2", "x4", "x6", "x8"};

// WS_VISIBLE | DS_SETFOREGROUND | DS_NOIDLEMSG | DS_MODALFRAME | DS_3DLOOK
static const DWORD kTemplateStyle = 0x10000384;

enum : DWORD {
    PUSH_BUTTON_STYLE = WS_CHILD | WS_VISIBLE | WS_TABSTOP,
    CHECK_BOX_STYLE = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_VCENTER | BS_LEFT | BS_AUTOCHECKBOX,
    COMBO_BOX_STYLE = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_NOINTEGRALHEIGHT | CBS_AUTOHSCROLL,
    LABEL_STYLE = WS_CHILD | WS_VISIBLE,
};

// ---------------------------------------------------------------------------
// Dialog units
// ---------------------------------------------------------------------------

int32_t DialogBaseUnitX() {
    int32_t base = (int32_t)(GetDialogBaseUnits() & 0xFFFF);
    return base == 0 ? 1 : base;
}

int32_t DialogBaseUnitY() {
    int32_t base = (int32_t)(((uint32_t)GetDialogBaseUnits() & 0xFFFF0000u) / 65536u);
    return base == 0 ? 1 : base;
}

// The product is formed in 64 bits so that no pixel value can overflow it;
// a quotient beyond 32 bits is held at the nearest 32-bit value.
static int32_t ScaleToDialogUnits(int32_t value, int32_t factor, int32_t base) {
    int64_t product = (int64_t)value * factor;
    int64_t units = base == 0 ? product : product / base;
    if (units > INT32_MAX) return INT32_MAX;
    if (units < INT32_MIN) return INT32_MIN;
    return (int32_t)units;
}

int32_t PixelsToDialogUnitsX(int32_t value, int32_t base) {
    return ScaleToDialogUnits(value, 4, base);
}

int32_t PixelsToDialogUnitsY(int32_t value, int32_t base) {
    return ScaleToDialogUnits(value, 8, base);
}

// Template coordinates are 16-bit: a value beyond them is held at the edge
// instead of wrapping to the other side of the screen.
static short ToTemplateField(int32_t units) {
    if (units > 32767) return 32767;
    if (units < -32768) return -32768;
    return (short)units;
}

// ---------------------------------------------------------------------------
// Message senders
// ---------------------------------------------------------------------------

void SetControlText(HWND window, const char* text) {
    if (window != nullptr) SendMessageA(window, WM_SETTEXT, 0, (LPARAM)text);
}

void SetControlFont(HWND window) {
    if (window != nullptr) SendMessageA(window, WM_SETFONT, (WPARAM)FrameworkState.dialogFont, 0);
}

void SendClose(HWND window) {
    if (window != nullptr) SendMessageA(window, WM_CLOSE, 0, 0);
}

int32_t GetCheck(HWND box) {
    return (int32_t)SendMessageA(box, BM_GETCHECK, 0, 0);
}

void SetCheck(HWND box, int32_t state) {
    SendMessageA(box, BM_SETCHECK, (WPARAM)state, 0);
}

void AddComboString(HWND combo, const char* text, int32_t index) {
    SendMessageA(combo, CB_INSERTSTRING, (WPARAM)(INT_PTR)index, (LPARAM)text);
}

void SetComboSelection(HWND combo, int32_t index) {
    SendMessageA(combo, CB_SETCURSEL, (WPARAM)(INT_PTR)index, 0);
}

int32_t GetComboSelection(HWND combo) {
    return (int32_t)SendMessageA(combo, CB_GETCURSEL, 0, 0);
}

// ---------------------------------------------------------------------------
// Control creators
// ---------------------------------------------------------------------------

static HWND CreateControl(DWORD exStyle, const char* className, const char* windowText, DWORD style, int32_t x,
                          int32_t y, int32_t width, int32_t height, HWND parent, int32_t id) {
    return CreateWindowExA(exStyle, className, windowText, style, x, y, width, height, parent, (HMENU)(INT_PTR)id,
                           FrameworkState.instance, nullptr);
}

HWND CreatePushButton(int32_t x, int32_t y, int32_t width, int32_t height, HWND parent, const char* text, int32_t id,
                      DWORD extraStyle) {
    HWND button = CreateControl(WS_EX_NOPARENTNOTIFY, "BUTTON", text, PUSH_BUTTON_STYLE | extraStyle, x, y, width,
                                height, parent, id);
    SetControlFont(button);
    return button;
}

HWND CreateCheckBox(int32_t x, int32_t y, int32_t width, int32_t height, HWND parent, const char* text, int32_t id,
                    DWORD extraStyle) {
    HWND box =
        CreateControl(WS_EX_TRANSPARENT, "BUTTON", text, CHECK_BOX_STYLE | extraStyle, x, y, width, height, parent, id);
    SetControlFont(box);
    return box;
}

HWND CreateComboBox(int32_t x, int32_t y, int32_t width, int32_t height, HWND parent, const char* text, int32_t id,
                    DWORD extraStyle) {
    HWND combo = CreateControl(0, "COMBOBOX", nullptr, COMBO_BOX_STYLE | extraStyle, x, y, width, height, parent, id);
    SetControlFont(combo);
    SetControlText(combo, text);
    return combo;
}

HWND CreateLabel(int32_t x, int32_t y, int32_t width, int32_t height, HWND parent, const char* text, int32_t id,
                 DWORD extraStyle) {
    HWND label = CreateControl(0, "STATIC", text, LABEL_STYLE | extraStyle, x, y, width, height, parent, id);
    SetControlFont(label);
    return label;
}

// ---------------------------------------------------------------------------
// The dialog
// ---------------------------------------------------------------------------

int32_t ShowOptionsDialog(int32_t x, int32_t y, int32_t width, int32_t height, DLGPROC dialogProc, DWORD style,
                          int32_t centre) {
    // Halved as a signed difference, so a screen narrower than the dialog
    // centres it with both sides overhanging rather than far off-screen.
    if (x == -1) x = (int32_t)(((int64_t)GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    if (y == -1) y = (int32_t)(((int64_t)GetSystemMetrics(SM_CYSCREEN) - height) / 2);

    int32_t bx = DialogBaseUnitX();
    int32_t by = DialogBaseUnitY();

    DLGTEMPLATE* header = &optionsTemplate.header;
    header->dwExtendedStyle = 0;
    header->x = ToTemplateField(PixelsToDialogUnitsX(x, bx));
    header->y = ToTemplateField(PixelsToDialogUnitsY(y, by));
    header->cx = ToTemplateField(PixelsToDialogUnitsX(width, bx));
    header->cy = ToTemplateField(PixelsToDialogUnitsY(height, by));
    header->style = style | kTemplateStyle | (centre == 1 ? (DWORD)DS_CENTER : 0u);
    header->cdit = 0;

    HWND owner = GetForegroundWindow();
    dialogResult = DIALOG_NEVER_SHOWN;
    DialogBoxIndirectParamA(FrameworkState.instance, &optionsTemplate.header, owner, dialogProc, 0);
    return dialogResult;
}

static void CreateOptionsControls(HWND dialog) {
    okButton = CreatePushButton(41, 76, 77, 23, dialog, "Ok", IDOK, WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON);
    cancelButton = CreatePushButton(120, 76, 77, 23, dialog, "Cancel", IDCANCEL, WS_GROUP | WS_TABSTOP);
    CreateLabel(10, 13, 100, 15, dialog, "Anti-Aliasing :", 0, 0);

    sampleCombo = CreateComboBox(90, 10, 100, 150, dialog, nullptr, 3, WS_TABSTOP | CBS_DROPDOWNLIST);
    for (const char* item : kSampleItems) AddComboString(sampleCombo, item, -1);
    // The first choices are the program's settings: the framework's own are
    // (None), Full Screen and VSync.
    SetComboSelection(sampleCombo, (int32_t)(ProgramSettings.sampleCount / 2));

    fullScreenBox = CreateCheckBox(90, 37, 100, 15, dialog, "Full Screen", 4, WS_GROUP | WS_TABSTOP);
    SetCheck(fullScreenBox, ProgramSettings.fullScreen == 1 ? 1 : 0);
    vsyncBox = CreateCheckBox(90, 54, 100, 15, dialog, "VSync", 4, WS_GROUP | WS_TABSTOP);
    SetCheck(vsyncBox, ProgramSettings.vsync == 1 ? 1 : 0);
}

void SetOptionsChoices(int32_t fullScreen, int32_t vsync, uint32_t sampleCount) {
    const uint32_t entry = sampleCount / 2;
    const bool listed = sampleCount % 2 == 0 && entry < sizeof kSampleItems / sizeof kSampleItems[0];
    if (listed) SetComboSelection(sampleCombo, (int32_t)entry);
    SetCheck(fullScreenBox, fullScreen == 1 ? 1 : 0);
    SetCheck(vsyncBox, vsync == 1 ? 1 : 0);
}

static void AcceptOptions(HWND dialog) {
    // The nested WM_CLOSE only marks the dialog as ended; its controls stay
    // until this handler returns, so they can still be read.
    StartupStep("the dialog shown, waiting for Ok");
    SendClose(dialog);
    // Taken away (it could not be ended): its controls went with it, and
    // there is nothing to accept.
    if (!IsWindow(dialog)) return;
    dialogResult = DIALOG_OK;
    FrameworkState.fullScreen = GetCheck(fullScreenBox);
    FrameworkState.vsync = GetCheck(vsyncBox);
    FrameworkState.multisample = 1;
    FrameworkState.sampleCount = (uint32_t)(GetComboSelection(sampleCombo) * 2);
    if (FrameworkState.sampleCount == 0) FrameworkState.multisample = 0;
}

INT_PTR CALLBACK OptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    (void)wParam;
    switch (message) {
        case WM_INITDIALOG:
            SetControlText(dialog, ProgramSettings.caption);
            CreateOptionsControls(dialog);
            dialogResult = DIALOG_CLOSED;
            StartupStep("dialog set-up");
            break;
        case WM_COMMAND: {
            // Controls are told apart by handle only (both check boxes carry
            // id 4). A command without a sender is never taken for a button,
            // even when that button could not be made and its handle is null.
            HWND sender = (HWND)lParam;
            if (sender == nullptr) break;
            if (sender == okButton) {
                AcceptOptions(dialog);
            } else if (sender == cancelButton) {
                SendClose(dialog);
            }
            break;
        }
        case WM_CLOSE:
            // A dialog that cannot be ended is taken away, so the start-up
            // goes on (as after a close) instead of waiting on a box that
            // no answer can end.
            if (!EndDialog(dialog, 0)) DestroyWindow(dialog);
            break;
        default:
            break;
    }
    return 0;
}
