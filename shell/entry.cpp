// The process entry: run the application, then end with exit code 0.
#include <oglw/shell/shell.h>

int main() {
    RunApplication();
    ExitProcess(0);
}
