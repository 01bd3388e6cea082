// The driver's extension string, replaced on request. A test program that
// calls SetExtensionsString links in a glGetString that answers
// GL_EXTENSIONS with the given text (null: no string at all) and forwards
// everything else, and every call after RestoreExtensionsString, to the driver.
#pragma once

namespace oglw::test {

void SetExtensionsString(const char* extensions);
void RestoreExtensionsString();
// glGetString(GL_EXTENSIONS) calls made since the last Set or Restore.
int ExtensionsStringQueries();

}  // namespace oglw::test
