#include "support/support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace oglw::test {

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    if (!bytes.empty()) {
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    }
    std::fclose(f);
}

std::string TempDir(const std::string& name) {
    namespace fs = std::filesystem;
    fs::path dir = fs::current_path() / "tmp" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

}  // namespace oglw::test
