/*
 * Turns control ids into mouse clicks and window queries. The mouse steps go into the backend's
 * script and look up their target inside the scripted callback, while the inspection methods ask
 * the window system at the moment they are called. Both reach a control through Item, which
 * searches the dialog that is innermost right then, so the same id can mean another control once a
 * nested dialog has opened.
 */
#include "platform/testing/DialogDriver.h"

#include <algorithm>
#include <cassert>

#include "platform/backends/headless/ScriptTargets.h"
#include "platform/base/CodePage.h"

namespace terrix::platform::testing {

HWND DialogDriver::Dialog() const {
    return InnermostDialog(system_);
}

HWND DialogDriver::Item(int id) const {
    return system_.GetDlgItem(Dialog(), id);
}

POINT DialogDriver::Middle(int id) const {
    const std::optional<RECT> r = WindowOnScreen(system_, Item(id));
    if (!r) {
        // Click passes this point on as it is, whereas PickListItem skips its click when the row
        // has no place.
        return POINT{-1, -1};
    }
    return POINT{(r->left + r->right) / 2, (r->top + r->bottom) / 2};
}

void DialogDriver::Click(std::int64_t atMs, int id) {
    // The callback keeps a pointer to this driver, so the driver must live until the script has
    // got past the step.
    backend_.At(atMs, [this, id] {
        const POINT p = Middle(id);
        backend_.Click(backend_.ClockMs(), MouseButton::Left, p.x, p.y);
    });
}

void DialogDriver::Type(std::int64_t atMs, std::string_view utf8) {
    const AnsiText text = Utf8ToAnsi(utf8);
    assert(text.ok && "a test types only what the code page holds");
    const std::string& ansi = text.bytes;
    for (std::size_t i = 0; i < ansi.size(); ++i) {
        const auto c = static_cast<BYTE>(ansi[i]);
        const TypingKey key = KeyTyping(c);
        // Each code page byte is one key press: the third byte of a text typed at 100 goes in at
        // 104, so a step that needs the whole text has to come later than its last key.
        backend_.KeyPress(atMs + 2 * static_cast<std::int64_t>(i), key.virtualKey, c,
                          KeyModifiers{.shift = key.shift});
    }
}

void DialogDriver::Key(std::int64_t atMs, WPARAM virtualKey, KeyModifiers mods) {
    backend_.KeyPress(atMs, virtualKey, 0, mods);
}

void DialogDriver::PickListItem(std::int64_t atMs, int id, int index) {
    backend_.At(atMs, [this, id, index] {
        if (const std::optional<POINT> p = ListRowOnScreen(system_, Item(id), index)) {
            backend_.Click(backend_.ClockMs(), MouseButton::Left, p->x, p->y);
        }
    });
}

std::string DialogDriver::Text(int id) const {
    const HWND item = Item(id);
    const auto length = static_cast<std::size_t>(system_.SendMessage(item, WM_GETTEXTLENGTH, 0, 0));
    // WM_GETTEXT counts the terminator in the size it is given but not in what it returns: "abc"
    // needs 4 bytes and reports 3, and the resize drops the extra one.
    std::string text(length + 1, '\0');
    const LRESULT copied = system_.SendMessage(item, WM_GETTEXT, static_cast<WPARAM>(length + 1),
                                               reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return AnsiToUtf8(text);
}

int DialogDriver::FocusId() const {
    const HWND focus = system_.GetFocus();
    // IsChild is false for the dialog itself, so focus on its own window gives 0 too.
    return system_.IsChild(Dialog(), focus) ? system_.GetDlgCtrlID(focus) : 0;
}

bool DialogDriver::Enabled(int id) const {
    return system_.IsWindowEnabled(Item(id));
}

bool DialogDriver::Checked(int id) const {
    return system_.SendMessage(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::vector<std::string> DialogDriver::ListItems(int id) const {
    const HWND list = Item(id);
    const LRESULT count = system_.SendMessage(list, LB_GETCOUNT, 0, 0);
    std::vector<std::string> items;
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = system_.SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        // A negative length, as LB_ERR is, counts as 0, which still leaves a byte for the
        // terminator.
        std::string text(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, '\0');
        system_.SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i),
                            reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(std::max<LRESULT>(length, 0)));
        items.push_back(AnsiToUtf8(text));
    }
    return items;
}

int DialogDriver::ListSelection(int id) const {
    const LRESULT selection = system_.SendMessage(Item(id), LB_GETCURSEL, 0, 0);
    return selection == LB_ERR ? -1 : static_cast<int>(selection);
}

}  // namespace terrix::platform::testing
