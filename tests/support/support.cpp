// Files and directories for the tests.
#include "support/support.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

namespace {

// A private folder's name: the prefix, the process that made it, and
// mkdtemp's random part.
constexpr char kPrivatePrefix[] = "oglw-test-";

std::string TemporaryFolder() {
    const char* dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
}

}  // namespace

void RemoveFoldersOfEndedProcesses(const std::string& base, const std::string& prefix) {
    namespace fs = std::filesystem;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(base, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        const pid_t owner = (pid_t)std::atol(name.c_str() + prefix.size());
        struct stat st;
        if (owner <= 0 || lstat(entry.path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
            continue;
        if (kill(owner, 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), error);
    }
}

const std::string& PrivateTempDir() {
    // Never destroyed: the removal at exit still reads it.
    static const std::string& dir = *new std::string([] {
        const std::string base = TemporaryFolder();
        RemoveFoldersOfEndedProcesses(base, kPrivatePrefix);
        std::string pattern = base + "/" + kPrivatePrefix + std::to_string(getpid()) + "-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::fprintf(stderr, "mkdtemp %s: %s\n", pattern.c_str(), std::strerror(errno));
            std::abort();
        }
        static const pid_t maker = getpid();
        // A forked child that exits leaves its parent's folder alone.
        std::atexit([] {
            std::error_code ignored;
            if (getpid() == maker) std::filesystem::remove_all(PrivateTempDir(), ignored);
        });
        return pattern;
    }());
    return dir;
}

std::string TempPath(const std::string& tag) {
    static std::atomic<int> counter{0};
    return PrivateTempDir() + "/" + std::to_string(counter++) + "-" + tag;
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
