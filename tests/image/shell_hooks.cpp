// The application hooks the shell's objects refer to. The texture code reads
// the shell's capability flags, which links the shell into these programs;
// they never run its frame loop, so the hooks do nothing.
#include "shell/shell.h"

int DemoInit() { return 1; }
void DemoUpdate(float) {}
void DemoRender() {}
void DemoRelease() {}
