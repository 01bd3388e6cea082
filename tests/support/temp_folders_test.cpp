// The test processes' temporary files: each process's own folder, fresh and
// closed to other users, gone when the process ends, and the leftovers of
// killed processes cleared without touching anything else of their names.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/process.h"
#include "support/support.h"

using namespace oglw::test;
namespace fs = std::filesystem;

namespace {

// A process id that no process has now: a child's, once reaped.
pid_t EndedProcess() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// Started again by the first test with OGLW_SAY_TEMP_FOLDER set, this
// program makes a file in its folder, says where the folder is and exits.
const bool kSaidWhere = [] {
    if (std::getenv("OGLW_SAY_TEMP_FOLDER") == nullptr) return false;
    std::ofstream(TempPath("probe")) << "x";
    std::printf("folder %s\n", PrivateTempDir().c_str());
    std::exit(0);
}();

}  // namespace

TEST(TempFolders, EachProcessHasAFreshFolderOfItsOwnThatGoesWithIt) {
    const std::string& mine = PrivateTempDir();
    struct stat st;
    ASSERT_EQ(lstat(mine.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "other users could place names in it";
    EXPECT_EQ(st.st_uid, geteuid());
    const std::string a = TempPath("x"), b = TempPath("x");
    EXPECT_NE(a, b);
    EXPECT_EQ(fs::path(a).parent_path(), fs::path(mine));

    CommandResult other = RunWith({"OGLW_SAY_TEMP_FOLDER=1"},
                                  {"/proc/self/exe"});
    ASSERT_EQ(other.status, 0) << other.out;
    const size_t at = other.out.find("folder ");
    ASSERT_NE(at, std::string::npos) << other.out;
    const std::string theirs = other.out.substr(at + 7, other.out.find('\n', at) - at - 7);
    EXPECT_NE(theirs, mine);
    EXPECT_FALSE(fs::exists(theirs)) << "left behind by a process that ended";
}

TEST(TempFolders, LeftoversOfEndedProcessesGoAndNothingElse) {
    const std::string base = TempPath("base");
    ASSERT_TRUE(fs::create_directory(base));
    const std::string dead = std::to_string(EndedProcess());
    const std::string live = std::to_string(getpid());
    const std::string target = TempPath("not-a-leftover");
    ASSERT_TRUE(fs::create_directory(target));
    std::ofstream(target + "/kept") << "x";

    fs::create_directory(base + "/oglw-x-" + dead + "-left");
    std::ofstream(base + "/oglw-x-" + dead + "-left/file") << "x";
    fs::create_directory(base + "/oglw-x-" + live + "-running");
    fs::create_directory_symlink(target, base + "/oglw-x-" + dead + "-link");
    std::ofstream(base + "/oglw-x-" + dead + "-file") << "x";

    RemoveFoldersOfEndedProcesses(base, "oglw-x-");
    EXPECT_FALSE(fs::exists(base + "/oglw-x-" + dead + "-left"));
    EXPECT_TRUE(fs::exists(base + "/oglw-x-" + live + "-running"));
    EXPECT_TRUE(fs::is_symlink(base + "/oglw-x-" + dead + "-link"));
    EXPECT_TRUE(fs::exists(target + "/kept"));
    EXPECT_TRUE(fs::exists(base + "/oglw-x-" + dead + "-file"));
}
