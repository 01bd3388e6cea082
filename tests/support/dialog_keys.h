// What the tests' user sees and types at the framework's start-up: the
// caption of its dialog, boxes and window, and the options dialog's keys as
// xdotool names, for the programs driven on a real X server (ours and,
// under Wine, the Windows build's).
#pragma once

#include <string>
#include <vector>

namespace oglw::test {

// The caption of the options dialog, the message boxes and the main window.
inline constexpr char kCaption[] = "Written by Vellquarin.";

// oglw::headless::OptionsDialogKeys, the one sequence that answers the
// options dialog, as xdotool key names.
std::vector<std::string> OptionsDialogKeyNames(int sampleCount, bool fullScreen, bool vsync);

}  // namespace oglw::test
