// Whole files in and out of memory, over the platform's file calls.
#include <oglw/image/file_io.h>

#include <cstring>

#include <oglw/record/doors.h>

namespace {

// Reads up to `wanted` bytes at the file's position; the count read goes to
// *count. False when the read fails.
bool ReadUpTo(HANDLE file, BYTE* into, DWORD wanted, DWORD* count) {
    *count = 0;
    return ReadFile(file, into, wanted, count, nullptr) != 0;
}

}  // namespace

BYTE* LoadFileWithHead(const char* path, uint32_t* bytesRead, uint32_t headBytes, FileHeadCheck accept,
                       void* context) {
    HANDLE file = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DoorFileRead(path, nullptr, 0);
        return nullptr;
    }

    DWORD size = GetFileSize(file, nullptr);
    if (size == INVALID_FILE_SIZE) {
        CloseHandle(file);
        DoorFileRead(path, nullptr, 0);
        return nullptr;
    }
    // The head first, into a small block of its own: a file it rules out
    // (a length its header contradicts, say) is never held whole.
    BYTE head[64] = {};
    DWORD headCount = 0;
    if (accept != nullptr) {
        const DWORD wanted = headBytes < size ? headBytes : size;
        const bool read = wanted <= sizeof head && (wanted == 0 || ReadUpTo(file, head, wanted, &headCount));
        if (!read || !accept(head, headCount, size, context)) {
            CloseHandle(file);
            DoorFileRead(path, nullptr, 0);
            return nullptr;
        }
    }
    // One byte more than the file, so the contents always end in a zero byte.
    auto* block = static_cast<BYTE*>(GlobalAlloc(GMEM_ZEROINIT, SIZE_T{size} + 1));
    if (!block) {
        CloseHandle(file);
        DoorFileRead(path, nullptr, 0);
        return nullptr;
    }
    std::memcpy(block, head, headCount);
    DWORD count = 0;
    if (!ReadUpTo(file, block + headCount, size - headCount, &count)) {
        GlobalFree(block);
        block = nullptr;
    }
    if (bytesRead) *bytesRead = headCount + count;
    CloseHandle(file);
    DoorFileRead(path, block, headCount + count);
    return block;
}

BYTE* LoadFile(const char* path, uint32_t* bytesRead) {
    return LoadFileWithHead(path, bytesRead, 0, nullptr, nullptr);
}

uint32_t SaveFile(const char* path, const void* data, uint32_t count) {
    // The creation never opens an existing file, so any old one goes first;
    // one that cannot be deleted makes the creation fail.
    DeleteFileA(path);
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_FLAG_RANDOM_ACCESS | FILE_ATTRIBUTE_ARCHIVE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    DWORD written = 0;
    WriteFile(file, data, count, &written, nullptr);
    CloseHandle(file);
    return written;
}
