// The desktop on the headless backend: display modes, the cursor counter,
// metrics and the work area.
#include <gtest/gtest.h>

#include <oglw/headless/headless.h>

#include <vector>

namespace {

namespace hl = oglw::headless;

std::vector<std::pair<WPARAM, LPARAM>> displayChanges;

LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_DISPLAYCHANGE) displayChanges.emplace_back(wp, lp);
    return DefWindowProcA(w, m, wp, lp);
}

DEVMODEA Mode(DWORD width, DWORD height, DWORD bits, DWORD hz) {
    DEVMODEA m{};
    m.dmSize = sizeof m;
    m.dmPelsWidth = width;
    m.dmPelsHeight = height;
    m.dmBitsPerPel = bits;
    m.dmDisplayFrequency = hz;
    m.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    return m;
}

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        hl::Reset();
        displayChanges.clear();
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = "desk";
        ASSERT_TRUE(RegisterClassExA(&wc));
        window = CreateWindowExA(0, "desk", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override { hl::Reset(); }
    HWND window = nullptr;
};

TEST_F(DesktopTest, FullScreenModeMustExistAndRestoreGivesTheFirstModeBack) {
    struct Row {
        DEVMODEA mode;
        LONG result;
    };
    const Row rows[] = {
        {Mode(640, 480, 32, 60), DISP_CHANGE_BADMODE},     {Mode(800, 600, 32, 75), DISP_CHANGE_BADMODE},
        {Mode(800, 600, 16, 60), DISP_CHANGE_BADMODE},     {Mode(800, 600, 32, 60), DISP_CHANGE_SUCCESSFUL},
        {Mode(1024, 768, 32, 60), DISP_CHANGE_SUCCESSFUL},  // a second change keeps the first saved mode
    };
    for (Row row : rows)
        EXPECT_EQ(ChangeDisplaySettingsA(&row.mode, CDS_FULLSCREEN), row.result) << row.mode.dmPelsWidth;
    DEVMODEA back = Mode(800, 600, 32, 60);
    ASSERT_EQ(ChangeDisplaySettingsA(&back, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(hl::DisplayedMode().width, 800u);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    ASSERT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(hl::DisplayedMode().width, 1024u);
    EXPECT_EQ(hl::DisplayedMode().height, 768u);
    EXPECT_EQ(displayChanges.back(), (std::pair<WPARAM, LPARAM>{32, MAKELPARAM(1024, 768)}));
    const size_t told = displayChanges.size();
    EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);  // nothing left to restore
    EXPECT_EQ(displayChanges.size(), told);
}

TEST_F(DesktopTest, UnknownRefreshAndA24BitScreenPassForSixtyHertzAt32Bits) {
    hl::SetDisplayModes({{800, 600, 24, 0}, {1024, 768, 24, 0}});
    DEVMODEA want = Mode(800, 600, 32, 60);
    EXPECT_EQ(ChangeDisplaySettingsA(&want, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    DEVMODEA now{};
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &now));
    EXPECT_EQ(now.dmPelsWidth, 800u);
    EXPECT_EQ(now.dmBitsPerPel, 32u);
    EXPECT_EQ(now.dmSize, sizeof(DEVMODEA));
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, 1, &now));
    EXPECT_EQ(now.dmPelsWidth, 1024u);
    EXPECT_FALSE(EnumDisplaySettingsA(nullptr, 2, &now));
}

TEST_F(DesktopTest, CursorCounterHidesBelowZeroAndTellsTheDesktopOnlyOnCrossing) {
    hl::StartCallLog();
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_FALSE(hl::CursorVisible());
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_FALSE(hl::CursorVisible());
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_TRUE(hl::CursorVisible());
    EXPECT_EQ(ShowCursor(TRUE), 1);
    EXPECT_EQ(hl::CallLog(), (std::vector<std::string>{"ShowCursor -1", "ShowCursor -2", "ShowCursor -1",
                                                       "ShowCursor 0", "ShowCursor 1"}));
}

TEST_F(DesktopTest, MetricsAndWorkAreaFollowTheDesktop) {
    hl::SetFrameMetrics(4, 5, 21);
    hl::SetDesktopSize(640, 480);
    hl::SetWorkArea(RECT{0, 0, 640, 450});
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
    EXPECT_EQ(GetSystemMetrics(SM_CXDLGFRAME), 4);
    EXPECT_EQ(GetSystemMetrics(SM_CYDLGFRAME), 5);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 21);
    RECT area{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0));
    EXPECT_EQ(area.bottom, 450);
    EXPECT_FALSE(SystemParametersInfoA(SPI_GETWORKAREA, 0, nullptr, 0));
}

}  // namespace
