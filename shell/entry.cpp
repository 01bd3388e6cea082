// The process entry: run the application, then end with exit code 0.
//
// oglw::oglw links this file into every program built on it, whatever the
// link order, and so does pkg-config's oglw. An application's tests link
// oglw::testing instead, whose object (test_entry.cpp) defines the same mark
// as this one: a program that links both fails to link with
//   multiple definition of `oglw_link_oglw_or_oglw_testing_not_both'
// instead of running the application in place of its tests.
#include <oglw/shell/shell.h>

extern "C" const char oglw_link_oglw_or_oglw_testing_not_both = 0;

int main() {
    RunApplication();
    ExitProcess(0);
}
