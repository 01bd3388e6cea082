// The process entry: run the application, then end with exit code 0.
#include "shell/shell.h"

int main() {
    RunApplication();
    ExitProcess(0);
}
