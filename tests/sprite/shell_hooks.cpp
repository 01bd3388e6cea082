// The shell's application hooks. The framework library carries the shell,
// which names them; these suites never run the shell, so nothing calls them.
#include "shell/shell.h"

int DemoInit() { return 1; }
void DemoUpdate(float) {}
void DemoRender() {}
void DemoRelease() {}
