// Helpers shared by the test suites.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace oglw::test {

// Writes `bytes` to `path`, replacing it; fails the test when it cannot.
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// A fresh, empty directory under the build tree for one test.
std::string TempDir(const std::string& name);
// This process's own folder in the temporary folder ($TMPDIR, else /tmp):
// made once, with mkdtemp (a fresh name, mode 0700, so no other user can
// place or replace a name in it), and removed with everything in it when
// the process exits. Folders of test processes killed outright are removed
// by the next test process that makes its own.
const std::string& PrivateTempDir();
// Removes the folders in `base` named `prefix`, a process id and anything
// after, whose process is gone: real folders of this user's only, nothing
// else of such a name is touched, nor followed.
void RemoveFoldersOfEndedProcesses(const std::string& base, const std::string& prefix);
// A file name in PrivateTempDir() that nothing else in this process uses,
// ending in `tag`.
std::string TempPath(const std::string& tag);
// The whole contents of `path`; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// Whether `line` stands alone as one line of `text`, ended by "\n" or, as a
// Windows program's text streams end it, "\r\n".
bool HasLine(const std::string& text, const std::string& line);

}  // namespace oglw::test
