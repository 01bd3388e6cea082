// A replay on a real display shows the options dialog and the message boxes
// as the recorded run met them, and answers them itself: the dialog comes up
// with the recorded choices in its controls, and once it is up the recorded
// button is pressed, so a watcher sees what the player chose. Only ordinary
// window calls are used (the dialog's procedure, posted messages, WM_COMMAND),
// so the Windows builds, whose windows are the system's own, do the same.
#pragma once

#include <cstdint>

#include <oglw/win32.h>

namespace oglw::record {

// Whether a replay shows its boxes: on a real display, not on the headless
// desktop.
bool ShowsBoxes();

// The options dialog's choices as its Ok writes them.
struct OptionsChoices {
    int32_t fullScreen = 0, vsync = 0, multisample = 0;
    uint32_t sampleCount = 0;
    bool operator==(const OptionsChoices&) const = default;
};

// Runs `show` with a procedure standing in for `procedure`: it lets
// `procedure` make the dialog, sets the controls to `choices`, and presses
// the button `button` (IDOK or IDCANCEL) once the dialog is up. Answers what
// `show` answered; the choices the dialog wrote are in FrameworkState.
int32_t ShowOptionsDialogAnswered(int32_t (*show)(DLGPROC procedure), DLGPROC procedure, const OptionsChoices& choices,
                                  int32_t button);

// MessageBoxA, whose button of `answer` is pressed once the box is up.
// Answers what the box ended with.
int ShowMessageBoxAnswered(HWND owner, LPCSTR text, LPCSTR caption, UINT type, int answer);

}  // namespace oglw::record
