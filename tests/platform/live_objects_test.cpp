// The count of what the layer handed out and has not had back: each kind of
// object counts from its making to its release, and in its own field only.
#include <gtest/gtest.h>

#include <oglw/dinput.h>
#include <oglw/headless/headless.h>

#include <functional>
#include <string>

#include "support/headless_gl.h"
#include "support/live_objects.h"
#include "support/support.h"

namespace {

namespace hl = oglw::headless;
using Counts = hl::ObjectCounts;

class LiveObjectsTest : public oglw::test::HeadlessGLTest {
protected:
    // The fixture's own window and rendering context.
    const Counts base_{.windows = 1, .renderingContexts = 1};
};

Counts operator+(Counts a, const Counts& b) {
    a.kernelHandles += b.kernelHandles;
    a.gdiObjects += b.gdiObjects;
    a.windows += b.windows;
    a.renderingContexts += b.renderingContexts;
    a.directInputObjects += b.directInputObjects;
    return a;
}

LRESULT CALLBACK Plain(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(LiveObjectsTest, EachObjectCountsFromItsMakingToItsRelease) {
    ASSERT_EQ(hl::LiveObjects(), base_);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Plain;
    wc.lpszClassName = "counted";
    ASSERT_TRUE(RegisterClassExA(&wc));
    const std::string path = oglw::test::TempPath("counted");

    struct Row {
        const char* what;
        Counts made;
        std::function<std::function<void()>()> make;  // makes it, and answers how to give it back
    };
    const Row rows[] = {
        {"a file",
         {.kernelHandles = 1},
         [&] {
             HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
             EXPECT_NE(file, INVALID_HANDLE_VALUE);
             return [file] { CloseHandle(file); };
         }},
        {"a brush",
         {.gdiObjects = 1},
         [] {
             LOGBRUSH solid = {BS_SOLID, 0, 0};
             HBRUSH brush = CreateBrushIndirect(&solid);
             return [brush] { DeleteObject(brush); };
         }},
        {"a font",
         {.gdiObjects = 1},
         [] {
             HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Courier New");
             return [font] { DeleteObject(font); };
         }},
        {"two of the screen's device contexts",
         {.gdiObjects = 2},
         [] {
             HDC first = GetDC(nullptr), second = GetDC(nullptr);
             EXPECT_NE(first, second);
             return [first, second] {
                 EXPECT_EQ(ReleaseDC(nullptr, second), 1);
                 EXPECT_EQ(ReleaseDC(nullptr, first), 1);
             };
         }},
        // A window's device context is the window's own: it goes with it.
        {"a window with its device context",
         {.windows = 1},
         [] {
             HWND window =
                 CreateWindowExA(0, "counted", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
             EXPECT_NE(GetDC(window), nullptr);
             return [window] { DestroyWindow(window); };
         }},
        {"a rendering context",
         {.renderingContexts = 1},
         [&] {
             HGLRC context = wglCreateContext(gl_.dc());
             EXPECT_NE(context, nullptr);
             return [context] { wglDeleteContext(context); };
         }},
        {"DirectInput and a device",
         {.directInputObjects = 2},
         [] {
             IDirectInput8A* input = nullptr;
             EXPECT_EQ(DirectInput8Create(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8A,
                                          reinterpret_cast<void**>(&input), nullptr),
                       DI_OK);
             IDirectInputDevice8A* device = nullptr;
             EXPECT_EQ(input->CreateDevice(GUID_SysMouse, &device, nullptr), DI_OK);
             // A second reference keeps it alive until the last Release.
             device->AddRef();
             return [input, device] {
                 device->Release();
                 EXPECT_EQ(hl::LiveObjects().directInputObjects, 2);
                 device->Release();
                 input->Release();
             };
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::function<void()> giveBack = row.make();
        EXPECT_EQ(hl::LiveObjects(), base_ + row.made);
        giveBack();
        EXPECT_EQ(hl::LiveObjects(), base_);
    }
    EXPECT_TRUE(DeleteFileA(path.c_str()));
}

TEST(LiveObjects, AFreshDesktopTakesBackFilesAndGdiObjects) {
    hl::Install();
    hl::Reset();
    const std::string path = oglw::test::TempPath("left");
    ASSERT_NE(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
    LOGBRUSH solid = {BS_SOLID, 0, 0};
    ASSERT_NE(CreateBrushIndirect(&solid), nullptr);
    ASSERT_NE(GetDC(nullptr), nullptr);
    hl::Reset();
    EXPECT_EQ(hl::LiveObjects(), Counts{});
    EXPECT_TRUE(DeleteFileA(path.c_str()));
}

}  // namespace
