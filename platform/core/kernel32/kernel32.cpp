// kernel32: module handle, process exit, last error, time, global memory and
// files, over POSIX.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "objects.h"
#include "shared/failure_trace.h"
#include "trace.h"
#include <oglw/win32.h>

namespace oglw::plat {
namespace {

struct FileObject final : Object {
    static constexpr ObjectKind Kind = ObjectKind::File;
    explicit FileObject(int f) : Object(Kind), fd(f) {}
    ~FileObject() override { ::close(fd); }
    const int fd;
};

struct KernelState {
    DWORD lastError = ERROR_SUCCESS;
};

KernelState& State() {
    // Never destroyed: exit-time teardown may still reach it.
    static auto& state = *new KernelState;
    return state;
}

// The Win32 error code that stands for a POSIX errno.
DWORD ErrorFromErrno(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return ERROR_FILE_NOT_FOUND;
        case EEXIST:
            return ERROR_FILE_EXISTS;
        case EACCES:
        case EPERM:
        case EROFS:
            return ERROR_ACCESS_DENIED;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        default:
            return ERROR_INVALID_PARAMETER;
    }
}

int64_t MonotonicNanoseconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// open(2)'s flags for CreateFileA's access and disposition; `ok` false for
// a combination Windows refuses.
int OpenFlags(DWORD access, DWORD disposition, bool* ok) {
    *ok = true;
    int flags = O_CLOEXEC;
    const bool read = access & GENERIC_READ, write = access & GENERIC_WRITE;
    if (read && write)
        flags |= O_RDWR;
    else if (write)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    switch (disposition) {
        case CREATE_NEW:
            return flags | O_CREAT | O_EXCL;
        case CREATE_ALWAYS:
            return flags | O_CREAT | O_TRUNC;
        case OPEN_EXISTING:
            return flags;
        case OPEN_ALWAYS:
            return flags | O_CREAT;
        case TRUNCATE_EXISTING:
            return write ? flags | O_TRUNC : (*ok = false, 0);
        default:
            *ok = false;
            return 0;
    }
}

// The file behind `file`, or null (ERROR_INVALID_HANDLE) for `call`.
FileObject* FileOf(HANDLE file, const char* call) {
    FileObject* f = Lookup<FileObject>(file);
    if (!f) {
        SetLastError(ERROR_INVALID_HANDLE);
        TraceFailure("%s(%p): not a file handle", call, file);
    }
    return f;
}

}  // namespace
}  // namespace oglw::plat

using namespace oglw::plat;

HMODULE WINAPI GetModuleHandleA(LPCSTR) {
    // One module: the program. Any fixed non-null value serves as its handle.
    static char module;
    return reinterpret_cast<HMODULE>(&module);
}

// std::exit runs the atexit handlers, which give the desktop its display
// mode back and disconnect the backend.
VOID WINAPI ExitProcess(UINT exitCode) {
    std::exit(int(exitCode));
}

// The program's arguments as the C run-time on Windows publishes them. The C
// library hands every initialiser in .init_array the arguments main gets,
// in a static program and a shared library alike, so they are set before
// any constructor of the program's runs. They are a copy, ended by a null
// pointer: whatever main does to its own array (argument parsers remove
// what they read) leaves these whole.
int __argc = 0;
char** __argv = nullptr;

namespace {
void TakeArguments(int argc, char** argv, char**) {
    auto* copy = new char*[size_t(argc) + 1]();
    for (int i = 0; i < argc; ++i) copy[i] = strdup(argv[i]);
    __argc = argc;
    __argv = copy;
}
[[gnu::used, gnu::section(".init_array")]] void (*const takeArguments)(int, char**, char**) = TakeArguments;

// One argument as the Windows run-time splits a command line back into
// arguments: quoted when it holds a blank or a quote or is empty, with the
// backslashes before a quote (and before the closing one) doubled.
void AppendQuoted(std::string* line, const char* argument) {
    const std::string arg = argument;
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) {
        *line += arg;
        return;
    }
    *line += '"';
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        line->append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        *line += c;
    }
    line->append(2 * backslashes, '\\');
    *line += '"';
}
}  // namespace

LPSTR WINAPI GetCommandLineA(void) {
    // Made once, on first use, and kept for the whole process, as Windows does.
    static std::string& line = *[] {
        auto* made = new std::string;
        for (int i = 0; i < __argc; ++i) {
            if (i > 0) *made += ' ';
            AppendQuoted(made, __argv[i]);
        }
        return made;
    }();
    return line.data();
}

DWORD WINAPI GetLastError(void) {
    return State().lastError;
}
VOID WINAPI SetLastError(DWORD error) {
    State().lastError = error;
}

// The counter counts nanoseconds of CLOCK_MONOTONIC: frequency 1e9.
BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency) return FALSE;
    frequency->QuadPart = 1000000000;
    return TRUE;
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count) return FALSE;
    count->QuadPart = MonotonicNanoseconds();
    return TRUE;
}

DWORD WINAPI GetTickCount(void) {
    return DWORD(uint64_t(MonotonicNanoseconds()) / 1000000u);
}

VOID WINAPI Sleep(DWORD milliseconds) {
    timespec ts{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

HGLOBAL WINAPI GlobalAlloc(UINT, SIZE_T bytes) {
    if (EnterCall("GlobalAlloc")) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Every block is zero-filled whatever the flags ask; a block of 0 bytes
    // is still a distinct, freeable block.
    void* block = std::calloc(bytes ? bytes : 1, 1);
    if (!block) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        TraceErrno(ENOMEM, "GlobalAlloc(%zu)", size_t(bytes));
    }
    return block;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL memory) {
    std::free(memory);
    return nullptr;
}

HANDLE WINAPI CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD, LPSECURITY_ATTRIBUTES, DWORD creationDisposition,
                          DWORD, HANDLE) {
    if (EnterCall("CreateFileA")) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    bool ok = false;
    const int flags = OpenFlags(desiredAccess, creationDisposition, &ok);
    if (!fileName || !ok) {
        SetLastError(ERROR_INVALID_PARAMETER);
        if (!fileName)
            TraceFailure("CreateFileA(NULL): no file name");
        else
            TraceFailure("CreateFileA(\"%s\"): access 0x%x with disposition %u is refused", fileName,
                         unsigned(desiredAccess), unsigned(creationDisposition));
        return INVALID_HANDLE_VALUE;
    }
    // Only regular files are files here. A FIFO, a device or a socket under
    // the name could block the open or the read (a FIFO without a writer
    // blocks for good), so such a name is refused, as Windows refuses a
    // directory: before the open, so that no device is even opened, and
    // after it, on what was opened, since the name may have changed in
    // between; the open itself never waits.
    struct stat st {};
    if (::stat(fileName, &st) == 0 && !S_ISREG(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        TraceFailure("CreateFileA(\"%s\"): not a regular file", fileName);
        return INVALID_HANDLE_VALUE;
    }
    const int fd = ::open(fileName, flags | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) {
        const int error = errno;
        SetLastError(ErrorFromErrno(error));
        TraceErrno(error, "CreateFileA(\"%s\")", fileName);
        return INVALID_HANDLE_VALUE;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        TraceFailure("CreateFileA(\"%s\"): not a regular file", fileName);
        return INVALID_HANDLE_VALUE;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return RegisterObject(new FileObject(fd));
}

DWORD WINAPI GetFileSize(HANDLE file, LPDWORD fileSizeHigh) {
    if (EnterCall("GetFileSize")) return INVALID_FILE_SIZE;
    FileObject* f = FileOf(file, "GetFileSize");
    struct stat st {};
    if (!f) return INVALID_FILE_SIZE;
    if (::fstat(f->fd, &st) != 0) {
        TraceErrno(errno, "GetFileSize");
        return INVALID_FILE_SIZE;
    }
    const uint64_t size = uint64_t(st.st_size);
    if (fileSizeHigh) *fileSizeHigh = DWORD(size >> 32);
    // Without a high-order word a size that does not fit 32 bits cannot be
    // told: report failure rather than a truncated size.
    else if (size > 0xFFFFFFFEu) {
        SetLastError(ERROR_INVALID_PARAMETER);
        TraceFailure("GetFileSize: %llu bytes do not fit 32 bits, and no high-order word was asked for",
                     (unsigned long long)size);
        return INVALID_FILE_SIZE;
    }
    SetLastError(ERROR_SUCCESS);
    return DWORD(size);
}

BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED) {
    if (bytesRead) *bytesRead = 0;
    if (EnterCall("ReadFile")) return FALSE;
    FileObject* f = FileOf(file, "ReadFile");
    if (!f) return FALSE;
    if (!buffer && bytesToRead) {
        TraceFailure("ReadFile: no buffer for %u bytes", unsigned(bytesToRead));
        return FALSE;
    }
    DWORD total = 0;
    while (total < bytesToRead) {
        const ssize_t n = ::read(f->fd, static_cast<char*>(buffer) + total, bytesToRead - total);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            SetLastError(ErrorFromErrno(error));
            TraceErrno(error, "ReadFile");
            if (bytesRead) *bytesRead = total;
            return FALSE;
        }
        if (n == 0) break;  // end of file: a short read is a success
        total += DWORD(n);
    }
    if (bytesRead) *bytesRead = total;
    return TRUE;
}

BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED) {
    if (bytesWritten) *bytesWritten = 0;
    if (EnterCall("WriteFile")) return FALSE;
    FileObject* f = FileOf(file, "WriteFile");
    if (!f) return FALSE;
    if (!buffer && bytesToWrite) {
        TraceFailure("WriteFile: no buffer for %u bytes", unsigned(bytesToWrite));
        return FALSE;
    }
    DWORD total = 0;
    while (total < bytesToWrite) {
        const ssize_t n = ::write(f->fd, static_cast<const char*>(buffer) + total, bytesToWrite - total);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of no bytes leaves errno as it was: the disk is full.
            const int error = n < 0 ? errno : ENOSPC;
            SetLastError(ErrorFromErrno(error));
            TraceErrno(error, "WriteFile");
            if (bytesWritten) *bytesWritten = total;
            return FALSE;
        }
        total += DWORD(n);
    }
    if (bytesWritten) *bytesWritten = total;
    return TRUE;
}

BOOL WINAPI DeleteFileA(LPCSTR fileName) {
    if (EnterCall("DeleteFileA")) return FALSE;
    if (!fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        TraceFailure("DeleteFileA(NULL): no file name");
        return FALSE;
    }
    if (::unlink(fileName) != 0) {
        const int error = errno;
        SetLastError(ErrorFromErrno(error));
        TraceErrno(error, "DeleteFileA(\"%s\")", fileName);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI CloseHandle(HANDLE object) {
    FileObject* f = FileOf(object, "CloseHandle");
    if (!f) return FALSE;
    UnregisterObject(object);
    delete f;
    return TRUE;
}
