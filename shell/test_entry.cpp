// The process entry's counterpart in an application's tests: no main (the
// test framework brings its own), only two marks. oglw::testing links this
// file into every test program, as pkg-config's oglw-testing does.
//
// The first mark is also the application's entry's (entry.cpp), so a test
// that links the application's target beside the tests' fails to link. The
// headless desktop's script API names the second (headless/test_program.h),
// so a test that scripts the desktop but links the application's target in
// place of the tests' fails to link too.
extern "C" const char oglw_link_oglw_or_oglw_testing_not_both = 0;
extern "C" const char oglw_tests_link_oglw_testing_instead_of_oglw = 0;
