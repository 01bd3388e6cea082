// kernel32 over POSIX: files as the BMP loader and writer use them, global
// memory, the performance counter.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <oglw/headless/headless.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "support/support.h"

namespace {

namespace hl = oglw::headless;

HANDLE OpenForReading(const std::string& path) {
    return CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

HANDLE CreateForWriting(const std::string& path) {
    return CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_FLAG_RANDOM_ACCESS | FILE_ATTRIBUTE_ARCHIVE, nullptr);
}

TEST(Kernel32Files, WriteNewReadBackAndRefuseToOverwrite) {
    const std::string path = oglw::test::TempDir("kernel32_files") + "/data.bin";
    HANDLE out = CreateForWriting(path);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(out, "hello", 5, &written, nullptr));
    EXPECT_EQ(written, 5u);
    EXPECT_TRUE(CloseHandle(out));
    EXPECT_FALSE(CloseHandle(out));

    EXPECT_EQ(CreateForWriting(path), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));

    HANDLE in = OpenForReading(path);
    ASSERT_NE(in, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(in, nullptr), 5u);
    char buffer[16] = {};
    DWORD read = 99;
    ASSERT_TRUE(ReadFile(in, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(read, 5u);  // a short read at the end of the file succeeds
    EXPECT_STREQ(buffer, "hello");
    ASSERT_TRUE(ReadFile(in, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(read, 0u);
    CloseHandle(in);

    EXPECT_TRUE(DeleteFileA(path.c_str()));
    EXPECT_FALSE(DeleteFileA(path.c_str()));
    EXPECT_EQ(OpenForReading(path), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST(Kernel32Files, BadHandlesFailWithoutTouchingTheBuffer) {
    int notAHandle = 0;
    char buffer[4] = {'a', 'b', 'c', 'd'};
    DWORD read = 7;
    for (HANDLE h : {static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE, static_cast<HANDLE>(&notAHandle)}) {
        EXPECT_FALSE(ReadFile(h, buffer, sizeof buffer, &read, nullptr));
        EXPECT_EQ(read, 0u);
        EXPECT_EQ(GetFileSize(h, nullptr), INVALID_FILE_SIZE);
        EXPECT_FALSE(CloseHandle(h));
    }
    EXPECT_EQ(std::memcmp(buffer, "abcd", 4), 0);
}

// Only a regular file is a file to read: a directory, a FIFO or a device
// under the name is refused, and the open never waits (a FIFO without a
// writer would hold a blocking open for good).
TEST(Kernel32Files, OnlyRegularFilesOpenAndOpeningNeverWaits) {
    const std::string dir = oglw::test::TempDir("kernel32_special");
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::string cases[] = {dir, fifo, "/dev/zero"};
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        // Should the open block, a writer turns up after a while to free it.
        std::atomic<bool> done{false}, rescued{false};
        std::thread rescuer([&] {
            for (int i = 0; i < 3000 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (done) return;
            rescued = true;
            const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) close(writer);
        });
        HANDLE h = OpenForReading(path);
        done = true;
        rescuer.join();
        EXPECT_FALSE(rescued) << "the open waited";
        EXPECT_EQ(h, INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
}

TEST(Kernel32Memory, BlocksComeZeroFilledAndTheNthAllocationCanBeFailed) {
    hl::Reset();
    // Dirty a block, give it back, and take blocks of the same size again.
    auto* dirty = static_cast<unsigned char*>(GlobalAlloc(GMEM_ZEROINIT, 4096));
    ASSERT_NE(dirty, nullptr);
    std::memset(dirty, 0xAB, 4096);
    EXPECT_EQ(GlobalFree(dirty), nullptr);
    for (int i = 0; i < 4; ++i) {
        auto* block = static_cast<unsigned char*>(GlobalAlloc(GMEM_FIXED, 4096));
        ASSERT_NE(block, nullptr);
        for (int j = 0; j < 4096; ++j) ASSERT_EQ(block[j], 0) << j;
        GlobalFree(block);
    }
    hl::FailNthCall("GlobalAlloc", 2);
    void* first = GlobalAlloc(GMEM_ZEROINIT, 16);
    void* second = GlobalAlloc(GMEM_ZEROINIT, 16);
    void* third = GlobalAlloc(GMEM_ZEROINIT, 16);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(third, nullptr);
    GlobalFree(first);
    GlobalFree(third);
    hl::Reset();
}

TEST(Kernel32Time, CounterRunsInNanosecondsAndSleepWaits) {
    LARGE_INTEGER frequency{}, before{}, after{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(frequency.QuadPart, 1000000000);
    ASSERT_TRUE(QueryPerformanceCounter(&before));
    const DWORD ticks = GetTickCount();
    Sleep(20);
    ASSERT_TRUE(QueryPerformanceCounter(&after));
    EXPECT_GE(after.QuadPart - before.QuadPart, 20'000'000);
    EXPECT_GE(GetTickCount() - ticks, 19u);
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
}

}  // namespace
