// A look at what a program asks of the GL driver. A test program that calls
// one of these functions links in a glGetString that can answer
// GL_EXTENSIONS with a given text, a glEnable that records its capabilities
// and a glBegin that counts its calls; all forward everything to the driver.
#pragma once

#include <vector>

#include <GL/gl.h>

namespace oglw::test {

// glGetString(GL_EXTENSIONS) answers `extensions` (null: no string at all)
// until RestoreExtensionsString.
void SetExtensionsString(const char* extensions);
void RestoreExtensionsString();
// glGetString(GL_EXTENSIONS) calls made since the last Set or Restore.
int ExtensionsStringQueries();

// Every capability passed to glEnable since the last ClearEnabled.
const std::vector<GLenum>& EnabledCapabilities();
void ClearEnabled();

// glBegin calls since the last ClearBeginCount: the primitives a program
// opened, one a glBegin/glEnd pair.
int BeginCount();
void ClearBeginCount();

}  // namespace oglw::test
