// The settings a run starts with: the program's, and the command line's over them.
#pragma once

#include <oglw/shell/settings.h>

// Sets ProgramSettings for a run: the framework's defaults, then what the
// program's hook changes (a null caption stands for the framework's), then
// the command line's choices.
void ResolveProgramSettings();
// Writes the choices the last ReadCommandLine kept over `settings`, and
// skipDialog 1 when there was any.
void ApplyCommandLineChoices(ProgramSettingsRecord* settings);
// `text` and a line end as one write on standard error, any line end inside
// it made a space, so a script reading the stream sees exactly one line.
void WriteErrorLine(const char* text);
