// The program's own identity and start-up choices: its caption, and the
// options it starts with in place of the options dialog. A program that
// gives none runs as the framework's own: its caption, the dialog at every
// start.
#pragma once

#include <cstdint>

// Flags hold 0 or 1. The framework fills the record with its defaults,
// hands it to the program's settings hook, if any, then applies the
// framework's command-line options over it.
struct ProgramSettingsRecord {
    const char* caption;       // the window's, the options dialog's and the boxes'; not copied
    int32_t skipDialog;        // 1: start with the choices below, without the options dialog
    int32_t fullScreen;        // 1: full screen; 0: an 800 x 600 window
    int32_t scaledFullScreen;  // 1: full screen keeps the desktop's mode, the picture scaled to fit
    int32_t vsync;             // 1: each swap waits for a vertical retrace
    uint32_t sampleCount;      // anti-aliasing samples: 0 (none), 2, 4, 6 or 8; others the nearest below
};

// The framework's own: its caption, and the dialog's first choices (full
// screen, vsync, no anti-aliasing), which are also what the command line
// leaves of them when it gives only some.
inline constexpr ProgramSettingsRecord InitialProgramSettings = {
    .caption = "Written by Vellquarin.",
    .skipDialog = 0,
    .fullScreen = 1,
    .scaledFullScreen = 0,
    .vsync = 1,
    .sampleCount = 0,
};

// The settings of the run under way: set as RunApplication starts, read-only
// for the program.
extern ProgramSettingsRecord ProgramSettings;

// Called at the start of every RunApplication, before anything is shown,
// with the framework's defaults in the record; it changes what it wants.
typedef void (*ProgramSettingsHook)(ProgramSettingsRecord* settings);
// Installs the hook; the last call wins, null removes it. Safe before main.
void SetProgramSettingsHook(ProgramSettingsHook hook);

// Installs `hook` as the process starts, from the program's own source:
//   static void Settings(ProgramSettingsRecord* s) { s->caption = "Breakout"; }
//   OGLW_PROGRAM_SETTINGS(Settings);
#define OGLW_PROGRAM_SETTINGS(hook) \
    [[maybe_unused]] static const int oglwProgramSettingsHookInstalled = (SetProgramSettingsHook(hook), 0)

// Reads the framework's options from a program's arguments, argv[0] being
// the program's name: --windowed, --fullscreen, --fullscreen=scaled,
// --samples N, --vsync on|off (any of them starts the program without the
// dialog, the choices it does not give as the settings have them), and
// --help. A value may also follow its option after "=". Arguments that do
// not begin with "-", and all after "--", are the program's own and left to
// it. Returns 1 to start the program, the choices kept for RunApplication;
// 0 to end it with *exitCode: 0 after --help (the options listed on
// standard output), 2 after an unknown option or a bad value (one line on
// standard error). Each call replaces the choices of the one before.
int32_t ReadCommandLine(int argc, const char* const* argv, int32_t* exitCode);
