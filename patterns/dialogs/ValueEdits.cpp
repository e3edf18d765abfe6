/*
 * Collects one rule per edit, then checks the whole text of the edits in the order they were
 * added. The first failure shows the message and ends the check. The take callbacks run only after
 * all edits have passed, so a refusal leaves no number half taken.
 */
#include "patterns/dialogs/ValueEdits.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "patterns/dialogs/DialogText.h"
#include "patterns/dialogs/ShowInvalidValue.h"

namespace terrix::editors {

using namespace platform;

namespace {

// The whole text, not the first few characters that a keystroke's check reads.
std::string WholeText(WindowSystem& system, HWND dialog, int id) {
    // The control is asked for its length first, and a negative answer counts as 0.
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

bool ValueEdits::TakeAll(WindowSystem& system, const StringTable& strings, HWND dialog) const {
    // Each text is read once: checked first, every one, then the numbers taken.
    std::vector<std::pair<const Edit*, int>> numbers;
    for (const Edit& edit : edits_) {
        const std::string text = WholeText(system, dialog, edit.id);
        const std::optional<int> n = edit.take ? ReadNumber(text) : std::nullopt;
        // Both bounds are allowed values: with 0 to 20, "20" passes and "21" fails, and an empty
        // text fails because it reads as no number.
        const bool valid =
            edit.take ? n && *n >= edit.lowest && *n <= edit.highest : text.size() <= edit.longest;
        if (!valid) {
            ShowInvalidValue(system, strings, dialog, edit.id);
            return false;
        }
        if (edit.take) {
            numbers.emplace_back(&edit, *n);
        }
    }
    for (const auto& [edit, n] : numbers) {
        edit->take(n);
    }
    return true;
}

}  // namespace terrix::editors
