// Whole files in and out of memory, over the platform's file calls.
#include <oglw/image/image.h>

#include <oglw/record/doors.h>

BYTE* LoadFile(const char* path, uint32_t* bytesRead) {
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
    // One byte more than the file, so the contents always end in a zero byte.
    auto* block = static_cast<BYTE*>(GlobalAlloc(GMEM_ZEROINIT, SIZE_T{size} + 1));
    if (!block) {
        CloseHandle(file);
        DoorFileRead(path, nullptr, 0);
        return nullptr;
    }
    DWORD count = 0;
    if (!ReadFile(file, block, size, &count, nullptr)) {
        GlobalFree(block);
        block = nullptr;
    }
    if (bytesRead) *bytesRead = count;
    CloseHandle(file);
    DoorFileRead(path, block, count);
    return block;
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
