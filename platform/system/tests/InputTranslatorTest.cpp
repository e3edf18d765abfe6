/*
 * Checks how raw input events become window messages and journal records. Key, Mouse and WheelTurn
 * build the events. Translate turns one into a message, a record and a mouse flag and updates the
 * held buttons, while RecordOf gives the record alone and leaves the buttons as they were. The
 * last test sends keys through the headless window system instead, where a journal hook copies
 * each record into a vector that the fixture publishes through a global pointer.
 */
#include "platform/system/InputTranslator.h"

#include <gtest/gtest.h>

#include "platform/testing/HeadlessFixture.h"

namespace terrix::platform::testing {
namespace {

// The scan code is fixed at 0x1E, which the expected values below rely on: 'A' is 0x41, so its
// record has 0x1E41 in paramL.
InputEvent Key(InputKind kind, WPARAM virtualKey, bool alt = false, BYTE character = 0) {
    InputEvent e;
    e.kind = kind;
    e.virtualKey = virtualKey;
    e.scanCode = 0x1E;
    e.character = character;
    e.alt = alt;
    return e;
}

InputEvent Mouse(InputKind kind, MouseButton button, int x, int y) {
    InputEvent e;
    e.kind = kind;
    e.button = button;
    e.x = x;
    e.y = y;
    return e;
}

// The button is only a filler that Mouse needs; the wheel test below checks that it is not taken
// for a press.
InputEvent WheelTurn(int x, int y, int delta) {
    InputEvent e = Mouse(InputKind::Wheel, MouseButton::Left, x, y);
    e.wheel = delta;
    return e;
}

TEST(InputTranslator, TheHookRecordNamesTheMessageThatIsQueued) {
    using enum InputKind;
    struct Case {
        const char* name;
        InputEvent event;
        UINT message;
        UINT paramL, paramH;
    };
    // clang-format off
    const Case cases[] = {
        {"key down",     Key(KeyDown, 'A'),           WM_KEYDOWN,     'A' | 0x1E00, 1},
        {"key up",       Key(KeyUp, 'A'),             WM_KEYUP,       'A' | 0x1E00, 1},
        {"Alt key down", Key(KeyDown, VK_F1, true),   WM_SYSKEYDOWN,  VK_F1 | 0x1E00, 1},
        {"Alt key up",   Key(KeyUp, VK_F1, true),     WM_SYSKEYUP,    VK_F1 | 0x1E00, 1},
        {"move",         Mouse(MouseMove, MouseButton::Left, 30, 40),     WM_MOUSEMOVE,   30, 40},
        {"left down",    Mouse(ButtonDown, MouseButton::Left, 1, 2),      WM_LBUTTONDOWN, 1, 2},
        {"left up",      Mouse(ButtonUp, MouseButton::Left, 1, 2),        WM_LBUTTONUP,   1, 2},
        {"right down",   Mouse(ButtonDown, MouseButton::Right, 3, 4),     WM_RBUTTONDOWN, 3, 4},
        {"right up",     Mouse(ButtonUp, MouseButton::Right, 3, 4),       WM_RBUTTONUP,   3, 4},
        {"middle down",  Mouse(ButtonDown, MouseButton::Middle, 5, 6),    WM_MBUTTONDOWN, 5, 6},
        {"middle up",    Mouse(ButtonUp, MouseButton::Middle, 5, 6),      WM_MBUTTONUP,   5, 6},
        {"wheel",        WheelTurn(7, 8, -120),                           WM_MOUSEWHEEL,  7, 8},
    };
    // clang-format on
    InputTranslator own;
    // Being const, it shows that a record can be made without touching the held buttons.
    const InputTranslator elsewhere;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TranslatedInput t = own.Translate(c.event, 1234);
        EXPECT_EQ(t.message.message, c.message);
        EXPECT_EQ(t.record.message, c.message);
        EXPECT_EQ(t.record.paramL, c.paramL);
        EXPECT_EQ(t.record.paramH, c.paramH);
        EXPECT_EQ(t.record.time, 1234u);
        EXPECT_EQ(t.message.time, 1234u);
        // The key messages run from 0x100 to 0x105 and WM_MOUSEMOVE is 0x200, so this comparison
        // splits the table into keys and mouse.
        EXPECT_EQ(t.mouse, c.message >= WM_MOUSEMOVE);
        // Input elsewhere on the display gets the very same record.
        const EVENTMSG r = elsewhere.RecordOf(c.event, 1234);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.paramL, c.paramL);
        EXPECT_EQ(r.paramH, c.paramH);
        EXPECT_EQ(r.time, 1234u);
    }
}

TEST(InputTranslator, KeyMessagesCarryScanCodeAltRepeatReleaseAndCharacterInLParam) {
    InputTranslator input;
    // Read as 64 unsigned bits, because the character lies above bit 31 and would be lost in a
    // 32-bit value.
    const auto bits = [&](const InputEvent& e) {
        return static_cast<std::uint64_t>(input.Translate(e, 0).message.lParam);
    };
    // From the top: the character 'a' (0x61) from bit 32 up, the scan code 0x1E in bits 16 to 23,
    // and the repeat count 1 in the low word.
    EXPECT_EQ(bits(Key(InputKind::KeyDown, 'A', false, 'a')), 0x61'001E'0001u);
    // Alt adds bit 29, which turns the upper word 0x001E into 0x201E.
    EXPECT_EQ(bits(Key(InputKind::KeyDown, 'A', true, 'a')), 0x61'201E'0001u);
    EXPECT_EQ(bits(Key(InputKind::KeyUp, 'A', false, 'a')), 0xC01E'0001u);  // no character
    // A release sets bits 30 and 31 (0xC000 in the upper word), and Alt adds 0x2000, which makes
    // 0xE01E.
    EXPECT_EQ(bits(Key(InputKind::KeyUp, 'A', true)), 0xE01E'0001u);
    InputEvent repeat = Key(InputKind::KeyDown, 'A', false, 'a');
    // A repeat sets bit 30 alone; bit 31 stays clear, since the key is not being released.
    repeat.repeat = true;
    EXPECT_EQ(bits(repeat), 0x61'401E'0001u);  // the key was down before
    EXPECT_EQ(input.Translate(Key(InputKind::KeyDown, VK_RETURN), 0).message.wParam, VK_RETURN);
}

TEST(InputTranslator, MouseMessagesCarryTheButtonsHeldAndOnlyOwnInputChangesThem) {
    InputTranslator input;
    InputEvent right = Mouse(InputKind::ButtonDown, MouseButton::Right, 0, 0);
    // The message of a press already counts the button it presses.
    EXPECT_EQ(input.Translate(right, 0).message.wParam, MK_RBUTTON);
    InputEvent move = Mouse(InputKind::MouseMove, MouseButton::Left, 0, 0);
    move.shift = true;
    move.control = true;
    // The right button comes from the translator's own state, Shift and Control from the event.
    EXPECT_EQ(input.Translate(move, 0).message.wParam, MK_RBUTTON | MK_SHIFT | MK_CONTROL);
    // A press elsewhere on the display is not held over our windows.
    input.RecordOf(Mouse(InputKind::ButtonDown, MouseButton::Left, 0, 0), 0);
    EXPECT_EQ(input.buttons(), MK_RBUTTON);
    const InputEvent left = Mouse(InputKind::ButtonDown, MouseButton::Left, 0, 0);
    EXPECT_EQ(input.Translate(left, 0).message.wParam, MK_RBUTTON | MK_LBUTTON);
    right.kind = InputKind::ButtonUp;
    // The message of a release no longer counts the button released, so only the left one is left.
    EXPECT_EQ(input.Translate(right, 0).message.wParam, MK_LBUTTON);
    EXPECT_EQ(input.buttons(), MK_LBUTTON);
}

TEST(InputTranslator, AWheelCarriesTheSignedDistanceAndPressesNoButton) {
    InputTranslator input;
    // Held beforehand so that the loop can show a wheel neither adds the Left its event names nor
    // clears what is down.
    input.Translate(Mouse(InputKind::ButtonDown, MouseButton::Right, 0, 0), 0);
    const struct {
        int delta;
        int carried;
    } cases[] = {{120, 120}, {-240, -240}, {1, 1}, {100'000, INT16_MAX}, {-100'000, INT16_MIN}};
    // The distance has to fit 16 bits, so it stops at the limits: 100000 gives 32767, where
    // cutting off the upper bits would give -31072.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delta);
        const MSG m = input.Translate(WheelTurn(0, 0, c.delta), 0).message;
        EXPECT_EQ(m.message, WM_MOUSEWHEEL);
        // The low word holds the distance in two's complement, -240 as 0xFF10; the cast brings the
        // sign back.
        EXPECT_EQ(static_cast<std::int16_t>(m.wParam), c.carried);
        EXPECT_EQ(input.buttons(), MK_RBUTTON);
    }
}

TEST(InputTranslator, PointsPackAsSignedWords) {
    // -95 must be cut to the word 0xFFA1 before packing; its sign bits would otherwise spill into
    // the upper word and turn 300 into -1.
    const LPARAM p = InputTranslator::PackPoint(-95, 300);
    EXPECT_EQ(static_cast<std::int16_t>(LOWORD(p)), -95);
    EXPECT_EQ(static_cast<std::int16_t>(HIWORD(p)), 300);
}

// Hook procedures are plain functions; what they see goes here.
std::vector<EVENTMSG>* gRecords = nullptr;

// The record is copied because lParam only points at it. A fixture must be alive whenever this
// runs, since gRecords is null otherwise.
LRESULT RecordingHook(int, WPARAM, LPARAM lParam) {
    gRecords->push_back(*reinterpret_cast<const EVENTMSG*>(lParam));
    return 0;
}

// Lends its vector to RecordingHook for just its own lifetime. The one global pointer is enough
// because the tests of a program run one after another.
class InputTranslatorTest : public HeadlessTest {
  protected:
    InputTranslatorTest() { gRecords = &records; }
    ~InputTranslatorTest() override { gRecords = nullptr; }
    std::vector<EVENTMSG> records;
};

TEST_F(InputTranslatorTest, AltTurnsKeysIntoSystemKeysForTheWindowAndForTheHooks) {
    const HWND w = MakeWindow();
    system.ShowWindow(w, SW_SHOWNORMAL);
    system.SetWindowsHook(WH_JOURNALRECORD, RecordingHook);
    // One press gives two messages, down and up, while the foreign input is a single key down;
    // hence three records.
    backend.KeyPress(10, VK_F1, 0, {.alt = true});
    backend.ForeignInput(20, Key(InputKind::KeyDown, 'X', true));
    backend.EndAt(100);
    RunLoop();
    ASSERT_EQ(Of(WM_SYSKEYDOWN).size(), 1u);
    ASSERT_EQ(Of(WM_SYSKEYUP).size(), 1u);
    EXPECT_EQ(Of(WM_SYSKEYDOWN)[0].wParam, VK_F1);
    EXPECT_TRUE(Of(WM_KEYDOWN).empty());
    // Our own keys and the keys pressed elsewhere reach the hooks as the same messages.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].message, WM_SYSKEYDOWN);
    EXPECT_EQ(records[1].message, WM_SYSKEYUP);
    EXPECT_EQ(records[2].message, WM_SYSKEYDOWN);
    EXPECT_EQ(records[2].paramL, 'X' | 0x1E00u);
    // Taken out while the vector still exists; the window system belongs to the base class and
    // outlives it.
    system.UnhookWindowsHook(WH_JOURNALRECORD, RecordingHook);
}

}  // namespace
}  // namespace terrix::platform::testing
