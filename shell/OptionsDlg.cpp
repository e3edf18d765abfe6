/*
 * Copies the settings into the controls when the dialog opens and back when OK is pressed. The
 * delay goes through ValueEdits, which checks it and hands it to a callback, while the three
 * switches are read straight from their check boxes.
 */
#include "shell/OptionsDlg.h"

#include <cstdint>
#include <limits>
#include <string>

#include "platform/dialogs/Dialogs.h"

namespace terrix::shell {

using namespace platform;

namespace {

// A delay of 5 shows as " 5".
std::string DelayText(int delay) {
    std::string text = std::to_string(delay);
    // Pads to two characters: 5 has one digit, so 2 - 1 = 1 space goes in front, while 10 and 360
    // stay as they are.
    if (text.size() < 2) {
        text.insert(0, 2 - text.size(), ' ');
    }
    return text;
}

UINT CheckOf(bool on) {
    return static_cast<UINT>(on ? BST_CHECKED : BST_UNCHECKED);
}

}  // namespace

OptionsDlg::OptionsDlg(Application& application, Window* parent, Settings& settings,
                       const StringTable& strings)
    : Dialog(application, parent, "options"), settings_(settings), strings_(strings) {
    // Any delay the file can hold: none below 0, none beyond 16 bits.
    valueEdits_.AddNumber(kDelayId, 0, std::numeric_limits<std::int16_t>::max(), [this](int delay) {
        // The cast loses nothing, because the range given above ends at 32767.
        settings_.delay = static_cast<std::int16_t>(delay);
    });
}

bool OptionsDlg::CanClose() {
    return valueEdits_.TakeAll(system(), strings_, handle());
}

void OptionsDlg::SetupWindow() {
    Dialog::SetupWindow();
    SetDlgItemText(system(), handle(), kDelayId, DelayText(settings_.delay));
    CheckDlgButton(system(), handle(), kShadowingId, CheckOf(settings_.shadowing));
    CheckDlgButton(system(), handle(), kInvertColoursId, CheckOf(settings_.invertColours));
    CheckDlgButton(system(), handle(), kInvertContoursId, CheckOf(settings_.invertContours));
}

void OptionsDlg::Ok() {
    // Nothing is stored unless the delay is taken.
    if (!CanClose()) {
        return;
    }
    // The boxes are read only here, so leaving the dialog by Cancel keeps the old switches.
    settings_.shadowing = IsDlgButtonChecked(system(), handle(), kShadowingId) == BST_CHECKED;
    settings_.invertColours =
        IsDlgButtonChecked(system(), handle(), kInvertColoursId) == BST_CHECKED;
    settings_.invertContours =
        IsDlgButtonChecked(system(), handle(), kInvertContoursId) == BST_CHECKED;
    EndDialog(IDOK);
}

}  // namespace terrix::shell
