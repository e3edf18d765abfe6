// Every dialog of the four programs, made from its template in the desktop's dialog font at the
// densities people use: each label fits the room its control draws it in, each number edit
// takes its largest valid value typed digit by digit, and each list box shows whole rows.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/Mnemonic.h"
#include "platform/controls/Controls.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/fonts/TtfFontSource.h"
#include "platform/gdi/StylePainter.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/HeadlessFixture.h"
#include "programs/Programs.h"

namespace terrix::programs {
namespace {

using namespace platform;

// The edits that hold a number, with the largest number they accept.
struct NumberEdit {
    int program;  // 0: the dialogs all four share
    std::string_view dialog;
    int id;
    std::string_view largest;
};
// Misfits matches a row by both program and dialog name, so a row must carry the numbering that
// EveryDialog gives: 1 to 4 for PATTERNS, 0 for OPTIONS. A row that matches no dialog is passed
// over without a failure, and its edit then goes untested.
constexpr NumberEdit kNumberEdits[] = {
    {1, "PATTERNS", 120, "20"},  {1, "PATTERNS", 121, "20"},  {1, "PATTERNS", 122, "20"},
    {2, "PATTERNS", 120, "255"}, {2, "PATTERNS", 121, "255"}, {2, "PATTERNS", 122, "255"},
    {2, "PATTERNS", 123, "255"}, {2, "PATTERNS", 124, "255"}, {2, "PATTERNS", 125, "255"},
    {3, "PATTERNS", 122, "20"},  {4, "PATTERNS", 122, "20"},  {0, "OPTIONS", 100, "32767"},
};

// One template to try. The pointer refers to the descriptor's own template, and its address is
// also what EveryDialog tells templates apart by.
struct Shown {
    int program;
    std::string_view name;
    const DialogTemplate* dialog;
};

// Walks the descriptors in order, numbering them from 1, and keeps each template the first time
// its address turns up. An OPTIONS template that all four programs point to is therefore listed
// once, as number 0.
std::vector<Shown> EveryDialog() {
    std::vector<Shown> shown;
    std::set<const DialogTemplate*> seen;
    int number = 0;
    for (const shell::ProgramDescriptor* program : AllPrograms()) {
        ++number;
        const std::pair<std::string_view, const DialogTemplate*> dialogs[] = {
            {"PATTERNS", program->patternsDialog},
            {"OPTIONS", program->optionsDialog},
            {"ABOUT", program->aboutDialog}};
        for (const auto& [name, dialog] : dialogs) {
            // A program may have no dialog of a kind. The null test comes first, so that a null
            // pointer never enters the set.
            if (dialog != nullptr && seen.insert(dialog).second) {
                shown.push_back(Shown{name == "PATTERNS" ? number : 0, name, dialog});
            }
        }
    }
    return shown;
}

class DialogFitTest : public platform::testing::HeadlessTest {
  protected:
    // The font source and the control classes must be in place before a dialog is made, because
    // its controls are created by class name and measured in that font. The popup serves as owner
    // for every dialog.
    DialogFitTest() : HeadlessTest(2048, 1536) {
        system.SetFontSource(&fonts);
        RegisterControls(system);
        owner = MakeWindow(WS_POPUP, RECT{0, 0, 40, 40});
        system.ShowWindow(owner, SW_SHOWNORMAL);
    }
    // The fonts are a member of this class and are destroyed before the window system of the base
    // class, so the system must let go of them here.
    ~DialogFitTest() override { system.SetFontSource(nullptr); }

    // Where the control draws its text, or nothing for a control that draws none.
    static std::optional<RECT> TextArea(const DialogItem& item, const RECT& r, const Font& font) {
        if (item.text.empty()) {
            return std::nullopt;
        }
        if (item.className == "static") {
            return r;
        }
        if (item.className == "BorRadio") {
            return StylePainter::CheckButtonTextArea(r, font);
        }
        if (item.className == "button") {
            // The mask drops the other style bits, so that only the kind of button decides. A kind
            // not listed, such as a group box, yields nothing and its label is not measured.
            switch (item.style & BS_TYPEMASK) {
                case BS_PUSHBUTTON:
                case BS_DEFPUSHBUTTON:
                    return StylePainter::PushButtonTextArea(r);
                case BS_AUTOCHECKBOX:
                case BS_AUTORADIOBUTTON:
                    return StylePainter::CheckButtonTextArea(r, font);
                default:
                    return std::nullopt;
            }
        }
        return std::nullopt;
    }

    // What does not fit in one dialog at one density, a line each.
    std::vector<std::string> Misfits(const Shown& shown, int dpi) {
        backend.SetDpi(dpi);
        std::string error;
        const Font* font = system.DialogFont(error);
        EXPECT_NE(font, nullptr) << error;
        if (font == nullptr) {
            return {"no dialog font"};
        }
        const std::string where = (shown.program == 0 ? std::string("every program")
                                                      : "Terrix" + std::to_string(shown.program)) +
                                  ", " + std::string(shown.name) + " at " + std::to_string(dpi) +
                                  " dpi: ";
        std::vector<std::string> misfits;
        std::vector<const NumberEdit*> edits;
        for (const NumberEdit& edit : kNumberEdits) {
            if (edit.program == shown.program && edit.dialog == shown.name) {
                edits.push_back(&edit);
            }
        }
        // Pairs the controls with the template's items by position, which relies on children being
        // listed in the order of the items.
        const auto look = [&] {
            const HWND dialog = driver.Dialog();
            const std::vector<HWND> controls = system.GetChildren(dialog);
            EXPECT_EQ(controls.size(), shown.dialog->items.size());
            // The expectation above does not stop the test, so the loop is bounded by both counts.
            for (std::size_t i = 0; i < controls.size() && i < shown.dialog->items.size(); ++i) {
                const DialogItem& item = shown.dialog->items[i];
                RECT r;
                system.GetClientRect(controls[i], r);
                if (item.className == "listbox") {
                    const int rows = StylePainter::ListBoxInside(r).height();
                    // With rows of 16 px, 128 px inside hold exactly 8 rows, while 130 px leave 2
                    // px over and would show a sliver of a ninth.
                    if (rows % font->LineHeight() != 0) {
                        misfits.push_back(where + "listbox " + std::to_string(item.id) + " is " +
                                          std::to_string(rows) + " px inside, rows " +
                                          std::to_string(font->LineHeight()) + " px");
                    }
                }
                const std::optional<RECT> area = TextArea(item, r, *font);
                // As the control draws it: without its & marker.
                const std::string text = AnsiToUtf8(ParseMnemonic(item.text).shown);
                // A text exactly as wide as its area still fits.
                if (area && font->Measure(text) > area->width()) {
                    misfits.push_back(where + std::string(item.className) + " \"" + text +
                                      "\" is " + std::to_string(font->Measure(text)) +
                                      " px wide in " + std::to_string(area->width()) + " px");
                }
            }
        };
        // One backend serves all the runs of the test and its clock goes on from dialog to dialog,
        // so every time is counted from here.
        const std::int64_t start = backend.ClockMs();
        backend.At(start + 100, look);
        // Each edit gets 100 ms of its own: a click to focus it, then its digits 20 ms later. The
        // six edits of Terrix2 start at 200 to 700 ms, are read at 800, and Escape follows at 850.
        std::int64_t at = start + 200;
        for (const NumberEdit* edit : edits) {
            driver.Click(at, edit->id);
            driver.Type(at + 20, edit->largest);
            at += 100;
        }
        backend.At(at, [&] {
            for (const NumberEdit* edit : edits) {
                const std::string shownText = driver.Text(edit->id);
                // An edit that turns away a digit ends up with a shorter text, for example "25"
                // where "255" was typed.
                if (shownText != edit->largest) {
                    misfits.push_back(where + "edit " + std::to_string(edit->id) + " typed \"" +
                                      std::string(edit->largest) + "\" holds \"" + shownText +
                                      "\"");
                }
            }
        });
        backend.KeyPress(at + 50, VK_ESCAPE, 0x1B);
        // Bounds the run in case Escape does not close the dialog; the check for IDCANCEL then
        // reports it.
        backend.EndAt(at + 1000);
        const std::optional<int> ended = backend.Run([&] {
            return DialogBoxIndirect(system, *shown.dialog, owner,
                                     [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
        });
        EXPECT_EQ(ended, IDCANCEL) << where;
        return misfits;
    }

    TtfFontSource fonts;
    HWND owner;
    platform::testing::DialogDriver driver{system, backend};
};

// Runs 6 dialogs at 4 densities, 24 runs in all. The misfits are gathered first and compared with
// an empty list at the end, so one failure prints every one of them.
TEST_F(DialogFitTest, EveryLabelFitsEveryNumberCanBeTypedAndListsShowWholeRows) {
    const std::vector<Shown> dialogs = EveryDialog();
    ASSERT_EQ(dialogs.size(), 6u);  // four PATTERNS, and OPTIONS and ABOUT
    std::vector<std::string> misfits;
    for (const int dpi : {96, 120, 144, 192}) {
        for (const Shown& shown : dialogs) {
            for (std::string& line : Misfits(shown, dpi)) {
                misfits.push_back(std::move(line));
            }
        }
    }
    EXPECT_EQ(misfits, std::vector<std::string>{});
}

}  // namespace
}  // namespace terrix::programs
