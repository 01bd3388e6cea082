// The framework's keyboard and mouse over the platform's DirectInput on the
// headless desktop: opening, the two read procedures and their failure paths,
// acquisition bookkeeping, the key tests and the held mouse position.
#include <gtest/gtest.h>

#include <oglw/headless/headless.h>
#include <oglw/headless/input_script.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include <oglw/input/input.h>
#include "input_fixture.h"

namespace oglw::test {
namespace {

using headless::DeviceCall;
using headless::InputDevice;
using headless::MoveMouse;
using headless::PressButton;
using headless::PressKey;
using headless::QueueDeviceResult;
using headless::ReleaseKey;

// Drives the input procedures with scripted devices and compares their return values, the
// published key and mouse states and the acquisition flags. The position arithmetic is tested
// alone; the other tests share a fixture that opens the devices on the headless window. Each
// follows the same path: script an event or a failure, call a read, then look at what was
// published, because a press or a movement becomes visible only through a read. Failure cases
// first publish non-zero values, so that a cleared state can be told from one that was never
// filled.
TEST(ApplyMouseDeltaTest, HoldsThePositionInsideTheRange) {
    struct Row {
        int32_t position, delta, min, max, expected;
    } rows[] = {
        {400, 30, 0, 799, 430},
        {790, 30, 0, 799, 799},
        {10, -30, 0, 799, 0},
        {0, -5, 0, 799, 0},
        {900, -50, 0, 799, 749},  // pulled to max, then moved
        {900, 50, 0, 799, 799},
        {-100, 50, 0, 799, 0},  // moved, then held
        {-100, -50, 0, 799, 0},
        {5, 0, 10, 0, 0},  // min above max: always max
        {-5, 100, 10, 0, 0},
        // position + delta beyond the 32-bit range
        {INT_MAX - 5, 10, INT_MIN, INT_MAX, INT_MAX},
        {-1, INT_MIN, INT_MIN, INT_MAX, INT_MIN},
        {INT_MAX, INT_MAX, 0, 799, 799},
        {INT_MIN, INT_MAX, 0, 799, 0},
        {INT_MIN, INT_MIN, INT_MIN, INT_MAX, INT_MIN},
    };
    // The rows fix the order of the steps: pull down to max, add the delta, raise to min, lower to
    // max. For -100 + 50 the sum -50 is raised to 0; raising to min before the move would give 50.
    // With min 10 above max 0, the last step decides and the result is 0.
    for (const Row& row : rows) {
        // The position is updated in place, so a copy is passed and the row keeps its starting
        // value for the failure message.
        int32_t position = row.position;
        ApplyMouseDelta(row.delta, &position, row.min, row.max);
        EXPECT_EQ(position, row.expected)
            << row.position << " + " << row.delta << " in [" << row.min << ", " << row.max << "]";
    }
}

// Adds opening, a known starting state and two whole-state checks to the desktop fixture. The
// devices are opened by each test and not in SetUp, because one test needs to script missing parts
// first.
class KeyboardAndMouse : public InputDesktop {
protected:
    void Open(uint32_t expected = 0) { ASSERT_EQ(OpenInputDevices(window), expected); }

    // Puts a known, non-zero reading in both published states. The first
    // reads acquire the devices when they are not.
    void PublishSomething() {
        // These reads also use up movement left from earlier steps. Mouse values are relative, so
        // without them the deltaX of exactly 5 expected below could include old motion.
        ReadKeyboard();
        ReadMouse();
        PressKey(DIK_A);
        PressButton(1);
        MoveMouse(5, -5);
        ASSERT_EQ(ReadKeyboard(), 1);
        ASSERT_EQ(ReadMouse(), 1);
        ASSERT_EQ(KeyDown(DIK_A), 128u);
        ASSERT_EQ(mouseState.deltaX, 5);
        ASSERT_EQ(mouseState.rightButton, 1);
    }

    static bool MouseQuiet() {
        return mouseState.deltaX == 0 && mouseState.deltaY == 0 && mouseState.deltaZ == 0 &&
               mouseState.leftButton == 0 && mouseState.middleButton == 0 && mouseState.rightButton == 0;
    }
    // Asks through KeyDown instead of looking at the key block, so it also works when the keyboard
    // is absent and the block is null.
    static bool KeysUp() {
        for (uint32_t code = 0; code < 256; ++code)
            if (KeyDown(code) != 0) return false;
        return true;
    }
};

// The answer of OpenInputDevices is a set of bits: 1 for no DirectInput, 2 for no keyboard, 4 for
// no mouse. With both devices missing it is 2 + 4 = 6, and 0 means that everything opened.
TEST_F(KeyboardAndMouse, OpenReportsEachMissingPart) {
    struct Row {
        const char* name;
        bool keyboard, mouse;
        const char* failing;  // platform call made to fail, or null
        // The keyboard is set up before the mouse, so the first SetCooperativeLevel call is the
        // keyboard's and the second SetDataFormat call the mouse's.
        int nth;
        uint32_t expected;
        // A device whose set-up fails still counts: a refused keyboard level leaves 3 objects,
        // while a keyboard that is not present leaves 2.
        int objects;  // DirectInput's objects made: itself and the devices created
    } rows[] = {
        {"both devices", true, true, nullptr, 0, 0, 3},
        {"no keyboard", false, true, nullptr, 0, 2, 2},
        {"no mouse", true, false, nullptr, 0, 4, 2},
        {"neither", false, false, nullptr, 0, 6, 1},
        {"no DirectInput", true, true, "DirectInput8Create", 1, 1, 0},
        {"keyboard level refused", true, true, "IDirectInputDevice8A::SetCooperativeLevel", 1, 2, 3},
        {"mouse format refused", true, true, "IDirectInputDevice8A::SetDataFormat", 2, 4, 3},
        {"key blocks unavailable", true, true, "GlobalAlloc", 2, 2, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        headless::SetInputDevicePresent(InputDevice::Keyboard, row.keyboard);
        headless::SetInputDevicePresent(InputDevice::Mouse, row.mouse);
        if (row.failing != nullptr) headless::FailNthCall(row.failing, row.nth);
        EXPECT_EQ(OpenInputDevices(window), row.expected);
        EXPECT_EQ(headless::LiveObjects().directInputObjects, row.objects);

        if (row.expected == 1) {
            EXPECT_EQ(InputState.directInput, nullptr);
            EXPECT_EQ(InputState.keyboardDevice, nullptr);
            EXPECT_EQ(InputState.mouseDevice, nullptr);
        }
        // A device made before a later step failed stays, to be released at close.
        if (row.failing != nullptr && row.expected == 2) {
            EXPECT_NE(InputState.keyboardDevice, nullptr);
        }
        if (row.failing != nullptr && row.expected == 4) {
            EXPECT_NE(InputState.mouseDevice, nullptr);
        }
        // Without its key blocks the keyboard is absent.
        EXPECT_EQ(InputState.keyState == nullptr, (row.expected & 3) != 0);
        // The mask 3 joins the bits for no DirectInput and no keyboard, since either one leaves
        // the keyboard unusable. A missing mouse gives 4 & 3 = 0, so the keyboard is expected to
        // work in full.
        EXPECT_EQ(InputState.keyLatch == nullptr, (row.expected & 3) != 0);

        // Whatever is there works; what is not answers quietly.
        AcquireInput();
        PressKey(DIK_ESCAPE);
        MoveMouse(3, 0);
        EXPECT_EQ(ReadKeyboard(), (row.expected & 3) == 0 ? 1 : 0);
        EXPECT_EQ(KeyDown(DIK_ESCAPE), (row.expected & 3) == 0 ? 128u : 0u);
        EXPECT_EQ(KeyPressedOnce(DIK_ESCAPE), (row.expected & 3) == 0 ? 1u : 0u);
        // The flag stays 0 without a usable keyboard, even though AcquireInput was called above.
        EXPECT_EQ(InputState.keyboardAcquired, (row.expected & 3) == 0 ? 1 : 0);
        if (row.expected & 3) {
            EXPECT_TRUE(KeysUp());
        }
        // The mouse works only when neither bit 1 nor bit 4 is set, which among these rows leaves
        // the answers 0 and 2.
        if (row.expected == 0 || row.expected == 2) {
            EXPECT_EQ(ReadMouse(), 1);
            EXPECT_EQ(mouseState.deltaX, 3);
        } else {
            EXPECT_EQ(ReadMouse(), 0);
            EXPECT_TRUE(MouseQuiet());
        }

        // Closing releases all of them, the devices whose set-up failed too.
        CloseInputDevices();
        // A count of 0 proves that the partly set-up devices were released too, which null
        // pointers alone would not show.
        EXPECT_EQ(headless::LiveObjects().directInputObjects, 0);
        EXPECT_EQ(InputState.directInput, nullptr);
        EXPECT_EQ(InputState.keyboardDevice, nullptr);
        EXPECT_EQ(InputState.mouseDevice, nullptr);
        EXPECT_EQ(InputState.keyState, nullptr);
        EXPECT_EQ(InputState.keyLatch, nullptr);
        EXPECT_EQ(InputState.keyboardAcquired, 0);
        EXPECT_EQ(InputState.mouseAcquired, 0);
        headless::ResetInput();
    }
}

// The latch is set by a test that finds the key down and cleared by a test that finds it up. A
// held key therefore answers 1 once, and the key must be seen up by a test before it can answer 1
// again.
TEST_F(KeyboardAndMouse, KeyPressedOnceAnswersOncePerPressItSees) {
    Open();
    AcquireInput();
    struct Frame {
        const char* user;  // what happens before the frame's read
        uint32_t expected;
    } frames[] = {
        {"press", 1},   {"", 0},
        {"", 0},                               // held for three frames
        {"release", 0},                        // up
        {"press", 1},                          // pressed again
        {"release", 0}, {"press release", 0},  // too quick to be seen
        {"press", 1},
    };
    for (const Frame& frame : frames) {
        std::string user = frame.user;
        // The two conditions are independent: "press" and "release" each match one, "press
        // release" matches both and leaves the key up before the read, and the empty string
        // matches neither.
        if (user.starts_with("press")) PressKey(DIK_SPACE);
        if (user.ends_with("release")) ReleaseKey(DIK_SPACE);
        ASSERT_EQ(ReadKeyboard(), 1);
        EXPECT_EQ(KeyPressedOnce(DIK_SPACE), frame.expected) << "after \"" << frame.user << "\"";
    }
    EXPECT_EQ(KeyDown(DIK_SPACE), 128u);

    // Clearing the state leaves the latch, but a test made while cleared
    // finds the key up and so re-arms it for the next reading.
    ClearKeyState();
    EXPECT_EQ(KeyDown(DIK_SPACE), 0u);
    // This call matters for more than its answer. It finds the key up and clears the latch;
    // without it the last check would get 0, because the key was never released.
    EXPECT_EQ(KeyPressedOnce(DIK_SPACE), 0u);
    ASSERT_EQ(ReadKeyboard(), 1);
    EXPECT_EQ(KeyPressedOnce(DIK_SPACE), 1u);
}

TEST_F(KeyboardAndMouse, KeyCodesPastTheBlocksReadUpAndTouchNothing) {
    Open();
    // Marks every key as down, so a code that wrapped round into the block would be seen as
    // pressed.
    std::memset(InputState.keyState, 0x80, 256);
    // Cut to eight bits these codes would become 0, 1, 0 and 255, all of them inside the block.
    for (uint32_t code : {256u, 257u, 0x1000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(KeyDown(code), 0u) << code;
        EXPECT_EQ(KeyPressedOnce(code), 0u) << code;
    }
    // A wrapped code passed to KeyPressedOnce would have set a latch, so all 256 must still be 0.
    std::vector<uint8_t> latches(InputState.keyLatch, InputState.keyLatch + 256);
    EXPECT_EQ(latches, std::vector<uint8_t>(256, 0));
    // The last valid code still answers, which shows that the limit is not one too low.
    EXPECT_EQ(KeyDown(255), 128u);
}

TEST_F(KeyboardAndMouse, ReadsRetryOnceThroughAcquireAndClearWhenThatFails) {
    // Queued answers replace the device's own, one per call; once a queue is empty the scripted
    // device answers again. One queued read failure is therefore followed by a good second read.
    // The S_FALSE row shows that only DI_OK from Acquire leads to that second read, though S_FALSE
    // would pass a SUCCEEDED test.
    struct Row {
        const char* name;
        std::vector<HRESULT> reads;     // queued GetDeviceState answers
        std::vector<HRESULT> acquires;  // queued Acquire answers
        int32_t expected;
    } rows[] = {
        {"first read succeeds", {}, {}, 1},
        {"first read fails, Acquire succeeds, second read succeeds", {DIERR_INPUTLOST}, {DI_OK}, 1},
        {"Acquire answers S_FALSE", {DIERR_NOTACQUIRED}, {S_FALSE}, 0},
        {"Acquire fails", {DIERR_INPUTLOST}, {DIERR_OTHERAPPHASPRIO}, 0},
        {"second read fails", {DIERR_INPUTLOST, DIERR_NOTACQUIRED}, {DI_OK}, 0},
    };
    Open();
    AcquireInput();
    for (InputDevice device : {InputDevice::Keyboard, InputDevice::Mouse}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(device == InputDevice::Keyboard ? "keyboard: " : "mouse: ") + row.name);
            // Fills both states before each row, so the checks after a failed read see an actual
            // clearing. It must come before the results are queued, or its own reads would use
            // them up.
            PublishSomething();
            if (device == InputDevice::Keyboard) {
                PressKey(DIK_Z);
            } else {
                MoveMouse(-7, 2);
            }
            for (HRESULT hr : row.reads) QueueDeviceResult(device, DeviceCall::GetDeviceState, hr);
            for (HRESULT hr : row.acquires) QueueDeviceResult(device, DeviceCall::Acquire, hr);
            if (device == InputDevice::Keyboard) {
                EXPECT_EQ(ReadKeyboard(), row.expected);
                EXPECT_EQ(KeyDown(DIK_Z), row.expected == 1 ? 128u : 0u);
                if (row.expected == 0) {
                    EXPECT_TRUE(KeysUp());
                }
            } else {
                EXPECT_EQ(ReadMouse(), row.expected);
                if (row.expected == 1) {
                    // The new movement together with the button still held shows that the retried
                    // read published a complete state.
                    EXPECT_EQ(mouseState.deltaX, -7);
                    EXPECT_EQ(mouseState.deltaY, 2);
                    EXPECT_EQ(mouseState.rightButton, 1);
                } else {
                    // The right button is still held in the script, yet it must read 0: a failed
                    // read clears the state and does not keep the previous one.
                    EXPECT_TRUE(MouseQuiet());
                }
            }
            // Z has to be up again so that the next row's result depends on its own press. A and
            // the right button stay held.
            ReleaseKey(DIK_Z);
        }
    }
}

TEST_F(KeyboardAndMouse, FirstReadAcquiresTheDeviceOnItsOwn) {
    Open();
    EXPECT_EQ(ReadMouse(), 1);
    EXPECT_EQ(ReadKeyboard(), 1);
    // The flags record AcquireInput only. A read that acquires its device by itself leaves them at
    // 0, so a later AcquireInput still does its work.
    EXPECT_EQ(InputState.mouseAcquired, 0);
    EXPECT_EQ(InputState.keyboardAcquired, 0);
    MoveMouse(0, 9);
    PressKey(DIK_LEFT);
    EXPECT_EQ(ReadMouse(), 1);
    EXPECT_EQ(ReadKeyboard(), 1);
    EXPECT_EQ(mouseState.deltaY, 9);
    EXPECT_EQ(KeyDown(DIK_LEFT), 128u);
}

TEST_F(KeyboardAndMouse, MouseButtonsArePublishedLeftMiddleRight) {
    Open();
    AcquireInput();
    struct Row {
        int button;
        // A pointer to member lets the same loop check whichever word belongs to the button. The
        // device numbers right as 1 and middle as 2, unlike the published order.
        int32_t MouseState::*word;
    } rows[] = {{0, &MouseState::leftButton}, {1, &MouseState::rightButton}, {2, &MouseState::middleButton}};
    for (const Row& row : rows) {
        PressButton(row.button);
        ASSERT_EQ(ReadMouse(), 1);
        // All three words are checked after each press, so a button that also set another's word
        // would be caught.
        for (const Row& other : rows) EXPECT_EQ(mouseState.*other.word, other.button == row.button ? 1 : 0);
        headless::ReleaseButton(row.button);
    }
    PressButton(3);  // the fourth button is not published
    headless::TurnWheel(-3);
    ASSERT_EQ(ReadMouse(), 1);
    // One wheel step is 120 units, so three steps back give -3 * 120 = -360.
    EXPECT_EQ(mouseState.deltaZ, -360);
    EXPECT_EQ(mouseState.leftButton + mouseState.middleButton + mouseState.rightButton, 0);
}

TEST_F(KeyboardAndMouse, AcquireAndUnacquireKeepTheirOwnFlagsAndClear) {
    Open();
    headless::StartCallLog();
    // Counts exact matches since the log was started. The totals keep growing, so an unchanged
    // number after a second call means that the call reached no device.
    auto calls = [](const char* name) {
        const std::vector<std::string>& log = headless::CallLog();
        return std::count(log.begin(), log.end(), std::string(name));
    };

    // The flags record the procedures' calls whatever Acquire answered.
    QueueDeviceResult(InputDevice::Keyboard, DeviceCall::Acquire, DIERR_OTHERAPPHASPRIO);
    QueueDeviceResult(InputDevice::Mouse, DeviceCall::Acquire, DIERR_OTHERAPPHASPRIO);
    AcquireInput();
    EXPECT_EQ(InputState.keyboardAcquired, 1);
    EXPECT_EQ(InputState.mouseAcquired, 1);
    // One call per device. The repeated AcquireInput must leave the total at 2 because both flags
    // are already set, even though both devices refused the first time.
    EXPECT_EQ(calls("IDirectInputDevice8A::Acquire"), 2);
    AcquireInput();
    EXPECT_EQ(calls("IDirectInputDevice8A::Acquire"), 2);

    PublishSomething();  // the reads acquire the devices on their own
    UnacquireInput();
    EXPECT_EQ(InputState.keyboardAcquired, 0);
    EXPECT_EQ(InputState.mouseAcquired, 0);
    EXPECT_TRUE(KeysUp());
    EXPECT_TRUE(MouseQuiet());
    // The Unacquire total is not disturbed by the reads above, which call Acquire on their own.
    EXPECT_EQ(calls("IDirectInputDevice8A::Unacquire"), 2);
    UnacquireInput();
    EXPECT_EQ(calls("IDirectInputDevice8A::Unacquire"), 2);

    // Acquiring again clears what the reads published in between.
    PublishSomething();
    // The flags are 0 again after UnacquireInput, so this call takes the full path and clears both
    // states.
    AcquireInput();
    EXPECT_TRUE(KeysUp());
    EXPECT_TRUE(MouseQuiet());
}

TEST_F(KeyboardAndMouse, LosingTheForegroundQuietensBothDevicesUntilItComesBack) {
    Open();
    AcquireInput();
    PublishSomething();

    LoseForeground();
    // Movement and a key press while another program has the foreground must neither be read now
    // nor turn up after the return.
    MoveMouse(12, 0);
    PressKey(DIK_ESCAPE);
    EXPECT_EQ(ReadMouse(), 0);
    EXPECT_EQ(ReadKeyboard(), 0);
    EXPECT_TRUE(MouseQuiet());
    EXPECT_TRUE(KeysUp());
    EXPECT_EQ(ReadMouse(), 0);  // still not the foreground: Acquire keeps failing

    RegainForeground();
    // AcquireInput is not called again: the read's own retry gets the device back once the window
    // has the foreground.
    EXPECT_EQ(ReadMouse(), 1);
    EXPECT_EQ(ReadKeyboard(), 1);
    EXPECT_TRUE(MouseQuiet());  // nothing of what happened meanwhile
    EXPECT_TRUE(KeysUp());
    // Fresh input after the return proves that the quiet readings above came from working devices
    // and not from failed reads.
    MoveMouse(12, 0);
    PressKey(DIK_ESCAPE);
    EXPECT_EQ(ReadMouse(), 1);
    EXPECT_EQ(ReadKeyboard(), 1);
    EXPECT_EQ(mouseState.deltaX, 12);
    EXPECT_EQ(KeyDown(DIK_ESCAPE), 128u);
}

}  // namespace
}  // namespace oglw::test
