/*
 * Moves the settings into the dialog's controls when it opens and back again on OK. The delay is
 * the one value typed as text, so it has its own formatter and a strict reader, and it is checked
 * before any setting is written.
 */
#include "shell/OptionsDlg.h"

#include <string>

#include "editors/dialogs/ShowInvalidValue.h"
#include "platform/dialogs/Dialogs.h"

namespace terrix::shell {

using namespace platform;

namespace {

// A delay of 5 shows as " 5".
std::string DelayText(int delay) {
    // Only single digits are padded; 12 and 360 stay as they are. ReadDelay skips the leading
    // space, so the text shown reads back as the same number.
    std::string text = std::to_string(delay);
    if (text.size() < 2) {
        text.insert(0, 2 - text.size(), ' ');
    }
    return text;
}

UINT CheckOf(bool on) {
    return static_cast<UINT>(on ? BST_CHECKED : BST_UNCHECKED);
}

}  // namespace

std::optional<int> ReadDelay(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ') {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    // Reached with blanks alone or a bare sign, neither of which is a number.
    if (at == text.size()) {
        return std::nullopt;
    }
    int value = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9') {
            return std::nullopt;
        }
        // The edit's text is read into a short buffer, so the value stays small; the bound
        // keeps a longer text from overflowing all the same.
        if (value > 100'000'000) {
            return std::nullopt;
        }
        value = value * 10 + (text[at] - '0');
    }
    return negative ? -value : value;
}

OptionsDlg::OptionsDlg(Application& application, Window* parent, Settings& settings,
                       const StringTable& strings)
    : Dialog(application, parent, "options"), settings_(settings), strings_(strings) {}

void OptionsDlg::SetupWindow() {
    Dialog::SetupWindow();
    SetDlgItemText(system(), handle(), kDelayId, DelayText(settings_.delay));
    CheckDlgButton(system(), handle(), kShadowingId, CheckOf(settings_.shadowing));
    CheckDlgButton(system(), handle(), kInvertColoursId, CheckOf(settings_.invertColours));
    CheckDlgButton(system(), handle(), kInvertContoursId, CheckOf(settings_.invertContours));
}

void OptionsDlg::Ok() {
    // Five bytes with the NUL: only the first four characters count, so 9999 is the most.
    char text[5];
    GetDlgItemText(system(), handle(), kDelayId, text, sizeof text);
    const std::optional<int> delay = ReadDelay(text);
    // ReadDelay accepts a sign, so "-5" gets this far and is refused here, while "-0" counts as 0.
    // The dialog then stays open with the settings untouched.
    if (!delay || *delay < 0) {
        editors::ShowInvalidValue(system(), strings_, handle(), kDelayId);
        return;
    }
    // The cast loses nothing, since 9999 is well inside the 16-bit range.
    settings_.delay = static_cast<std::int16_t>(*delay);
    settings_.shadowing = IsDlgButtonChecked(system(), handle(), kShadowingId) == BST_CHECKED;
    settings_.invertColours =
        IsDlgButtonChecked(system(), handle(), kInvertColoursId) == BST_CHECKED;
    settings_.invertContours =
        IsDlgButtonChecked(system(), handle(), kInvertContoursId) == BST_CHECKED;
    EndDialog(IDOK);
}

}  // namespace terrix::shell
