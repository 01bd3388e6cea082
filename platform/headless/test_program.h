// A program that includes the headless desktop's script API is a test, and
// a test of a program on the framework links the framework without its
// process entry: oglw::testing (pkg-config's oglw-testing), never oglw::oglw,
// whose main would run the application in place of the tests. The script
// API's headers name a mark that only the tests' link defines, so a test
// that links the application's target fails to link with
//   undefined reference to `oglw_tests_link_oglw_testing_instead_of_oglw'
#pragma once

extern "C" const char oglw_tests_link_oglw_testing_instead_of_oglw;

// The script API's own sources go into every program on the platform.
#ifndef OGLW_HEADLESS_SCRIPT_SOURCE
namespace oglw::headless {
[[gnu::used]] static const char* const testProgramMark = &oglw_tests_link_oglw_testing_instead_of_oglw;
}  // namespace oglw::headless
#endif
