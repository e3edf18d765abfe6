/*
 * Holds a list of strings with at most one selected, and shows a window of rows starting at top_.
 * LayOut works out the geometry afresh from the client area, font, style and item count, and
 * scrolling, hit testing and painting all rest on it. Keys and the mouse select through Select,
 * which may notify the parent, while LB_SETCURSEL goes through SetSelection, which does not. A
 * mouse press sets tracking_ and takes the capture, OnDrag follows the pointer, and StopTracking
 * ends both.
 */
#include "platform/controls/ListBox.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/base/CodePage.h"
#include "platform/base/Mnemonic.h"

namespace terrix::platform {
namespace {

// An index in wParam: all ones is -1, "none" or "the end".
int IndexOf(WPARAM wParam) {
    // 0xFFFF needs its own test because a plain cast would give 65535, not -1.
    return wParam == 0xFFFF ? -1 : static_cast<int>(wParam);
}

POINT PointOf(LPARAM lParam) {
    // The halves are signed: with the mouse captured, a pointer 5 pixels above the client area
    // arrives as 0xFFFB and must read as -5, not 65531.
    return POINT{static_cast<std::int16_t>(LOWORD(lParam)),
                 static_cast<std::int16_t>(HIWORD(lParam))};
}

// The order of LBS_SORT: letters without regard to case, the Western ones too.
bool SortsBefore(const std::string& a, const std::string& b) {
    // Keys are compared as unsigned bytes; where char is signed, 0xE9 would be -23 and sort before
    // the ASCII letters.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(MnemonicKeyOf(x)) <
               static_cast<unsigned char>(MnemonicKeyOf(y));
    });
}

// Notches of the wheel scroll this many items each.
constexpr int kItemsPerNotch = 3;
constexpr int kNotch = 120;

}  // namespace

ListBox::Layout ListBox::LayOut() const {
    Layout layout;
    const Font* font = DialogFont();
    // The height is kept at 1 or more because rows are counted by dividing by it.
    layout.itemHeight = std::max(font != nullptr ? font->LineHeight() : 16, 1);
    const RECT inside = StylePainter::ListBoxInside(ClientRect());
    layout.items = inside;
    layout.visible = std::max(inside.height() / layout.itemHeight, 1);
    const DWORD style = Style();
    // The bar needs WS_VSCROLL, and then either LBS_DISABLENOSCROLL or more items than fit. Its
    // width comes off the items, so a point on the bar is never on a row.
    if ((style & WS_VSCROLL) != 0 &&
        ((style & LBS_DISABLENOSCROLL) != 0 || count() > layout.visible)) {
        const int width =
            font != nullptr ? StylePainter::ScrollBarWidth(*font) : layout.itemHeight + 1;
        layout.bar = RECT{std::max(inside.right - width, inside.left), inside.top, inside.right,
                          inside.bottom};
        layout.items.right = layout.bar.left;
    }
    return layout;
}

// Shrinks the window by the part of a row left at the bottom. With 100 pixels inside and rows of
// 16, 6 rows fit and the window loses 4 pixels. With only 10 inside, visible is still 1, so over
// is -6 and nothing changes.
void ListBox::FitWholeRows() {
    if ((Style() & LBS_NOINTEGRALHEIGHT) != 0) {
        return;
    }
    const Layout layout = LayOut();
    // Nothing over, or not even one row: the window stays as it is.
    const int over = layout.items.height() - layout.visible * layout.itemHeight;
    if (over <= 0) {
        return;
    }
    RECT r;
    system().GetWindowRect(hwnd(), r);
    system().MoveWindow(hwnd(), r.left, r.top, r.width(), r.height() - over);
}

// The largest top_ that still fills the view: 10 items with 4 visible give 6, and a list that fits
// gives 0.
int ListBox::LastTop(const Layout& layout) const {
    return std::max(count() - layout.visible, 0);
}

LRESULT ListBox::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            FitWholeRows();
            return ControlWindow::OnMessage(message, wParam, lParam);
        case LB_ADDSTRING: {
            const char* text = reinterpret_cast<const char*>(lParam);
            int at = count();
            if ((Style() & LBS_SORT) != 0) {
                const std::string item = text != nullptr ? text : "";
                // upper_bound relies on the items already being in this order, and puts a new item
                // after those that compare equal to it.
                at = static_cast<int>(
                    std::upper_bound(items_.begin(), items_.end(), item, SortsBefore) -
                    items_.begin());
            }
            return Insert(at, text);
        }
        case LB_INSERTSTRING: {
            const int at = IndexOf(wParam);
            return Insert(at < 0 ? count() : at, reinterpret_cast<const char*>(lParam));
        }
        case LB_DELETESTRING:
            return Delete(IndexOf(wParam));
        case LB_RESETCONTENT:
            items_.clear();
            selected_ = -1;
            top_ = 0;
            Invalidate();
            return 0;
        case LB_SETCURSEL:
            return SetSelection(IndexOf(wParam));
        case LB_GETCURSEL:
            return selected_ >= 0 ? selected_ : LB_ERR;
        case LB_GETCOUNT:
            return count();
        case LB_GETTOPINDEX:
            return top_;
        // An index outside the list is an error, but a valid one may still be clamped: with 10
        // items and 4 visible, asking for 8 puts item 6 on top.
        case LB_SETTOPINDEX: {
            const int at = IndexOf(wParam);
            if (at < 0 || at >= count()) {
                return LB_ERR;
            }
            ScrollTo(at);
            return 0;
        }
        case LB_GETITEMHEIGHT:
            return LayOut().itemHeight;
        case LB_GETTEXTLEN: {
            const int at = IndexOf(wParam);
            return at >= 0 && at < count() ? static_cast<LRESULT>(itemText(at).size()) : LB_ERR;
        }
        case LB_GETTEXT: {
            const int at = IndexOf(wParam);
            auto* out = reinterpret_cast<char*>(lParam);
            if (at < 0 || at >= count() || out == nullptr) {
                return LB_ERR;
            }
            // The terminating NUL is copied too, so the caller's buffer needs one byte more than
            // LB_GETTEXTLEN reports.
            std::memcpy(out, itemText(at).c_str(), itemText(at).size() + 1);
            return static_cast<LRESULT>(itemText(at).size());
        }
        case WM_KEYDOWN:
            OnKeyDown(wParam);
            return 0;
        case WM_LBUTTONDOWN:
            if (!FocusOnPress()) {
                return 0;
            }
            OnPress(PointOf(lParam));
            return 0;
        case WM_MOUSEMOVE:
            if (tracking_ != Tracking::None) {
                if (system().GetCapture() != hwnd()) {
                    StopTracking();  // someone else took the mouse
                } else {
                    OnDrag(PointOf(lParam));
                }
            }
            return 0;
        case WM_LBUTTONUP:
            StopTracking();
            return 0;
        case WM_MOUSEWHEEL: {
            wheelRest_ += static_cast<std::int16_t>(wParam);
            // The remainder stays in wheelRest_, so small turns add up: two of 60 make one notch,
            // and 180 makes one with 60 left over. A positive notch scrolls towards the start.
            const int notches = wheelRest_ / kNotch;
            wheelRest_ -= notches * kNotch;
            ScrollTo(top_ - notches * kItemsPerNotch);
            return 0;
        }
        case WM_KILLFOCUS:
            StopTracking();
            Invalidate();
            return 0;
        case WM_ENABLE:
            // A disabled list must not go on with a drag or keep the mouse.
            if (wParam == 0) {
                StopTracking();
            }
            Invalidate();
            return 0;
        default:
            return ControlWindow::OnMessage(message, wParam, lParam);
    }
}

// Accepts at from 0 to count(), the latter appending; a null text is stored as an empty item.
LRESULT ListBox::Insert(int at, const char* text) {
    if (at < 0 || at > count()) {
        return LB_ERR;
    }
    items_.insert(items_.begin() + at, text != nullptr ? text : "");
    // The selection stays on its item.
    if (selected_ >= at) {
        ++selected_;
    }
    Invalidate();
    return at;
}

// Returns the number of items left. Deleting the selected item leaves none selected, without
// telling the parent; deleting one before it moves the index down.
LRESULT ListBox::Delete(int at) {
    if (at < 0 || at >= count()) {
        return LB_ERR;
    }
    items_.erase(items_.begin() + at);
    if (selected_ == at) {
        selected_ = -1;
    } else if (selected_ > at) {
        --selected_;
    }
    // Clamped after the erase, since the limit depends on the new count: with 4 visible and top_
    // at 6, going from 10 items to 9 brings top_ to 5.
    top_ = std::clamp(top_, 0, LastTop(LayOut()));
    Invalidate();
    return count();
}

// An index out of range, -1 included, clears the selection and returns LB_ERR, even when clearing
// was what the caller wanted.
LRESULT ListBox::SetSelection(int index) {
    if (index < 0 || index >= count()) {
        if (selected_ != -1) {
            selected_ = -1;
            Invalidate();
        }
        return LB_ERR;
    }
    selected_ = index;
    KeepInView(index);
    Invalidate();
    return index;
}

// Clamps the index, so callers may pass one beyond either end. The item is brought into view even
// if it is already selected, but LBN_SELCHANGE goes out only on a change. Notify stays last
// because the parent's handler may destroy the control.
void ListBox::Select(int index) {
    if (count() == 0) {
        return;
    }
    index = std::clamp(index, 0, count() - 1);
    KeepInView(index);
    if (index == selected_) {
        return;
    }
    selected_ = index;
    Invalidate();
    if ((Style() & LBS_NOTIFY) != 0) {
        Notify(LBN_SELCHANGE);
    }
}

void ListBox::ScrollTo(int top) {
    top = std::clamp(top, 0, LastTop(LayOut()));
    if (top != top_) {
        top_ = top;
        Invalidate();
    }
}

// Scrolls no further than needed: with 4 rows visible from 0, item 5 becomes the last row shown by
// moving top_ to 2.
void ListBox::KeepInView(int index) {
    const Layout layout = LayOut();
    if (index < top_) {
        ScrollTo(index);
    } else if (index >= top_ + layout.visible) {
        ScrollTo(index - layout.visible + 1);
    }
}

void ListBox::OnKeyDown(WPARAM key) {
    // A page is one row less than the view, so a row of the old page stays in sight, but it is at
    // least 1 so that the key still moves in a one-row list.
    const int page = std::max(LayOut().visible - 1, 1);
    // With nothing selected, the arrow and page keys all start at the first item.
    const int from = selected_;
    switch (key) {
        case VK_UP:
            Select(from < 0 ? 0 : from - 1);
            break;
        case VK_DOWN:
            Select(from < 0 ? 0 : from + 1);
            break;
        case VK_HOME:
            Select(0);
            break;
        case VK_END:
            Select(count() - 1);
            break;
        case VK_PRIOR:
            Select(from < 0 ? 0 : from - page);
            break;
        case VK_NEXT:
            Select(from < 0 ? 0 : from + page);
            break;
        default:
            break;
    }
}

void ListBox::OnPress(POINT at) {
    const Layout layout = LayOut();
    if (Contains(layout.bar, at)) {
        const ScrollBarParts parts =
            StylePainter::LayOutScrollBar(layout.bar, top_, layout.visible, count());
        if (parts.thumb.empty()) {
            return;  // greyed: everything shows
        }
        // Bar marks a press that scrolls once, here; OnDrag does nothing for it. Only a press on
        // the thumb follows the pointer.
        tracking_ = Tracking::Bar;
        if (Contains(parts.upArrow, at)) {
            pushed_ = ScrollBarPart::UpArrow;
            ScrollTo(top_ - 1);
        } else if (Contains(parts.downArrow, at)) {
            pushed_ = ScrollBarPart::DownArrow;
            ScrollTo(top_ + 1);
        } else if (Contains(parts.thumb, at)) {
            tracking_ = Tracking::Thumb;
            // Remembers where on the thumb it was taken, so that it does not jump to put its top
            // under the pointer.
            thumbGrab_ = at.y - parts.thumb.top;
        } else if (at.y < parts.thumb.top) {
            pushed_ = ScrollBarPart::PageUp;
            ScrollTo(top_ - layout.visible);
        } else {
            pushed_ = ScrollBarPart::PageDown;
            ScrollTo(top_ + layout.visible);
        }
        Invalidate();
        system().SetCapture(hwnd());
        return;
    }
    if (Contains(layout.items, at)) {
        tracking_ = Tracking::Items;
        // Captured before OnDrag, whose Select can run the parent's handler: capturing afterwards
        // would take the mouse back from whatever that handler gave it to.
        system().SetCapture(hwnd());
        OnDrag(at);
    }
}

void ListBox::OnDrag(POINT at) {
    const Layout layout = LayOut();
    if (tracking_ == Tracking::Items) {
        // Above or below the items, the selection moves on by one, scrolling.
        const int row =
            at.y < layout.items.top ? -1 : (at.y - layout.items.top) / layout.itemHeight;
        // However far below the pointer is, the row is held to one past the last full one: with
        // top_ 3 and 4 visible that is item 7, and Select scrolls by one to show it.
        const int index = top_ + std::min(row, layout.visible);
        // Blank space under the last item selects nothing, but a pointer below the whole area
        // does, and Select clamps it to the last item.
        if (index < count() || at.y >= layout.items.bottom) {
            Select(index);
        }
    } else if (tracking_ == Tracking::Thumb) {
        const ScrollBarParts parts =
            StylePainter::LayOutScrollBar(layout.bar, top_, layout.visible, count());
        // The pixels the thumb can move; zero would divide by zero below.
        const int travel = parts.track.height() - parts.thumb.height();
        if (travel > 0) {
            const int offset = at.y - thumbGrab_ - parts.track.top;
            // Rounded to the nearest item.
            ScrollTo((offset * LastTop(layout) + travel / 2) / travel);
        }
    }
}

// Does nothing when no drag is on, so it can be called freely on a release, a lost focus or
// disabling. tracking_ is cleared before the capture is released, so a nested call returns at
// once.
void ListBox::StopTracking() {
    if (tracking_ == Tracking::None) {
        return;
    }
    tracking_ = Tracking::None;
    if (pushed_ != ScrollBarPart::None) {
        pushed_ = ScrollBarPart::None;
        Invalidate();
    }
    system().ReleaseCapture(hwnd());
}

void ListBox::Paint(Painter& painter, HDC, const Font* font) {
    const RECT r = ClientRect();
    look().ListBoxFrame(painter, r);
    if (font == nullptr) {
        return;
    }
    const Layout layout = LayOut();
    const bool disabled = !Enabled();
    const bool focused = Focused();
    // The focus dots go around the selected item, or the first one shown when none is.
    const int focusAt = selected_ >= 0 ? selected_ : top_;
    // Clipping cuts a partly shown last row at the edge, keeping it off the frame.
    Painter items = painter.ClippedTo(layout.items);
    int y = layout.items.top;
    for (int i = top_; i < count() && y < layout.items.bottom; ++i, y += layout.itemHeight) {
        const RECT item{layout.items.left, y, layout.items.right, y + layout.itemHeight};
        look().ListBoxItem(items, item, *font, AnsiToUtf8(itemText(i)), i == selected_,
                           focused && i == focusAt, disabled);
    }
    // An empty list has no item to carry the focus dots, so a blank row is drawn for them; the
    // loop has not run, and y is still the top.
    if (count() == 0 && focused) {
        const RECT item{layout.items.left, y, layout.items.right, y + layout.itemHeight};
        look().ListBoxItem(items, item, *font, "", false, true, disabled);
    }
    if (!layout.bar.empty()) {
        look().ScrollBar(painter, layout.bar,
                         StylePainter::LayOutScrollBar(layout.bar, top_, layout.visible, count()),
                         pushed_, disabled);
    }
}

}  // namespace terrix::platform
