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
// A file name under /tmp that no other test process uses, ending in `tag`.
std::string TempPath(const std::string& tag);
// The whole contents of `path`; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// Whether `line` stands alone as one line of `text`, ended by "\n" or, as a
// Windows program's text streams end it, "\r\n".
bool HasLine(const std::string& text, const std::string& line);

}  // namespace oglw::test
