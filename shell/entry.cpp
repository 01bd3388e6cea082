// The process entry: read the framework's options from the command line,
// run the application, and end with the exit code it gives (1 after an
// error box, 2 after a bad option, else 0).
//
// oglw::oglw links this file into every program built on it, whatever the
// link order, and so does pkg-config's oglw. An application's tests link
// oglw::testing instead, whose object (test_entry.cpp) defines the same mark
// as this one: a program that links both fails to link with
//   multiple definition of `oglw_link_oglw_or_oglw_testing_not_both'
// instead of running the application in place of its tests.
#include <oglw/shell/shell.h>

extern "C" const char oglw_link_oglw_or_oglw_testing_not_both = 0;

int main(int argc, char** argv) {
    int32_t exitCode = 0;
    if (ReadCommandLine(argc, argv, &exitCode)) exitCode = RunApplication();
    ExitProcess((UINT)exitCode);
}
