// OpenGL names that run out on request. A test program that calls one of
// these functions links in replacements for glGenTextures and glGenLists that
// forward to the driver's (found with dlsym(RTLD_NEXT)) except on the call
// asked to fail, which hands out the name 0 without reaching the driver, as a
// driver that has no name left would.
#pragma once

#include <vector>

#include <GL/gl.h>

namespace oglw::test {

// The nth glGenTextures call from now (1-based) gives 0; 0 or less switches
// the fault off.
void FailNthGenTextures(int nth);
// The nth glGenLists call from now (1-based) gives 0; 0 or less switches the
// fault off.
void FailNthGenLists(int nth);
// Switches every fault off and empties the log below.
void ClearGlFaults();
// Every texture name the driver handed out through glGenTextures since the
// last ClearGlFaults, in order: what a test checks was released again.
const std::vector<GLuint>& GeneratedTextures();

}  // namespace oglw::test
