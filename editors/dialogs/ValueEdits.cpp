/*
 * Checks a dialog's registered edit fields in the order they were added and hands over their
 * numbers. TakeAll first runs FirstInvalid over all fields, so one bad field means that no
 * callback runs at all; the field's text is read afresh from its window in both passes.
 */
#include "editors/dialogs/ValueEdits.h"

#include <algorithm>
#include <string>
#include <utility>

#include "editors/dialogs/DialogText.h"
#include "editors/dialogs/ShowInvalidValue.h"

namespace terrix::editors {

using namespace platform;

namespace {

// The whole text, not the first few characters that a keystroke's check reads.
std::string WholeText(WindowSystem& system, HWND dialog, int id) {
    const LRESULT length =
        system.SendMessage(system.GetDlgItem(dialog, id), WM_GETTEXTLENGTH, 0, 0);
    return EditText(system, dialog, id, static_cast<int>(std::max<LRESULT>(length, 0)));
}

}  // namespace

void ValueEdits::AddNumber(int id, int lowest, int highest, std::function<void(int)> take) {
    edits_.push_back(Edit{.id = id, .lowest = lowest, .highest = highest, .take = std::move(take)});
}

void ValueEdits::AddText(int id, std::size_t longest) {
    edits_.push_back(Edit{.id = id, .longest = longest, .take = {}});
}

std::optional<int> ValueEdits::FirstInvalid(WindowSystem& system, HWND dialog) const {
    for (const Edit& edit : edits_) {
        const std::string text = WholeText(system, dialog, edit.id);
        // An empty take marks a text field, which is checked for length alone; a number registered
        // without a callable would be treated as text.
        if (!edit.take) {
            if (text.size() > edit.longest) {
                return edit.id;
            }
            continue;
        }
        const std::optional<int> n = ReadNumber(text);
        // The empty result of ReadNumber is tested first because the comparisons dereference it;
        // both bounds are themselves accepted.
        if (!n || *n < edit.lowest || *n > edit.highest) {
            return edit.id;
        }
    }
    return std::nullopt;
}

bool ValueEdits::TakeAll(WindowSystem& system, const StringTable& strings, HWND dialog) const {
    if (const std::optional<int> invalid = FirstInvalid(system, dialog)) {
        ShowInvalidValue(system, strings, dialog, *invalid);
        return false;
    }
    for (const Edit& edit : edits_) {
        if (edit.take) {
            // The dereference relies on FirstInvalid having just accepted this text, so a callback
            // must not alter later fields.
            edit.take(*ReadNumber(WholeText(system, dialog, edit.id)));
        }
    }
    return true;
}

}  // namespace terrix::editors
