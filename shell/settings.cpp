// The program's settings and the hook through which it gives them, apart
// from the start-up routine so that a program can install the hook before
// main without pulling anything else in.
#include <oglw/shell/command_line.h>

ProgramSettingsRecord ProgramSettings = InitialProgramSettings;

// Constant-initialised, so a hook installed from another file's static
// initialiser is never lost to the order in which those run.
static ProgramSettingsHook settingsHook = nullptr;

void SetProgramSettingsHook(ProgramSettingsHook hook) {
    settingsHook = hook;
}

void ResolveProgramSettings() {
    ProgramSettings = InitialProgramSettings;
    if (settingsHook != nullptr) settingsHook(&ProgramSettings);
    if (ProgramSettings.caption == nullptr) ProgramSettings.caption = InitialProgramSettings.caption;
    // A count the dialog does not offer becomes the nearest one below it.
    if (ProgramSettings.sampleCount > 8) ProgramSettings.sampleCount = 8;
    ProgramSettings.sampleCount &= ~1u;
    ApplyCommandLineChoices(&ProgramSettings);
}
