/*
 * Tests the single-line edit control through the messages and input a program and its user would
 * send. Most tests make a focused edit, play timed keys or mouse input through the backend, and
 * then compare its text, selection, beeps and the notifications recorded by the parent. Drawing is
 * checked by counting pixels, which works because the block font gives each visible character
 * exactly 44 of them. Text in the edit is Windows-1252, while the clipboard holds UTF-8, so
 * expected strings differ in spelling between the two.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls/tests/ControlFixture.h"

namespace terrix::platform::testing {
namespace {

constexpr int kId = 120;
constexpr KeyModifiers kShift{false, true, false};
constexpr KeyModifiers kControl{false, false, true};

// Adds the edit's own messages to the control fixture. The edits share the id kId, so a test that
// makes several clears `received` before it counts notifications.
class EditTest : public ControlTest {
  protected:
    // An edit at (10, 10), 21 pixels high; its text starts 3 pixels in and, 40 wide, holds 5
    // characters.
    HWND MakeEdit(int width = 40, const char* text = "") {
        const HWND edit = Make("edit", text, WS_TABSTOP, RECT{10, 10, 10 + width, 31}, kId);
        // Keys go to the focused window, and the caret that Ink counts shows only with the focus.
        // The EN_SETFOCUS this may cause is left out by Codes.
        system.SetFocus(edit);
        return edit;
    }
    static LPARAM Selection(int start, int end) {
        // The start goes in the low word and the end in the high one, so (1, 3) becomes
        // 0x00030001. The casts turn -1 into 0xFFFF, which keeps a negative start from spilling
        // into the end.
        return MAKELPARAM(static_cast<WORD>(start), static_cast<WORD>(end));
    }
    std::pair<int, int> SelectionOf(HWND edit) {
        const LRESULT sel = system.SendMessage(edit, EM_GETSEL, 0, 0);
        return {LOWORD(sel), HIWORD(sel)};
    }
    // The text area of an edit of that size, in its client coordinates.
    static RECT TextArea(int width) { return StylePainter::EditTextArea(RECT{0, 0, width, 21}); }
    // Of the edit's text area as drawn: the pixels in the text's colour. Each character is a
    // block of 4 x 11, the caret a line of 13.
    int Ink(HWND edit, int width = 40) { return CountOf(edit, TextArea(width), colours.text); }
};

// Each case makes one change, by the user or by the program, and expects exactly one EN_UPDATE
// followed by one EN_CHANGE. Setting the same text again counts as a change too.
TEST_F(EditTest, EveryChangeSendsUpdateBeforeItIsShownAndChangeAfter) {
    struct Case {
        const char* name;
        const char* before;
        int selStart, selEnd;
        const char* clipboard;
        std::function<void(std::int64_t)> user;  // or else the program sets:
        const char* set;
        const char* after;
    };
    using Script = std::function<void(std::int64_t)>;
    // These build scripts that run later, when Play hands them a start time, so the key, the
    // modifiers and the text pointer are captured by value.
    const auto keys = [this](WPARAM key, KeyModifiers mods = {}) {
        return Script([this, key, mods](std::int64_t at) { backend.KeyPress(at, key, 0, mods); });
    };
    const auto type = [this](const char* text) {
        return Script([this, text](std::int64_t at) { Type(at, text); });
    };
    const Case cases[] = {
        {"typing", "ab", 2, 2, "", type("c"), nullptr, "abc"},
        {"typing over a selection", "abc", 0, 3, "", type("x"), nullptr, "x"},
        {"Backspace", "abc", 3, 3, "", keys(VK_BACK), nullptr, "ab"},
        {"Delete", "abc", 0, 0, "", keys(VK_DELETE), nullptr, "bc"},
        {"Delete a selection", "abcd", 1, 3, "", keys(VK_DELETE), nullptr, "ad"},
        {"Ctrl+X", "abc", 0, 2, "", keys('X', kControl), nullptr, "c"},
        {"Ctrl+V", "ab", 1, 1, "xy", keys('V', kControl), nullptr, "axyb"},
        {"WM_SETTEXT", "abc", 3, 3, "", nullptr, "hello", "hello"},
        {"WM_SETTEXT with the same text", "abc", 3, 3, "", nullptr, "abc", "abc"},
        {"WM_SETTEXT empty", "abc", 3, 3, "", nullptr, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND edit = MakeEdit(40, c.before);
        system.SendMessage(edit, EM_SETSEL, 0, Selection(c.selStart, c.selEnd));
        backend.SetClipboardText(c.clipboard);
        // Creating the edit, focusing it and setting the selection must be handled and drawn
        // before the record is cleared. Otherwise their drawing would still be pending at
        // EN_UPDATE and look like a repaint asked for too early.
        Drain();
        received.clear();
        // At EN_UPDATE the parent reads the new text, and the edit has not asked to be drawn
        // yet: drawing what is invalid now changes none of its pixels.
        struct Update {
            std::string text;
            bool drawnAlready = true;
        };
        std::vector<Update> updates;
        handlers[WM_COMMAND] = [&](HWND, WPARAM, LPARAM lParam) {
            if (CommandCode(lParam) == EN_UPDATE) {
                // This has to be a copy, not a reference: UpdateWindow draws into the same
                // framebuffer, and a reference would compare the buffer with itself.
                const Framebuffer before = *system.PixelsOf(edit);
                system.UpdateWindow(edit);
                const Framebuffer& after = *system.PixelsOf(edit);
                updates.push_back(Update{
                    Text(edit),
                    std::memcmp(before.data(), after.data(),
                                sizeof(Pixel) * static_cast<std::size_t>(before.width() *
                                                                         before.height())) == 0});
            }
            return LRESULT{0};
        };
        if (c.user) {
            // Play runs the loop until the input is handled and drawn. SetText in the other branch
            // takes effect before it returns, so there only the drawing is left for Drain.
            Play(c.user);
        } else {
            SetText(edit, c.set);
            Drain();
        }
        // The handler refers to this pass's `updates` and `edit`, so it must go before they do,
        // and before DestroyWindow can cause further notifications.
        handlers.erase(WM_COMMAND);
        EXPECT_EQ(Codes(kId), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
        ASSERT_EQ(updates.size(), 1u);
        EXPECT_EQ(updates[0].text, c.after);
        EXPECT_TRUE(updates[0].drawnAlready);
        EXPECT_EQ(Text(edit), c.after);
        EXPECT_EQ(system.GetWindowText(edit), c.after);
        // Then it is shown: a block for each character and the caret.
        EXPECT_EQ(Ink(edit), 44 * static_cast<int>(std::strlen(c.after)) + 13);
        system.DestroyWindow(edit);
    }
}

TEST_F(EditTest, ACharacterThatDoesNotFitIsRefusedWithABeep) {
    const HWND edit = MakeEdit(40);
    ASSERT_EQ(TextArea(40).width(), 35);  // five cells of 6 fit, six do not
    // The first five characters fill 30 of the 35 pixels. "f" would need 36, so it and "g" are
    // refused: one beep and one EN_MAXTEXT each, and no EN_UPDATE.
    Play([&](std::int64_t at) { Type(at, "abcdefg"); });
    EXPECT_EQ(Text(edit), "abcde");
    EXPECT_EQ(backend.beepCount(), 2);
    EXPECT_EQ(Count(kId, EN_UPDATE), 5);
    EXPECT_EQ(Count(kId, EN_MAXTEXT), 2);
    // Typing over a selection makes room.
    received.clear();
    // Shift+Left selects the "e", and "z" takes its place. The fit is judged on the text after the
    // replacement, so a full edit still accepts it and the beep count stays at 2.
    Play([&](std::int64_t at) {
        backend.KeyPress(at, VK_LEFT, 0, kShift);
        Type(at + 10, "z");
    });
    EXPECT_EQ(Text(edit), "abcdz");
    EXPECT_EQ(backend.beepCount(), 2);
    // Bytes that are no character of the code page are refused as well.
    Play([&](std::int64_t at) {
        // Deleting the "a" first leaves room for a fifth character, so the refusal of 0x81 can
        // come only from the code page and not from the width.
        backend.KeyPress(at, VK_HOME);
        backend.KeyPress(at + 10, VK_DELETE);
        Type(at + 20, "\x81");
    });
    EXPECT_EQ(Text(edit), "bcdz");
    EXPECT_EQ(backend.beepCount(), 3);
}

// The size passed to WM_GETTEXT includes the NUL while the result does not: size 5 copies "abcd"
// and returns 4. WM_GETTEXTLENGTH leaves the NUL out as well.
TEST_F(EditTest, GetTextCountsTheTerminatingNulInItsLimit) {
    const HWND edit = MakeEdit(100, "abcdef");
    struct Case {
        WPARAM size;
        LRESULT copied;
        const char* text;
    };
    const Case cases[] = {{0, 0, "########"}, {1, 0, ""},       {2, 1, "a"},       {5, 4, "abcd"},
                          {6, 5, "abcde"},    {7, 6, "abcdef"}, {100, 6, "abcdef"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        char buffer[101];
        // The buffer starts as a string of eight '#'. With size 0 it must stay that way, since
        // there is no room even for the NUL, whereas size 1 writes the NUL alone and leaves an
        // empty string.
        std::memset(buffer, '#', sizeof buffer);
        buffer[8] = '\0';
        EXPECT_EQ(system.SendMessage(edit, WM_GETTEXT, c.size, reinterpret_cast<LPARAM>(buffer)),
                  c.copied);
        EXPECT_STREQ(buffer, c.text);
    }
    EXPECT_EQ(system.SendMessage(edit, WM_GETTEXTLENGTH, 0, 0), 6);
}

TEST_F(EditTest, APasteTakesTheFirstLineAndRefusesWhatTheCodePageLacks) {
    // Ten thousand characters, far more than fit. The string is declared before the table because
    // a case keeps the pointer from its c_str().
    std::string longText;
    for (int i = 0; i < 1000; ++i) {
        longText += "0123456789";
    }
    struct Case {
        const char* name;
        const char* clipboard;  // UTF-8
        const char* after;      // Windows-1252, from "ab" with the caret between
        int beeps;
        bool changed;
    };
    // "ab" leaves room for three more characters, so a long paste is cut to "012" and beeps, yet
    // still counts as a change. A tab or a character outside the code page refuses the whole
    // paste, even the "x" before it. An empty first line does nothing and is silent. The literal
    // after \xE9 is split because "b" is a hex digit and would be read as part of the escape.
    const Case cases[] = {
        {"a Western letter", "\xC3\xA9",
         "a\xE9"
         "b",
         0, true},
        {"the first line only", "xy\nzz", "axyb", 0, true},
        {"the first line only, CR LF", "x\r\nzz", "axb", 0, true},
        {"what fits of a long text", "0123456789", "a012b", 1, true},
        {"what fits of a very long text", longText.c_str(), "a012b", 1, true},
        {"a character beyond the code page", "x\xE4\xB8\xADy", "ab", 1, false},
        {"a tab", "x\ty", "ab", 1, false},
        {"an empty clipboard", "", "ab", 0, false},
        {"a line break first", "\nxy", "ab", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND edit = MakeEdit(40, "ab");
        system.SendMessage(edit, EM_SETSEL, 0, Selection(1, 1));
        backend.SetClipboardText(c.clipboard);
        // The backend's beep count runs on across the cases, so each one compares with the count
        // before its own paste.
        const int beeps = backend.beepCount();
        received.clear();
        Play([&](std::int64_t at) { backend.KeyPress(at, 'V', 0, kControl); });
        EXPECT_EQ(Text(edit), c.after);
        EXPECT_EQ(backend.beepCount() - beeps, c.beeps);
        EXPECT_EQ(Count(kId, EN_UPDATE), c.changed ? 1 : 0);
        system.DestroyWindow(edit);
    }
}

TEST_F(EditTest, TheKeyboardSelectsAndTheClipboardTakesUtf8) {
    const HWND edit = MakeEdit(100,
                               "ab\xE9"
                               "cd");
    // From the end at 5, three steps left with Shift move the caret to 2 while the anchor stays,
    // giving 2 to 5. EM_GETSEL reports the lower position first, whichever end the caret is at.
    Play([&](std::int64_t at) {
        backend.KeyPress(at, VK_END);
        backend.KeyPress(at + 10, VK_LEFT, 0, kShift);
        backend.KeyPress(at + 20, VK_LEFT, 0, kShift);
        backend.KeyPress(at + 30, VK_LEFT, 0, kShift);
        backend.KeyPress(at + 40, 'C', 0, kControl);
    });
    EXPECT_EQ(SelectionOf(edit), (std::pair{2, 5}));
    EXPECT_EQ(backend.ClipboardText(),
              "\xC3\xA9"
              "cd");
    Play([&](std::int64_t at) {
        // Left without Shift only drops the selection and puts the caret at its start, 2, instead
        // of moving one further. Shift+Home then selects from there back to 0.
        backend.KeyPress(at, VK_LEFT);  // to the selection's start
        backend.KeyPress(at + 10, VK_HOME, 0, kShift);
    });
    EXPECT_EQ(SelectionOf(edit), (std::pair{0, 2}));
    Play([&](std::int64_t at) { backend.KeyPress(at, 'A', 0, kControl); });
    EXPECT_EQ(SelectionOf(edit), (std::pair{0, 5}));
    Play([&](std::int64_t at) {
        // Right drops the full selection at its end, 5, and Backspace removes the "d". Home and
        // Right put the caret at 1, so Shift+End selects the three characters after "a" and Ctrl+X
        // moves them to the clipboard.
        backend.KeyPress(at, VK_RIGHT);
        backend.KeyPress(at + 10, VK_BACK);
        backend.KeyPress(at + 20, VK_HOME);
        backend.KeyPress(at + 30, VK_RIGHT);
        backend.KeyPress(at + 40, VK_END, 0, kShift);
        backend.KeyPress(at + 50, 'X', 0, kControl);
    });
    EXPECT_EQ(Text(edit), "a");
    EXPECT_EQ(backend.ClipboardText(),
              "b\xC3\xA9"
              "c");
    EXPECT_EQ(system.SendMessage(edit, WM_GETDLGCODE, 0, 0),
              DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
}

TEST_F(EditTest, TheMouseSelectsByClickDragAndShiftClick) {
    const HWND edit = MakeEdit(100, "abcdefgh");
    // The place between characters k and k + 1 lies at x = 13 + 6k on the screen.
    const auto place = [](int k) { return 10 + 3 + kCell * k; };
    Play([&](std::int64_t at) {
        // A point goes to the nearest place between characters: 27 is nearer to place 2 at 25 than
        // to place 3 at 31, and 41 is nearer to place 5 at 43 than to place 4 at 37.
        backend.ButtonDown(at, MouseButton::Left, place(2) + 2, 20);
        backend.MouseMove(at + 10, place(4) + 1, 20);
        backend.MouseMove(at + 20, place(5) - 2, 25);
        backend.ButtonUp(at + 30, MouseButton::Left, place(5), 25);
    });
    EXPECT_EQ(SelectionOf(edit), (std::pair{2, 5}));
    EXPECT_FALSE(system.GetCapture());
    // A click with Shift moves the caret but keeps the anchor of the drag before it, so the
    // selection still starts at 2.
    Play([&](std::int64_t at) { backend.Click(at, MouseButton::Left, place(7), 20, kShift); });
    EXPECT_EQ(SelectionOf(edit), (std::pair{2, 7}));
    // Left of the text and beyond its end.
    Play([&](std::int64_t at) {
        backend.ButtonDown(at, MouseButton::Left, place(3), 20);
        // x = 0 lies left of the edit, which starts at 10. The move still reaches it because the
        // edit holds the mouse capture during a drag, and the position is held to the start of the
        // text.
        backend.MouseMove(at + 10, 0, 20);
        backend.ButtonUp(at + 20, MouseButton::Left, 0, 20);
    });
    EXPECT_EQ(SelectionOf(edit), (std::pair{0, 3}));
    // 105 is still inside the edit, but the text ends at 13 + 6 * 8 = 61, so the caret goes behind
    // the last character.
    Play([&](std::int64_t at) { backend.Click(at, MouseButton::Left, 105, 20); });
    EXPECT_EQ(SelectionOf(edit), (std::pair{8, 8}));
}

TEST_F(EditTest, AClickFocusesAndAKeystrokeRepaintsOnlyTheEdit) {
    const HWND other = Make("edit", "", WS_TABSTOP, RECT{10, 40, 110, 61}, 121);
    const HWND edit = MakeEdit(100);
    system.SetFocus(other);
    Drain();
    // The parent's paints are counted before the input and must be the same afterwards: neither
    // the change of focus nor the typing may invalidate the dialog around the edits.
    const std::size_t parentPaints = Of(WM_PAINT).size();
    Play([&](std::int64_t at) {
        backend.Click(at, MouseButton::Left, 20, 20);
        Type(at + 10, "hi");
    });
    EXPECT_EQ(system.GetFocus(), edit);
    EXPECT_EQ(Text(edit), "hi");
    EXPECT_EQ(Text(other), "");
    EXPECT_EQ(Of(WM_PAINT).size(), parentPaints);
    // Only the focused edit shows its caret.
    EXPECT_EQ(Ink(edit, 100), 2 * 44 + 13);
    EXPECT_EQ(Ink(other, 100), 0);
}

TEST_F(EditTest, TheSelectionShowsOnlyWhileFocused) {
    const HWND edit = MakeEdit(100, "abcd");
    system.SendMessage(edit, EM_SETSEL, 0, Selection(1, 3));
    Drain();
    EXPECT_EQ(SelectionOf(edit), (std::pair{1, 3}));
    const RECT area = TextArea(100);
    // Two cells of the selection's colour with their blocks on them in its text colour; the
    // line is centred in the text area, 4 pixels below the client area's top.
    const RECT selected{area.left + kCell, 4, area.left + 3 * kCell, 4 + kLine};
    // Two cells cover 2 * 78 = 156 pixels, and their blocks take 88 of them, leaving 68. Getting
    // the same count from the whole area and from the two cells shows that nothing outside them is
    // highlighted.
    EXPECT_EQ(CountOf(edit, area, colours.selection), 2 * kCell * kLine - 2 * 44);
    EXPECT_EQ(CountOf(edit, selected, colours.selection), 2 * kCell * kLine - 2 * 44);
    EXPECT_EQ(CountOf(edit, selected, colours.selectionText), 2 * 44);
    system.SetFocus(dialog);
    Drain();
    EXPECT_EQ(CountOf(edit, area, colours.selection), 0);
    // All four characters are back in the normal text colour, and without the 13 pixels of a
    // caret.
    EXPECT_EQ(Ink(edit, 100), 4 * 44);
    // -1 as the end runs to the end of the text; -1 as the start takes the selection away.
    system.SendMessage(edit, EM_SETSEL, 0, Selection(2, -1));
    EXPECT_EQ(SelectionOf(edit), (std::pair{2, 4}));
    // The caret stays at 4, where the previous selection ended; the 0 passed as the end is not
    // used.
    system.SendMessage(edit, EM_SETSEL, 0, Selection(-1, 0));
    EXPECT_EQ(SelectionOf(edit), (std::pair{4, 4}));
}

}  // namespace
}  // namespace terrix::platform::testing

namespace terrix::platform::testing {
namespace {

// For each notification the parent destroys the edit from inside its handler, while the edit is
// still in the middle of the change that sent it. The last part destroys the dialog itself, so it
// has to stay last: MakeEdit needs the dialog as a parent.
TEST_F(EditTest, AParentMayDestroyTheEditFromItsNotifications) {
    // The edit's handler still runs to its end after its window has gone.
    for (const WORD code : {EN_UPDATE, EN_CHANGE, EN_MAXTEXT}) {
        SCOPED_TRACE(code);
        const HWND edit = MakeEdit(40, "abcde");
        system.SendMessage(edit, EM_SETSEL, 0, Selection(5, 5));
        handlers[WM_COMMAND] = [&, code](HWND, WPARAM, LPARAM lParam) {
            if (CommandCode(lParam) == code) {
                system.DestroyWindow(CommandWindow(lParam));
            }
            return LRESULT{0};
        };
        // This input produces all three codes. Backspace sends EN_UPDATE and EN_CHANGE, "x" fills
        // the freed place, and "y" no longer fits and sends EN_MAXTEXT. Keys left over after the
        // edit has gone must do no harm.
        Play([&](std::int64_t at) {
            backend.KeyPress(at, VK_BACK);
            Type(at + 10, "xy");
        });
        EXPECT_FALSE(system.IsWindow(edit));
        handlers.erase(WM_COMMAND);
    }
    const HWND edit = MakeEdit(40, "abc");
    handlers[WM_COMMAND] = [&](HWND, WPARAM, LPARAM lParam) {
        if (CommandCode(lParam) == EN_UPDATE) {
            // Destroying the parent takes the edit with it, here while the WM_SETTEXT sent by the
            // program has not yet returned.
            system.DestroyWindow(dialog);
        }
        return LRESULT{0};
    };
    SetText(edit, "new");
    EXPECT_FALSE(system.IsWindow(edit));
    EXPECT_FALSE(system.IsWindow(dialog));
}

}  // namespace
}  // namespace terrix::platform::testing
