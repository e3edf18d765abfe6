/*
 * Drives the demo dialog by keys alone and checks where the focus goes, which push button wears
 * the default look, which commands are sent and which keys still reach a control. Keys are queued
 * ahead of Run at rising times, with callbacks between them that sample the live dialog; the
 * samples are compared after Run. The filter of the base fixture records the key messages that the
 * dialog's own handling lets through, so a test can tell a key that was used up from one that was
 * passed on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs/tests/DialogTestBase.h"

namespace terrix::platform::testing {
namespace {

// Who has the focus and who wears the default look, after each key.
struct Step {
    int focused;
    int defaultLook;
    bool operator==(const Step&) const = default;
};

class DialogKeyboardTest : public DialogTest {
  protected:
    // Asks the three push buttons through WM_GETDLGCODE and gives the first that reports itself as
    // default, or 0 when none does.
    int DefaultLookId() {
        for (int id : {200, IDOK, IDCANCEL}) {
            if (HasDefaultLook(id)) {
                return id;
            }
        }
        return 0;
    }
    // Only queues the sample, which is taken when the clock reaches `atMs` during Run. The order
    // in `steps` is thus the order of the times.
    void Note(std::int64_t atMs) {
        backend.At(atMs, [this] { steps.push_back(Step{FocusedId(), DefaultLookId()}); });
    }

    std::vector<Step> steps;
};

TEST_F(DialogKeyboardTest, TabGoesThroughTheTabStopsInTemplateOrderRoundAndBack) {
    // The check box disabled and the list box hidden at set-up: Tab passes both.
    const auto proc = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> LRESULT {
        if (message == WM_INITDIALOG) {
            system.EnableWindow(system.GetDlgItem(hwnd, 110), false);
            system.ShowWindow(system.GetDlgItem(hwnd, 150), SW_HIDE);
        }
        return 0;
    };
    std::int64_t t = 100;
    Note(t);
    // The edit opens with its text selected. End drops that selection, so a full selection later
    // on must come from tabbing back into the edit.
    backend.KeyPress(t, VK_END);  // the caret at the end, nothing selected
    // Each sample falls 50 ms after its key and 50 ms before the next, so it shows the effect of
    // that key alone. Five Tabs visit Sine, Add, OK and Cancel and come round to the edit; the two
    // with Shift below go back to Cancel and OK.
    for (int i = 0; i < 5; ++i) {
        backend.KeyPress(t += 100, VK_TAB, '\t');
        Note(t + 50);
    }
    for (int i = 0; i < 2; ++i) {
        backend.KeyPress(t += 100, VK_TAB, '\t', {.shift = true});
        Note(t + 50);
    }
    backend.KeyPress(t += 100, VK_TAB, '\t');  // round again, to the edit
    std::pair<int, int> selection;
    backend.At(t + 50, [&] { selection = Selection(100); });
    backend.KeyPress(t += 100, VK_ESCAPE, 0x1B);
    EXPECT_EQ(Run(kDemo, proc), IDCANCEL);
    EXPECT_EQ(selection, (std::pair{0, 2}));  // tabbed into, its text " 5" all selected
    // No Tab character went on to a control.
    for (int id : {100, 140, 200, IDOK, IDCANCEL}) {
        EXPECT_EQ(Passed(WM_CHAR, id), std::vector<WPARAM>{}) << id;
        EXPECT_EQ(Passed(WM_KEYDOWN, id),
                  id == 100 ? std::vector<WPARAM>{VK_END} : std::vector<WPARAM>{})
            << id;
    }
    // The default look moves with the focus among the push buttons and back to OK after.
    EXPECT_EQ(steps, (std::vector<Step>{{100, IDOK},
                                        {140, IDOK},
                                        {200, 200},
                                        {IDOK, IDOK},
                                        {IDCANCEL, IDCANCEL},
                                        {100, IDOK},
                                        {IDCANCEL, IDCANCEL},
                                        {IDOK, IDOK}}));
}

// The set-up of each case runs in WM_INITDIALOG, before the dialog settles its opening focus.
TEST_F(DialogKeyboardTest, TheFocusOpensOnTheFirstTabStopThatCanTakeIt) {
    struct Case {
        const char* name;
        std::function<void(HWND)> setup;
        int focused;
    };
    const Case cases[] = {
        {"the edit, its text selected", [](HWND) {}, 100},
        {"the edit disabled",
         [&](HWND d) { system.EnableWindow(system.GetDlgItem(d, 100), false); }, 110},
        {"the set-up's own choice",
         [&](HWND d) { system.SetFocus(system.GetDlgItem(d, IDCANCEL)); }, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        steps.clear();
        const std::int64_t start = backend.ClockMs();
        Note(start + 100);
        std::pair<int, int> selected;
        backend.At(start + 100, [&] { selected = Selection(100); });
        backend.KeyPress(start + 200, VK_ESCAPE, 0x1B);
        EXPECT_EQ(Run(kDemo,
                      [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> LRESULT {
                          if (message == WM_INITDIALOG) {
                              c.setup(hwnd);
                          }
                          // The answer is 0 in every case, so the return value does not say
                          // whether the set-up chose a focus. The focus it put on Cancel has to
                          // stand all the same.
                          return 0;
                      }),
                  IDCANCEL);
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].focused, c.focused);
        // A focused push button takes the default look to itself; with the focus on the edit or
        // the check box it stays with OK.
        EXPECT_EQ(steps[0].defaultLook, c.focused == IDCANCEL ? IDCANCEL : IDOK);
        // Opening on the edit selects its two characters, 0 to 2. When the focus opens elsewhere
        // its selection stays empty at the start.
        EXPECT_EQ(selected, (c.focused == 100 ? std::pair{0, 2} : std::pair{0, 0}));
    }
}

TEST_F(DialogKeyboardTest, MnemonicsPressOrFocusTheirControlWithAltAndAloneOutsideAnEdit) {
    struct Case {
        const char* name;
        int startFocus;
        WPARAM key;
        char character;
        bool alt;
        int focused;
        std::vector<WPARAM> commands;
        std::string text;               // of the edit
        std::pair<int, int> selection;  // of the edit, which starts with its caret at 1
        bool passesOn = false;          // the character goes on to the focused control
    };
    // The edit holds a space and a 5 with the caret between them at 1. A typed q therefore gives "
    // q5" with the caret at 2, while a mnemonic used up by the dialog leaves text and caret alone,
    // unless it is the label's, which selects the whole text.
    const Case cases[] = {
        {"Alt+S checks the check box and focuses it",
         100,
         'S',
         's',
         true,
         110,
         {110},
         " 5",
         {1, 1}},
        {"Alt+Q from the edit checks Square", 100, 'Q', 'q', true, 141, {141}, " 5", {1, 1}},
        {"Q alone outside the edit checks Square", 110, 'Q', 'q', false, 141, {141}, " 5", {1, 1}},
        {"Q alone in the edit is typed", 100, 'Q', 'q', false, 100, {}, " q5", {2, 2}, true},
        {"Alt+D, a label's key, focuses the edit after it, its text all selected",
         110,
         'D',
         'd',
         true,
         100,
         {},
         " 5",
         {0, 2}},
        {"D alone does the same outside the edit", 200, 'D', 'd', false, 100, {}, " 5", {0, 2}},
        {"Alt+A presses Add where the focus is", 100, 'A', 'a', true, 100, {200}, " 5", {1, 1}},
        {"a key nobody has does nothing", 110, 'Z', 'z', true, 110, {}, " 5", {1, 1}, true},
        {"a disabled control's key does nothing", 110, 'W', 'w', true, 110, {}, " 5", {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        commands.clear();
        passed.clear();
        const std::int64_t start = backend.ClockMs();
        std::vector<WPARAM> seen;
        int focused = 0;
        std::string text;
        std::pair<int, int> selection;
        // Brings the open dialog to the case's starting point: Wave shape 142 disabled for the W
        // case, the caret at 1 and the focus where the key is to be pressed.
        backend.At(start + 100, [&] {
            system.EnableWindow(Item(142), false);
            system.SendMessage(Item(100), EM_SETSEL, 0, MAKELPARAM(1, 1));
            system.SetFocus(Item(c.startFocus));
            // Clears again so that nothing set off by these preparations counts as a result of the
            // key.
            commands.clear();
        });
        backend.KeyPress(start + 200, c.key, static_cast<BYTE>(c.character), {.alt = c.alt});
        // Copies everything before the Escape at 400, which would add IDCANCEL to the commands and
        // take the window away.
        backend.At(start + 300, [&] {
            seen = commands;
            focused = FocusedId();
            text = Text(100);
            selection = Selection(100);
        });
        backend.KeyPress(start + 400, VK_ESCAPE, 0x1B);
        EXPECT_EQ(Run(kDemo), IDCANCEL);
        EXPECT_EQ(seen, c.commands);
        EXPECT_EQ(focused, c.focused);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(selection, c.selection);
        // A control's key goes no further, nor does its character.
        EXPECT_EQ(Passed(c.alt ? WM_SYSCHAR : WM_CHAR, c.startFocus).size(), c.passesOn ? 1u : 0u);
    }
}

TEST_F(DialogKeyboardTest, ArrowsMoveWithinARadioGroupAndCheckTheOneReached) {
    struct Result {
        int focused;
        std::vector<int> checked;
        bool operator==(const Result&) const = default;
    };
    std::vector<Result> results;
    const auto note = [&](std::int64_t at) {
        backend.At(at, [&] {
            // Collects every checked button and not just the first, so two checked at once would
            // fail the comparison.
            std::vector<int> checked;
            for (int id : {140, 141, 142}) {
                if (IsDlgButtonChecked(system, dialog, id) == BST_CHECKED) {
                    checked.push_back(id);
                }
            }
            results.push_back(Result{FocusedId(), checked});
        });
    };
    backend.KeyPress(100, VK_TAB, '\t');
    backend.KeyPress(200, VK_TAB, '\t');  // Sine, not checked yet
    std::int64_t t = 200;
    // From Sine, 140, the keys lead to 141, 142, round to 140, back round to 142, then 141 and
    // 140. Down and Right go forward, Up and Left go back, and both ends wrap.
    for (WPARAM key : {VK_DOWN, VK_RIGHT, VK_DOWN, VK_UP, VK_LEFT, VK_UP}) {
        backend.KeyPress(t += 100, key);
        note(t + 50);
    }
    // Square disabled: passed over.
    backend.At(t += 100, [&] { system.EnableWindow(Item(141), false); });
    // With 141 disabled, Down from 140 goes straight to 142.
    backend.KeyPress(t += 100, VK_DOWN);
    note(t + 50);
    // Controls that want the arrows, or are no radio buttons, keep them.
    backend.At(t += 100, [&] { system.SetFocus(Item(100)); });
    backend.KeyPress(t += 100, VK_DOWN);
    backend.At(t += 100, [&] { system.SetFocus(Item(110)); });
    backend.KeyPress(t += 100, VK_DOWN);
    // One sample serves both keys: the focus is still on the check box and 142 is still the one
    // checked.
    note(t + 50);
    backend.KeyPress(t += 100, VK_ESCAPE, 0x1B);
    EXPECT_EQ(Run(kDemo), IDCANCEL);
    EXPECT_EQ(results, (std::vector<Result>{{141, {141}},
                                            {142, {142}},
                                            {140, {140}},
                                            {142, {142}},
                                            {141, {141}},
                                            {140, {140}},
                                            {142, {142}},
                                            {110, {142}}}));
    // Each of the seven moves sends the reached button's command once, as a click would. The
    // arrows pressed in the edit and on the check box send none.
    EXPECT_EQ(commands, (std::vector<WPARAM>{141, 142, 140, 142, 141, 140, 142, IDCANCEL}));
}

TEST_F(DialogKeyboardTest, ArrowsAndLettersInAnEditAreTheEditsOwn) {
    std::string text;
    int focused = 0;
    backend.KeyPress(100, VK_DOWN);
    backend.KeyPress(200, VK_LEFT);
    // S is also the check box's mnemonic, so this key shows that an edit with the focus comes
    // first.
    backend.KeyPress(300, 'S', 's');
    backend.KeyPress(400, VK_SPACE, ' ');
    backend.At(500, [&] {
        text = Text(100);
        focused = FocusedId();
    });
    backend.KeyPress(600, VK_ESCAPE, 0x1B);
    EXPECT_EQ(Run(kDemo), IDCANCEL);
    // All four keys arrive in order, but only the last two have characters, so WM_CHAR lists just
    // those.
    EXPECT_EQ(Passed(WM_KEYDOWN, 100), (std::vector<WPARAM>{VK_DOWN, VK_LEFT, 'S', VK_SPACE}));
    EXPECT_EQ(Passed(WM_CHAR, 100), (std::vector<WPARAM>{'s', ' '}));
    // Searches for the typed pair anywhere, so the test does not depend on where the arrows left
    // the caret.
    EXPECT_NE(text.find("s "), std::string::npos) << text;
    EXPECT_EQ(focused, 100);
    EXPECT_EQ(commands, std::vector<WPARAM>{IDCANCEL});
}

}  // namespace
}  // namespace terrix::platform::testing
