// A program whose platform calls fail where the system says no, for the
// failure trace's suite. "files": on the headless desktop, a picture that
// is not there, a folder opened as a file, a file deleted that is not there,
// and a memory block the test refuses. "x11": on the X server DISPLAY names,
// the work area, which asks the window manager's check window for its own.
#include <cstdio>
#include <cstring>

#include <oglw/headless/headless.h>
#include <oglw/image/image.h>
#include <oglw/win32.h>

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "files") == 0) {
        oglw::headless::Install();
        Image image{};
        const int loaded = LoadBmpImage("missing.bmp", &image, -1);
        const HANDLE folder = CreateFileA(".", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        const BOOL deleted = DeleteFileA("missing.bmp");
        oglw::headless::FailNthCall("GlobalAlloc", 1);
        const HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT, 16);
        std::printf("%d %d %d %d\n", loaded, folder != INVALID_HANDLE_VALUE, deleted, block != nullptr);
        return 0;
    }
    if (std::strcmp(mode, "x11") == 0) {
        RECT area{};
        const BOOL got = SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
        std::printf("%d %ld %ld\n", got, (long)area.right, (long)area.bottom);
        return 0;
    }
    std::fprintf(stderr, "usage: trace_app files|x11\n");
    return 2;
}
