// Files and directories for the tests.
#include "support/support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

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

std::string TempPath(const std::string& tag) {
    static std::atomic<int> counter{0};
    return "/tmp/oglw-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" + tag;
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool HasLine(const std::string& text, const std::string& line) {
    std::istringstream lines(text);
    for (std::string l; std::getline(lines, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (l == line) return true;
    }
    return false;
}

}  // namespace oglw::test
