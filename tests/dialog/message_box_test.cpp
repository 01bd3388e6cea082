// MessageBoxA on the headless desktop: answered with keys, the pointer and
// the close box, while the program's other windows keep their messages.
#include <string>
#include <vector>

#include "dialog_fixture.h"

using namespace oglw::headless;

namespace {

struct AnswerCase {
    const char* name;
    UINT type;
    std::vector<DialogAction> actions;
    int answer;
};

DialogAction K(int vk) {
    return KeyAction(vk);
}

class MessageBoxUser : public DialogTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(MessageBoxUser, AnswersWithTheButtonTheUserChose) {
    const AnswerCase& c = GetParam();
    QueueDialogActions(c.actions);
    EXPECT_EQ(MessageBoxA(nullptr, "Run in fullscreen ?", "Written by Vellquarin.", c.type), c.answer);
    ASSERT_EQ(ShownBoxes().size(), 1u);
    EXPECT_EQ(ShownBoxes()[0].title, "Written by Vellquarin.");
    EXPECT_EQ(ShownBoxes()[0].text, "Run in fullscreen ?");
}

constexpr UINT kQuestion = MB_YESNOCANCEL | MB_ICONQUESTION;

INSTANTIATE_TEST_SUITE_P(
    Answers, MessageBoxUser,
    ::testing::Values(
        AnswerCase{"EnterTakesTheFirstButton", kQuestion, {K(VK_RETURN)}, IDYES},
        AnswerCase{"TabThenEnterTakesTheSecond", kQuestion, {K(VK_TAB), K(VK_RETURN)}, IDNO},
        AnswerCase{"ShiftTabWrapsToCancel", kQuestion, {KeyAction(ShiftKey(VK_TAB)), K(VK_SPACE)}, IDCANCEL},
        AnswerCase{"EscapeCancels", kQuestion, {K(VK_ESCAPE)}, IDCANCEL},
        AnswerCase{"CloseBoxCancels", kQuestion, {CloseBoxAction()}, IDCANCEL},
        AnswerCase{"AltF4Cancels", kQuestion, {KeyAction(AltKey(VK_F4))}, IDCANCEL},
        AnswerCase{"AltF4OnALoneOkIsOk", MB_OK | MB_ICONERROR, {KeyAction(AltKey(VK_F4))}, IDOK},
        AnswerCase{"AltF4WithoutCancelDoesNothing", MB_YESNO, {KeyAction(AltKey(VK_F4)), K(VK_SPACE)}, IDYES},
        AnswerCase{"SecondDefaultButton", kQuestion | MB_DEFBUTTON2, {K(VK_RETURN)}, IDNO},
        AnswerCase{"ClickOnNo", kQuestion, {ClickControlAction(IDNO)}, IDNO},
        AnswerCase{"EscapeOnALoneOkIsOk", MB_OK | MB_ICONERROR, {K(VK_ESCAPE)}, IDOK},
        AnswerCase{"EscapeWithoutCancelDoesNothing", MB_YESNO, {K(VK_ESCAPE), K(VK_TAB), K(VK_SPACE)}, IDNO},
        AnswerCase{"OkCancel", MB_OKCANCEL | MB_ICONWARNING, {K(VK_TAB), K(VK_RETURN)}, IDCANCEL}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST_F(DialogTest, QueuedAnswersGoToTheBoxesInTheOrderTheyComeUp) {
    QueueMessageBoxAnswer(IDNO);
    QueueMessageBoxAnswer(IDOK);
    EXPECT_EQ(MessageBoxA(nullptr, "first", "one", MB_YESNOCANCEL), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "second", "two", MB_OK), IDOK);
}

TEST_F(DialogTest, ABoxTheScriptDidNotAnswerIsClosedInsteadOfWaitingForEver) {
    EXPECT_EQ(MessageBoxA(nullptr, "nobody answers", "box", MB_YESNOCANCEL), IDCANCEL);
}

// What the script tells the user leaves by the layer's one door: whole
// lines, each with the one prefix.
TEST_F(DialogTest, TheScriptsLinesCarryTheLayersOnePrefix) {
    ::testing::internal::CaptureStderr();
    QueueDialogActions({ClickControlAction(4242)});
    EXPECT_EQ(MessageBoxA(nullptr, "nobody answers", "box", MB_OK), IDOK);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err,
              "oglw: the box \"box\" has no control 4242 to click\n"
              "oglw: the scripted actions ran out for the box \"box\"; closing it\n");
}

// While the box is up, the owner is disabled and the program's other windows
// still get their posted messages; afterwards the owner works again.
struct Seen {
    bool posted = false;
    bool ownerDisabledMeanwhile = false;
};
Seen seen;
HWND owner = nullptr;

LRESULT CALLBACK OtherWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER + 1) {
        seen.posted = true;
        seen.ownerDisabledMeanwhile = !IsWindowEnabled(owner);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(DialogTest, TheBoxKeepsOtherWindowsMessagesFlowingAndDisablesItsOwnerMeanwhile) {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = OtherWindowProc;
    windowClass.lpszClassName = "Other";
    ASSERT_NE(RegisterClassExA(&windowClass), 0);
    owner =
        CreateWindowExA(0, "Other", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    HWND other = CreateWindowExA(0, "Other", "other", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_TRUE(owner && other);
    seen = {};
    PostMessageA(other, WM_USER + 1, 0, 0);
    QueueMessageBoxAnswer(IDOK);
    EXPECT_EQ(MessageBoxA(owner, "error", "Written by Vellquarin.", MB_ICONERROR), IDOK);
    EXPECT_TRUE(seen.posted);
    EXPECT_TRUE(seen.ownerDisabledMeanwhile);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

// A quit posted while a box is up waits for the box: the user still sees
// it and answers it, and the quit then reaches the program's own loop.
TEST_F(DialogTest, AQuitPostedMeanwhileWaitsUntilTheBoxIsAnswered) {
    PostQuitMessage(3);
    QueueMessageBoxAnswer(IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "Can't create sprite", "Written by Vellquarin.", MB_YESNO), IDNO);
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
}

}  // namespace
