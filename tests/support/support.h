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

}  // namespace oglw::test
