// The scripted user of dialogs and message boxes, fed to the dialog manager
// through its idle hook.
#include <oglw/headless/dialog_script.h>

#include <deque>
#include <map>

#include "backend.h"
#include "shared/report.h"
#include "test_control.h"

namespace oglw::headless {
namespace {

namespace testctl = plat::testctl;

// The id of a message box's text: the static control id Windows gives it.
constexpr int kMessageTextId = 0xFFFF;

// One user's actions for one box, and how far they got.

struct Turn {
    std::vector<DialogAction> actions;
    size_t next = 0;
    bool scripted = false;
    int closeAttempts = 0;
};

struct ScriptState {
    std::deque<Turn> waiting;
    std::map<HWND, Turn> running;
    bool unavailable = false;
    std::vector<ShownBox> shown;
};

ScriptState& State() {
    static ScriptState state;
    return state;
}

std::string TextOf(HWND window) {
    const auto facts = testctl::DescribeWindow(window);
    return facts ? facts->text : std::string();
}

void PressKey(HWND box, const DialogKey& key) {
    if (key.withAlt) plat::InputKey(box, VK_MENU, true, key.withShift);
    plat::InputKey(box, key.virtualKey, true, key.withShift);
    plat::InputKey(box, key.virtualKey, false, key.withShift);
    if (key.withAlt) plat::InputKey(box, VK_MENU, false, key.withShift);
}

void Click(HWND box, int x, int y) {
    plat::InputPointerMotion(box, x, y, true);
    plat::InputPointerButton(box, 0, true, x, y);
    plat::InputPointerButton(box, 0, false, x, y);
}

// One scripted action, through the events a real desktop would deliver.
void Deliver(HWND box, const DialogAction& action) {
    switch (action.kind) {
        case DialogAction::Key:
            PressKey(box, action.key);
            break;
        case DialogAction::Click:
            Click(box, action.x, action.y);
            break;
        case DialogAction::ClickControl: {
            const auto control = testctl::DescribeWindow(GetDlgItem(box, action.controlId));
            if (!control) {
                plat::Report("the box \"%s\" has no control %d to click", TextOf(box).c_str(), action.controlId);
                break;
            }
            const RECT& r = control->rect;  // the box's client coordinates
            Click(box, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
            break;
        }
        case DialogAction::CloseBox:
            plat::InputWindowCloseRequest(box);
            break;
    }
}

// A turn that ran out while its box is still up: the close box first, then
// the box is ended outright (destroyed, when even that fails), so no test
// waits for ever.
void GiveUp(HWND box, Turn& turn) {
    if (turn.closeAttempts == 0) {
        plat::Report("%s for the box \"%s\"; closing it",
                     turn.scripted ? "the scripted actions ran out" : "no scripted actions", TextOf(box).c_str());
    }
    if (turn.closeAttempts++ == 0) {
        plat::InputWindowCloseRequest(box);
    } else if (!EndDialog(box, IDCANCEL)) {
        DestroyWindow(box);
    }
}

bool Unavailable() {
    return State().unavailable;
}

// A box's loop started: it is noted as shown and takes the next waiting turn
// (or none); it ended: its turn goes.
void ModalChanged(HWND box, bool started) {
    ScriptState& state = State();
    if (!started) {
        state.running.erase(box);
        return;
    }
    ShownBox shown;
    shown.title = TextOf(box);
    if (HWND text = GetDlgItem(box, kMessageTextId)) shown.text = TextOf(text);
    state.shown.push_back(shown);
    Turn turn;
    if (!state.waiting.empty()) {
        turn = std::move(state.waiting.front());
        state.waiting.pop_front();
    }
    state.running[box] = std::move(turn);
}

// The box's loop is idle: its turn's next action, or, once they ran out, the
// box is given up.
bool DeliverNext(HWND box) {
    ScriptState& state = State();
    auto found = state.running.find(box);
    if (found == state.running.end()) return false;
    Turn& turn = found->second;
    if (turn.next < turn.actions.size()) {
        Deliver(box, turn.actions[turn.next++]);
    } else {
        GiveUp(box, turn);
    }
    return true;
}

const testctl::ModalScript kScript = {Unavailable, ModalChanged, DeliverNext};

void Queue(std::vector<DialogAction> actions) {
    InstallDialogScript();
    Turn turn;
    turn.actions = std::move(actions);
    turn.scripted = true;
    State().waiting.push_back(std::move(turn));
}

}  // namespace

DialogAction KeyAction(DialogKey key) {
    DialogAction action;
    action.kind = DialogAction::Key;
    action.key = key;
    return action;
}

DialogAction ClickAction(int x, int y) {
    DialogAction action;
    action.kind = DialogAction::Click;
    action.x = x;
    action.y = y;
    return action;
}

DialogAction ClickControlAction(int id) {
    DialogAction action;
    action.kind = DialogAction::ClickControl;
    action.controlId = id;
    return action;
}

DialogAction CloseBoxAction() {
    DialogAction action;
    action.kind = DialogAction::CloseBox;
    return action;
}

void QueueDialogKeys(std::initializer_list<DialogKey> keys) {
    std::vector<DialogAction> actions;
    for (const DialogKey& key : keys) actions.push_back(KeyAction(key));
    Queue(std::move(actions));
}

void QueueDialogActions(const std::vector<DialogAction>& actions) {
    Queue(actions);
}

std::vector<DialogKey> OptionsDialogKeys(int sampleCount, bool fullScreen, bool vsync) {
    const int entry = sampleCount < 2 ? 0 : sampleCount >= 8 ? 4 : sampleCount / 2;
    std::vector<DialogKey> keys;
    if (entry > 0 || !fullScreen || !vsync) {
        keys.insert(keys.end(), {VK_TAB, VK_TAB});  // from Ok past Cancel to the list
        keys.insert(keys.end(), (size_t)entry, DialogKey(VK_DOWN));
    }
    if (!fullScreen || !vsync) {
        keys.push_back(VK_TAB);  // Full Screen
        if (!fullScreen) keys.push_back(VK_SPACE);
    }
    if (!vsync) keys.insert(keys.end(), {VK_TAB, VK_SPACE});  // VSync
    keys.push_back(VK_RETURN);                                // Ok, the default push button
    return keys;
}

void QueueOptionsDialog(int sampleCount, bool fullScreen, bool vsync) {
    std::vector<DialogAction> actions;
    for (const DialogKey& key : OptionsDialogKeys(sampleCount, fullScreen, vsync)) actions.push_back(KeyAction(key));
    Queue(std::move(actions));
}

void QueueDialogClose() {
    Queue({CloseBoxAction()});
}

// The button's id is its answer.
void QueueMessageBoxAnswer(int answer) {
    Queue({ClickControlAction(answer)});
}

void InstallDialogScript() {
    testctl::SetModalScript(&kScript);
}

void SetDialogUnavailable(bool unavailable) {
    InstallDialogScript();
    State().unavailable = unavailable;
}

const std::vector<ShownBox>& ShownBoxes() {
    return State().shown;
}

void ResetDialogScript() {
    InstallDialogScript();
    ScriptState& state = State();
    state.waiting.clear();
    state.running.clear();
    state.unavailable = false;
    state.shown.clear();
}

}  // namespace oglw::headless
