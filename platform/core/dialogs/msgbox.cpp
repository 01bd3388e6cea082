// MessageBoxA: a modal box of the dialog manager with an icon, the text as a
// static control and one push button per answer.
#include <algorithm>
#include <string>
#include <vector>

#include "controls.h"
#include "dialog.h"
#include "msgbox.h"
#include "backend_state.h"
#include "shared/report.h"
#include "trace.h"

namespace oglw::plat {
namespace {

constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kMaxTextWidth = 420;

// Message boxes write in the message font of the desktop's non-client
// metrics, not in the system font: Tahoma at 8 points (11 pixels), as
// Windows' classic desktop (and Wine's) has it.
const char kMessageFace[] = "Tahoma";
constexpr int kMessageEmPixels = 11;

struct Answer {
    int id;
    const char* label;
};

// What the box's procedure needs to know, on MessageBoxA's stack.
struct BoxInfo {
    std::vector<Answer> answers;
    std::vector<HWND> buttons;
    int defaultIndex = 0;
    // The answer of Escape and of the close box: Cancel where there is one,
    // OK for a lone OK button, none otherwise.
    int escapeAnswer = 0;
};

// The buttons of a box of `type`, in their order.
std::vector<Answer> AnswersOf(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
        case MB_ABORTRETRYIGNORE:
            return {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}};
        case MB_YESNOCANCEL:
            return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
        case MB_YESNO:
            return {{IDYES, "Yes"}, {IDNO, "No"}};
        case MB_RETRYCANCEL:
            return {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
        default:
            return {{IDOK, "OK"}};
    }
}

int EscapeAnswerOf(const std::vector<Answer>& answers) {
    for (const Answer& answer : answers)
        if (answer.id == IDCANCEL) return IDCANCEL;
    return answers.size() == 1 && answers[0].id == IDOK ? IDOK : 0;
}

int DefaultIndexOf(UINT type, size_t count) {
    size_t index = (type & MB_DEFMASK) >> 8;
    return index < count ? (int)index : 0;
}

// Each box keeps its record in its window's userData, so boxes may nest.
BoxInfo* InfoOf(HWND box) {
    WindowObject* window = FindWindowObject(box);
    return window != nullptr ? reinterpret_cast<BoxInfo*>(window->userData) : nullptr;
}

INT_PTR CALLBACK MessageBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    BoxInfo* info = InfoOf(box);
    switch (message) {
        case WM_INITDIALOG:
            info = reinterpret_cast<BoxInfo*>(lParam);
            if (WindowObject* window = FindWindowObject(box)) window->userData = reinterpret_cast<LONG_PTR>(info);
            SetFocus(info->buttons[(size_t)info->defaultIndex]);
            return FALSE;  // the focus is placed
        case WM_COMMAND: {
            BoxInfo* current = info;
            if (current == nullptr) return TRUE;
            HWND sender = (HWND)lParam;
            if (sender != nullptr &&
                std::find(current->buttons.begin(), current->buttons.end(), sender) != current->buttons.end()) {
                EndDialog(box, LOWORD(wParam));
            } else if (LOWORD(wParam) == IDCANCEL && current->escapeAnswer != 0) {
                EndDialog(box, current->escapeAnswer);
            }
            return TRUE;
        }
        case WM_CLOSE:
            if (info != nullptr && info->escapeAnswer != 0) EndDialog(box, info->escapeAnswer);
            return TRUE;
        default:
            return FALSE;
    }
}

// The text broken into lines that fit kMaxTextWidth, with their widest width.
std::string WrapText(const std::string& text, const FontMetrics& font, int* widest) {
    std::string out;
    *widest = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line;
        size_t pos = start;
        auto emit = [&](const std::string& done) {
            *widest = std::max(*widest, MeasureTextWidth(font.face, font.emPixels, FW_NORMAL, done));
            out += done;
            out += '\n';
        };
        while (pos < end) {
            size_t space = text.find(' ', pos);
            if (space == std::string::npos || space > end) space = end;
            std::string word = text.substr(pos, space - pos);
            std::string candidate = line.empty() ? word : line + " " + word;
            if (!line.empty() && MeasureTextWidth(font.face, font.emPixels, FW_NORMAL, candidate) > kMaxTextWidth) {
                emit(line);
                line = word;
            } else {
                line = candidate;
            }
            pos = space + 1;
        }
        emit(line);
        start = end + 1;
    }
    if (!out.empty()) out.pop_back();
    return out;
}

}  // namespace

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    BoxInfo info;
    info.answers = AnswersOf(type);
    info.defaultIndex = DefaultIndexOf(type, info.answers.size());
    info.escapeAnswer = EscapeAnswerOf(info.answers);
    int icon = (int)(type & MB_ICONMASK);

    const FontMetrics font = MeasureFont(kMessageFace, kMessageEmPixels, FW_NORMAL);
    int textWidth = 0;
    std::string wrapped = WrapText(text != nullptr ? text : "", font, &textWidth);
    int lines = 1 + (int)std::count(wrapped.begin(), wrapped.end(), '\n');
    int textHeight = lines * font.cellHeight;
    textWidth += 8;  // room for the drawing's own rounding of glyph widths

    int count = (int)info.answers.size();
    int buttonsWidth = count * kButtonWidth + (count - 1) * kButtonGap;
    int textLeft = kMargin + (icon != 0 ? kIconSize + kMargin : 0);
    int bodyHeight = std::max(textHeight, icon != 0 ? kIconSize : 0);
    int clientWidth = std::max(textLeft + textWidth + kMargin, buttonsWidth + 2 * kMargin);
    int clientHeight = kMargin + bodyHeight + kMargin + kButtonHeight + kMargin;

    BoxSetup setup;
    setup.owner = owner;
    setup.title = caption != nullptr ? caption : "Error";
    setup.style = WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    setup.clientWidth = clientWidth;
    setup.clientHeight = clientHeight;
    setup.procedure = MessageBoxProc;
    setup.initParam = (LPARAM)&info;
    setup.font = CreateFontA(-kMessageEmPixels, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, kMessageFace);
    HFONT messageFont = setup.font;
    HWND box = CreateBox(setup);
    if (box == nullptr) return 0;

    if (icon != 0) {
        HWND iconControl = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_ICON, kMargin, kMargin,
                                           kIconSize, kIconSize, box, nullptr, nullptr, nullptr);
        SendMessageToWindow(iconControl, STM_SETICONKIND, (WPARAM)icon, 0);
    }
    int textTop = kMargin + (bodyHeight - textHeight) / 2;
    HWND textControl = CreateWindowExA(0, "STATIC", wrapped.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT, textLeft, textTop,
                                       textWidth, textHeight, box, (HMENU)(INT_PTR)0xFFFF, nullptr, nullptr);
    SendMessageToWindow(textControl, WM_SETFONT, (WPARAM)messageFont, 0);
    int left = (clientWidth - buttonsWidth) / 2;
    int top = clientHeight - kMargin - kButtonHeight;
    for (int i = 0; i < count; ++i) {
        DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == info.defaultIndex ? BS_DEFPUSHBUTTON : 0);
        HWND button = CreateWindowExA(0, "BUTTON", info.answers[(size_t)i].label, style,
                                      left + i * (kButtonWidth + kButtonGap), top, kButtonWidth, kButtonHeight, box,
                                      (HMENU)(INT_PTR)info.answers[(size_t)i].id, nullptr, nullptr);
        if (button == nullptr) {
            DestroyWindow(box);
            return 0;
        }
        SendMessageToWindow(button, WM_SETFONT, (WPARAM)messageFont, 0);
        info.buttons.push_back(button);
    }
    return (int)RunModalBox(box);
}

int DefaultAnswer(UINT type) {
    std::vector<Answer> answers = AnswersOf(type);
    return answers[(size_t)DefaultIndexOf(type, answers.size())].id;
}

}  // namespace oglw::plat

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    using namespace oglw::plat;
    if (EnterCall("MessageBoxA")) return 0;
    if (!DisplayAvailable()) {
        // No desktop to show it on: the text still reaches the user.
        Report("%s: %s", caption != nullptr ? caption : "Error", text != nullptr ? text : "");
        return DefaultAnswer(type);
    }
    return ShowMessageBox(owner, text, caption, type);
}

bool oglw::plat::DisplayAvailable() {
    return !DisplayLost() && TryStartBackend();
}
