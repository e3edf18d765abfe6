#include "platform/testing/DialogDriver.h"

#include <algorithm>
#include <cassert>

#include "platform/base/CodePage.h"

namespace terrix::platform::testing {
namespace {

// The key that makes a character on a plain keyboard: letters and digits have their own,
// everything else is a key of no name with the character.
WPARAM KeyOf(char c) {
    if (c >= 'a' && c <= 'z') {
        return static_cast<WPARAM>(c - 'a' + 'A');
    }
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return static_cast<WPARAM>(c);
    }
    return c == ' ' ? VK_SPACE : WPARAM{0xE5};
}

}  // namespace

HWND DialogDriver::Dialog() const {
    const auto& modal = system_.ModalWindows();
    return modal.empty() ? system_.GetActiveWindow() : modal.back();
}

HWND DialogDriver::Item(int id) const {
    return system_.GetDlgItem(Dialog(), id);
}

POINT DialogDriver::Middle(int id) const {
    RECT r;
    const HWND item = Item(id);
    if (!system_.GetWindowRect(item, r)) {
        return POINT{-1, -1};
    }
    // A child's rectangle is in its parent: walk up to the top-level window's place.
    for (HWND w = system_.GetParent(item); w; w = system_.GetParent(w)) {
        RECT p;
        system_.GetWindowRect(w, p);
        r = Offset(r, p.left, p.top);
    }
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void DialogDriver::Click(std::int64_t atMs, int id) {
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
        const char c = ansi[i];
        const bool shifted = c >= 'A' && c <= 'Z';
        backend_.KeyPress(atMs + 2 * static_cast<std::int64_t>(i), KeyOf(c), static_cast<BYTE>(c),
                          KeyModifiers{.shift = shifted});
    }
}

void DialogDriver::Key(std::int64_t atMs, WPARAM virtualKey, KeyModifiers mods) {
    backend_.KeyPress(atMs, virtualKey, 0, mods);
}

void DialogDriver::PickListItem(std::int64_t atMs, int id, int index) {
    backend_.At(atMs, [this, id, index] {
        const HWND list = Item(id);
        RECT r;
        system_.GetWindowRect(list, r);
        const LRESULT top = system_.SendMessage(list, LB_GETTOPINDEX, 0, 0);
        const LRESULT height = system_.SendMessage(list, LB_GETITEMHEIGHT, 0, 0);
        POINT p = Middle(id);
        // From the list's top edge: its border, then the rows from the top one shown.
        p.y = p.y - r.height() / 2 + 2 + static_cast<int>((index - top) * height + height / 2);
        p.x = p.x - r.width() / 4;
        backend_.Click(backend_.ClockMs(), MouseButton::Left, p.x, p.y);
    });
}

std::string DialogDriver::Text(int id) const {
    const HWND item = Item(id);
    const auto length = static_cast<std::size_t>(system_.SendMessage(item, WM_GETTEXTLENGTH, 0, 0));
    std::string text(length + 1, '\0');
    const LRESULT copied = system_.SendMessage(item, WM_GETTEXT, static_cast<WPARAM>(length + 1),
                                               reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return AnsiToUtf8(text);
}

int DialogDriver::FocusId() const {
    const HWND focus = system_.GetFocus();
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
