/*
 * Runs a one-line text field whose state is a byte string and two places in it, the caret and the
 * anchor. Keys, typed characters and the mouse come in through OnMessage and end either in
 * MoveCaret, which touches only the places, or in ReplaceSelection, which also changes the text.
 * ReplaceSelection and WM_SETTEXT both finish in Changed, which hands the text to the window
 * system and notifies the parent. The parent may act on the control during a notification, so text
 * and places are settled before it is told. Places count single bytes; measuring and painting
 * convert to UTF-8 first.
 */
#include "platform/controls/Edit.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/base/CodePage.h"

namespace terrix::platform {
namespace {

// Bytes that the code page leaves without a character.
bool Unassigned(unsigned char c) {
    // The five gaps of Windows-1252, the encoding of text_. OnChar refuses them aloud, whereas it
    // drops control characters silently.
    return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

// Tab, CR and LF count as well as DEL (0x7F), so neither typing nor pasting can bring them in.
bool IsControlCharacter(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// The signed cast matters during a drag: a pointer 5 pixels left of the control arrives as 0xFFFB
// and must become -5, not 65531.
int PointX(LPARAM lParam) {
    return static_cast<std::int16_t>(LOWORD(lParam));
}

}  // namespace

Edit::Edit(WindowSystem& system, HWND hwnd, const StylePainter& look)
    : ControlWindow(system, hwnd, look), text_(system.GetWindowText(hwnd)) {}

LRESULT Edit::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SETTEXT: {
            const char* text = reinterpret_cast<const char*>(lParam);
            text_ = text != nullptr ? text : "";
            // Old places could lie past the end of a shorter text, so both go to 0 before Changed
            // lets the parent run.
            caret_ = 0;
            anchor_ = 0;
            Changed();
            return TRUE;
        }
        case WM_GETTEXT:
            return CopyText(text_, wParam, lParam);
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(text_.size());
        case EM_GETSEL:
            // The lower end goes in the low word, the upper in the high one, each capped at 65535.
            // The direction is lost: anchor 5 with caret 2 reads as 2 and 5.
            return static_cast<LRESULT>(
                MAKELPARAM(static_cast<WORD>(std::min<std::size_t>(SelectionStart(), 0xFFFF)),
                           static_cast<WORD>(std::min<std::size_t>(SelectionEnd(), 0xFFFF))));
        case EM_SETSEL: {
            // Read as signed words, so that 0xFFFF arrives as -1.
            const int start = static_cast<std::int16_t>(LOWORD(lParam));
            const int end = static_cast<std::int16_t>(HIWORD(lParam));
            const auto place = [&](int at) {
                // A negative place means the end of the text, and one too large is cut to it. With
                // 10 characters, 0 and -1 select everything, as do 0 and 20.
                return at < 0 ? text_.size() : std::min(static_cast<std::size_t>(at), text_.size());
            };
            if (start < 0) {
                anchor_ = caret_;  // no selection; the caret stays
            } else {
                anchor_ = place(start);
                caret_ = place(end);
            }
            Invalidate();
            return TRUE;
        }
        case WM_KEYDOWN:
            OnKeyDown(wParam, lParam);
            return 0;
        case WM_CHAR:
            OnChar(static_cast<unsigned char>(wParam & 0xFF));
            return 0;
        case WM_LBUTTONDOWN:
            if (!FocusOnPress()) {
                return 0;
            }
            // A plain press sets the anchor too, a Shift press keeps it. The drag that follows
            // moves only the caret.
            MoveCaret(PlaceAt(PointX(lParam)), (wParam & MK_SHIFT) != 0);
            dragging_ = true;
            system().SetCapture(hwnd());
            return 0;
        case WM_MOUSEMOVE:
            if (dragging_) {
                if (system().GetCapture() != hwnd()) {
                    dragging_ = false;  // someone else took the mouse
                } else {
                    MoveCaret(PlaceAt(PointX(lParam)), true);
                }
            }
            return 0;
        case WM_LBUTTONUP:
            if (dragging_) {
                dragging_ = false;
                // The release point counts only if ReleaseCapture returns true; otherwise the
                // selection stays as the last move left it.
                if (system().ReleaseCapture(hwnd())) {
                    MoveCaret(PlaceAt(PointX(lParam)), true);
                }
            }
            return 0;
        case WM_SETFOCUS:
            Invalidate();
            Notify(EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            // A drag ends with the focus, or later mouse moves would go on selecting in a field
            // that no longer has it.
            if (dragging_) {
                dragging_ = false;
                system().ReleaseCapture(hwnd());
            }
            Invalidate();
            Notify(EN_KILLFOCUS);
            return 0;
        default:
            return ControlWindow::OnMessage(message, wParam, lParam);
    }
}

void Edit::OnKeyDown(WPARAM key, LPARAM lParam) {
    const bool shift = KeyWithShift(lParam);
    const bool control = KeyWithControl(lParam);
    switch (key) {
        case VK_LEFT:
            // Without Shift an arrow only collapses the selection to its own side: with 2 to 5
            // selected, Left puts the caret at 2, wherever it stood before.
            if (!shift && HasSelection()) {
                MoveCaret(SelectionStart(), false);
            } else {
                MoveCaret(caret_ > 0 ? caret_ - 1 : 0, shift);
            }
            break;
        case VK_RIGHT:
            if (!shift && HasSelection()) {
                MoveCaret(SelectionEnd(), false);
            } else {
                MoveCaret(std::min(caret_ + 1, text_.size()), shift);
            }
            break;
        case VK_HOME:
            MoveCaret(0, shift);
            break;
        case VK_END:
            MoveCaret(text_.size(), shift);
            break;
        case VK_BACK:
            // With nothing selected, the character before the caret is selected first, so one path
            // does both kinds of deletion. A caret at 4 puts the anchor at 3 and byte 3 goes. At
            // the start of the text nothing is selected and the parent hears nothing.
            if (!HasSelection() && caret_ > 0) {
                anchor_ = caret_ - 1;
            }
            if (HasSelection()) {
                ReplaceSelection({});
            }
            break;
        case VK_DELETE:
            if (shift) {
                Cut();
                break;
            }
            if (!HasSelection() && caret_ < text_.size()) {
                anchor_ = caret_ + 1;
            }
            if (HasSelection()) {
                ReplaceSelection({});
            }
            break;
        case VK_INSERT:
            if (control) {
                Copy();
            } else if (shift) {
                Paste();
            }
            break;
        case 'A':
            // Without Ctrl the key does nothing here; the letter itself arrives as WM_CHAR and
            // goes in through OnChar.
            if (control) {
                anchor_ = 0;
                caret_ = text_.size();
                Invalidate();
            }
            break;
        case 'C':
            if (control) {
                Copy();
            }
            break;
        case 'X':
            if (control) {
                Cut();
            }
            break;
        case 'V':
            if (control) {
                Paste();
            }
            break;
        default:
            break;
    }
}

void Edit::OnChar(unsigned char c) {
    // Backspace and the other control keys were taken as keys.
    if (IsControlCharacter(c)) {
        return;
    }
    if (Unassigned(c)) {
        Refuse();
        return;
    }
    // Tried on a copy, so that a refusal leaves text and selection untouched. The selected bytes
    // count as gone, so a full field still takes a character that replaces a wide enough
    // selection.
    std::string candidate = text_;
    candidate.replace(SelectionStart(), SelectionEnd() - SelectionStart(), 1, static_cast<char>(c));
    if (!Fits(candidate)) {
        Refuse();
        return;
    }
    const char typed = static_cast<char>(c);
    ReplaceSelection(std::string_view(&typed, 1));
}

void Edit::MoveCaret(std::size_t to, bool extend) {
    const std::size_t oldCaret = caret_;
    const std::size_t oldAnchor = anchor_;
    caret_ = std::min(to, text_.size());
    // The anchor is compared below as well as the caret: End pressed with the caret already at the
    // end moves nothing but still drops a selection, and that needs a redraw.
    if (!extend) {
        anchor_ = caret_;
    }
    if (caret_ != oldCaret || anchor_ != oldAnchor) {
        Invalidate();
    }
}

bool Edit::Fits(std::string_view ansi) const {
    const Font* font = DialogFont();
    // Without a font nothing can be measured and every text passes. A text exactly as wide as the
    // area fits.
    return font == nullptr ||
           font->Measure(AnsiToUtf8(ansi)) <= StylePainter::EditTextArea(ClientRect()).width();
}

void Edit::ReplaceSelection(std::string_view with) {
    // Taken once, because SelectionStart reads the places that are overwritten below. An empty
    // `with` makes this a deletion.
    const std::size_t start = SelectionStart();
    text_.replace(start, SelectionEnd() - start, with);
    caret_ = start + with.size();
    anchor_ = caret_;
    Changed();
}

void Edit::Changed() {
    // The parent reads the new text before it is shown; it may change it again meanwhile.
    system().SetWindowText(hwnd(), text_);
    // A false result ends the work at once, with no member used afterwards and no EN_CHANGE sent.
    if (!Notify(EN_UPDATE)) {
        return;
    }
    Invalidate();
    Notify(EN_CHANGE);
}

void Edit::Refuse() {
    system().backend().Beep();
    // The parent may run code here and the result is not looked at, so callers return straight
    // after Refuse.
    Notify(EN_MAXTEXT);
}

void Edit::Copy() {
    // Without a selection the clipboard keeps what it had.
    if (HasSelection()) {
        system().backend().SetClipboardText(AnsiToUtf8(
            std::string_view(text_).substr(SelectionStart(), SelectionEnd() - SelectionStart())));
    }
}

void Edit::Cut() {
    if (HasSelection()) {
        Copy();
        ReplaceSelection({});
    }
}

void Edit::Paste() {
    const std::string clipboard = system().backend().ClipboardText();
    // Without a line break the search gives npos and the whole text is taken. A clipboard that
    // starts with a line break gives an empty line, and the paste ends without a beep.
    const std::string_view line =
        std::string_view(clipboard).substr(0, clipboard.find_first_of("\r\n"));
    if (line.empty()) {
        return;
    }
    const AnsiText pasted = Utf8ToAnsi(line);
    if (!pasted.ok || std::any_of(pasted.bytes.begin(), pasted.bytes.end(), [](char c) {
            return IsControlCharacter(static_cast<unsigned char>(c));
        })) {
        Refuse();
        return;
    }
    // The longest start of it that fits, found by halving: a paste may be long.
    std::string candidate = text_;
    // SelectionStart still holds for the shortened copy, since only bytes from that place on were
    // removed.
    candidate.erase(SelectionStart(), SelectionEnd() - SelectionStart());
    const auto fitsWith = [&](std::size_t n) {
        std::string with = candidate;
        with.insert(SelectionStart(), pasted.bytes, 0, n);
        return Fits(with);
    };
    std::size_t low = 0;                         // fits
    std::size_t high = pasted.bytes.size() + 1;  // does not fit
    if (fitsWith(pasted.bytes.size())) {
        low = pasted.bytes.size();
    } else {
        high = pasted.bytes.size();
        // Halving keeps low below high and stops when they are neighbours. If 5 of 8 bytes fit,
        // the middles are 4 (fits), 6 (does not) and 5 (fits), which leaves low at 5.
        while (high - low > 1) {
            const std::size_t middle = low + (high - low) / 2;
            (fitsWith(middle) ? low : high) = middle;
        }
    }
    if (low < pasted.bytes.size()) {
        system().backend().Beep();
        if (!Notify(EN_MAXTEXT)) {
            return;
        }
    }
    // If not even one byte fits, the selection is not deleted either and no change is reported.
    if (low > 0) {
        ReplaceSelection(std::string_view(pasted.bytes).substr(0, low));
    }
}

// Measures ever longer starts of the text and keeps the place nearest to x. With places at 0, 8
// and 16 pixels and x at 11, the distances are 11, 3 and 5, so the answer is 1. On a tie the
// earlier place wins.
std::size_t Edit::PlaceAt(int x) const {
    const Font* font = DialogFont();
    if (font == nullptr) {
        return caret_;
    }
    const int left = StylePainter::EditTextArea(ClientRect()).left;
    std::size_t best = 0;
    int bestDistance = std::abs(x - left);
    for (std::size_t i = 1; i <= text_.size(); ++i) {
        const int at = left + font->Measure(AnsiToUtf8(std::string_view(text_).substr(0, i)));
        const int distance = std::abs(x - at);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
        if (at >= x) {
            break;  // further places lie further away
        }
    }
    return best;
}

void Edit::Paint(Painter& painter, HDC, const Font* font) {
    const RECT r = ClientRect();
    if (font == nullptr) {
        look().EditBorder(painter, r);
        return;
    }
    const std::string utf8 = AnsiToUtf8(text_);
    // Turns a place in text_ into an offset in the UTF-8 text, where a character may take several
    // bytes: the place after a leading "é" is 1 here and 2 there.
    const auto offset = [&](std::size_t at) {
        return AnsiToUtf8(std::string_view(text_).substr(0, std::min(at, text_.size()))).size();
    };
    EditLook edit;
    edit.utf8 = utf8;
    edit.selectionStart = offset(SelectionStart());
    edit.selectionEnd = offset(SelectionEnd());
    edit.caret = offset(caret_);
    edit.focused = Focused();
    edit.disabled = !Enabled();
    look().Edit(painter, r, *font, edit);
}

}  // namespace terrix::platform
