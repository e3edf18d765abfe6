/*
 * Lets the user choose two profiles and a strata record by number, draws them live and keeps a
 * list of entries, each a single text of three numbers and a comment. A typed number or a selected
 * entry goes through ApplyNumber, which copies the record of that number from the collections into
 * the working records, and a restart then draws these. Add and Update go the other way and compose
 * an entry from the edits. SetupWindow must read the collections before it fills the edits, and
 * the caller's records change only in HandBack.
 */
#include "patterns/dialogs/SelectPatternDlg.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "patterns/dialogs/DialogText.h"
#include "patterns/dialogs/ShowInvalidValue.h"
#include "patterns/files/PatternFile.h"
#include "patterns/files/ProgramStrings.h"
#include "patterns/files/StreamErrorBox.h"
#include "platform/dialogs/Dialogs.h"

namespace terrix::editors {

using namespace platform;

namespace {

constexpr int kHighestTypedNumber = 20;
// The fixed places of an entry's numbers and comment: "P03P03S12: comment".
constexpr std::size_t kXAt = 1;
// Places 0, 3 and 6 hold the letters, 9 and 10 the colon and the space; ComposeEntry writes what
// SelectingEntry slices, so both depend on this layout.
constexpr std::size_t kYAt = 4;
constexpr std::size_t kStrataAt = 7;
constexpr std::size_t kCommentAt = 11;
constexpr int kTypedLimit = 4;
constexpr int kComposeLimit = 80;
constexpr int kMessageLength = 150;

// substr throws when the start lies beyond the end, so a short entry gives an empty part instead:
// "P03" has no text at place 4.
std::string_view Slice(std::string_view text, std::size_t at, std::size_t length) {
    return at < text.size() ? text.substr(at, length) : std::string_view{};
}

}  // namespace

SelectPatternDlg::SelectPatternDlg(Application& application, Window* parent, PatternList1& list,
                                   ProfileRec& xProfile, ProfileRec& yProfile, ColourRec& colours,
                                   const Settings& settings, const StringTable& strings,
                                   std::filesystem::path dataFolder)
    : PreviewDialog(application, parent, "patterns", strings),
      list_(list),
      currentX_(xProfile),
      currentY_(yProfile),
      currentColours_(colours),
      dataFolder_(std::move(dataFolder)),
      preview_(system(), settings) {
    RegisterPatternTypes(types_);
    // The comment edit has no handler here: its text is read when an entry is composed and on OK.
    for (int id : {kXEdit, kYEdit, kStrataEdit}) {
        OnNotification(id, EN_UPDATE, [this, id] { TypingNumber(id); });
    }
    OnNotification(kList, LBN_SELCHANGE, [this] { SelectingEntry(); });
    OnClick(kAdd, [this] { AddEntry(); });
    OnClick(kDelete, [this] {
        if (entries_.DeleteSelected()) {
            SetItemSelected(false);
        }
    });
    OnClick(kUpdate, [this] {
        // ComposeEntry gives nothing when a number is refused; the selection is dropped only after
        // a completed update.
        if (entries_.UpdateSelected([this] { return ComposeEntry(); }) == EntryChange::Done) {
            SetItemSelected(false);
        }
    });
    // OK checks the numbers as typing does, but each text whole: a number above 20 that an
    // entry brought is refused there too.
    const auto number = [this](int id, Number which) {
        valueEdits_.AddNumber(id, 0, kHighestTypedNumber,
                              [this, which](int n) { ApplyNumber(which, n); });
    };
    number(kXEdit, Number::X);
    number(kYEdit, Number::Y);
    number(kStrataEdit, Number::Strata);
    valueEdits_.AddText(kCommentEdit, kComposeLimit);
}

void SelectPatternDlg::SetupWindow() {
    PreviewDialog::SetupWindow();
    SetItemSelected(false);
    // This clears any pending restart, so it has to come before the edits below, which schedule
    // the first one.
    OpenPreview();
    // The working records start as the caller's, so a number missing from the files leaves the
    // present record in use.
    workingX_ = currentX_;
    workingY_ = currentY_;
    workingColours_ = currentColours_;

    const StreamErrorReporter report = StreamErrorBoxReporter(system());
    const std::string folder = dataFolder_.string();
    // Both collections must be filled before the edits are, because ApplyNumber looks the numbers
    // up in them.
    profiles_ = ReadPatternFile(types_, kProfileFileName, report, folder);
    strata_ = ReadPatternFile(types_, kStrataFileName, report, folder);

    // Set directly as well, because the edits' handler refuses a number above 20 and would leave
    // these without the caller's value.
    xNumber_ = list_.xProfile;
    yNumber_ = list_.yProfile;
    strataNumber_ = list_.strata;
    // Each of these raises the edit's EN_UPDATE, which applies the number and schedules the
    // first preview.
    SetEditNumber(kXEdit, list_.xProfile);
    SetEditNumber(kYEdit, list_.yProfile);
    SetEditNumber(kStrataEdit, list_.strata);
    SetDlgItemText(system(), handle(), kCommentEdit, list_.comment.view());

    entries_.Load(list_.entries, list_.count);
}

void SelectPatternDlg::TypingNumber(int editId) {
    const std::string text = EditText(system(), handle(), editId, kTypedLimit);
    // An edit cleared before retyping keeps the last number and brings up no message.
    if (text.empty()) {
        return;
    }
    const std::optional<int> n = ReadNumber(text);
    if (!n || *n < 0 || *n > kHighestTypedNumber) {
        ShowInvalidNumber(editId);
        return;
    }
    ApplyNumber(editId == kXEdit ? Number::X : editId == kYEdit ? Number::Y : Number::Strata, *n);
    ScheduleRestart();
}

// Checks no range. A number without a record is still remembered for HandBack, while the working
// record keeps its previous contents.
void SelectPatternDlg::ApplyNumber(Number which, int n) {
    const auto number = static_cast<std::int16_t>(n);
    if (which == Number::Strata) {
        strataNumber_ = number;
        if (const StrataItem* item = strata_.FindStrata(n)) {
            workingColours_.colours = item->record.colours;
            workingColours_.first = item->record.first;
            workingColours_.last = item->record.last;
        }
        return;
    }
    (which == Number::X ? xNumber_ : yNumber_) = number;
    // X and Y draw on the same collection and differ only in the working record they fill.
    if (const ProfileItem* item = profiles_.FindProfile(n)) {
        ProfileRec& working = which == Number::X ? workingX_ : workingY_;
        working.heights = item->record.heights;
        working.lastIndex = item->record.lastIndex;
        working.kind = item->record.kind;
    }
}

void SelectPatternDlg::SelectingEntry() {
    if (!entries_.Select(system().SendMessage(Item(kList), LB_GETCURSEL, 0, 0))) {
        return;
    }
    SetItemSelected(true);
    // The slices point into the entry's text without copying it, so the entry must not change
    // until the last one has been used.
    const std::string_view entry = entries_.selected().text.view();
    const std::string_view x = Slice(entry, kXAt, 2);
    const std::string_view y = Slice(entry, kYAt, 2);
    const std::string_view strata = Slice(entry, kStrataAt, 2);
    SetDlgItemText(system(), handle(), kXEdit, x);
    SetDlgItemText(system(), handle(), kYEdit, y);
    SetDlgItemText(system(), handle(), kStrataEdit, strata);
    SetDlgItemText(system(), handle(), kCommentEdit,
                   Slice(entry, kCommentAt, std::string_view::npos));
    // Applied whatever their range: an entry may hold numbers that typing refuses.
    ApplyNumber(Number::X, ReadNumber(x).value_or(0));
    // A missing or unreadable part counts as number 0.
    ApplyNumber(Number::Y, ReadNumber(y).value_or(0));
    ApplyNumber(Number::Strata, ReadNumber(strata).value_or(0));
    // The edits' handlers schedule a restart only for numbers they accept, so an entry holding 25
    // depends on this call; several calls in a row still give one drawing.
    ScheduleRestart();
}

// Appends to compose_, so the order of the calls is the order in the text. No upper limit applies,
// which lets an entry's number above 20 be stored again.
bool SelectPatternDlg::ComposeNumber(int editId, char letter) {
    const std::optional<int> n = ReadNumber(EditText(system(), handle(), editId, kComposeLimit));
    if (!n || *n < 0) {
        ShowInvalidNumber(editId);
        return false;
    }
    char digits[16];
    // Two digits keep the places fixed: 3 becomes "03".
    std::snprintf(digits, sizeof digits, "%02d", *n);
    compose_ += letter;
    compose_ += digits;
    return true;
}

std::optional<PatternEntry> SelectPatternDlg::ComposeEntry() {
    // A refused number may have left part of an entry here.
    compose_.clear();
    // The first refused number ends the chain, so the user sees one message at a time. Numbers 3,
    // 4 and 12 with the comment "Dunes" give "P03P04S12: Dunes".
    if (!ComposeNumber(kXEdit, 'P') || !ComposeNumber(kYEdit, 'P') ||
        !ComposeNumber(kStrataEdit, 'S')) {
        return std::nullopt;
    }
    compose_ += ": ";
    compose_ += EditText(system(), handle(), kCommentEdit, kComposeLimit);
    // An entry holds 79 characters: a long comment loses its end, the numbers stay whole.
    compose_.resize(std::min(compose_.size(), PatternEntry{}.text.kMaxLength));
    PatternEntry entry;
    entry.text.Set(compose_);
    return entry;
}

void SelectPatternDlg::AddEntry() {
    // A refused number has already shown its own message, so only a full list needs one here.
    if (entries_.Add([this] { return ComposeEntry(); }) == EntryChange::Full) {
        ShowProgramMessage(system(), strings_, handle(), kListFullString, kWarningString,
                           kMessageLength);
    }
}

void SelectPatternDlg::DrawPreview() {
    preview_.Prepare(workingX_, workingY_, workingColours_);
    preview_.Run();
}

void SelectPatternDlg::HandBack() {
    // The numbers and working records were kept up to date by ApplyNumber; the comment has no such
    // copy and is read from its edit now.
    entries_.Store(list_.entries, list_.count);
    list_.xProfile = xNumber_;
    list_.yProfile = yNumber_;
    list_.strata = strataNumber_;
    list_.comment.Set(EditText(system(), handle(), kCommentEdit, kComposeLimit));
    currentX_ = workingX_;
    currentY_ = workingY_;
    currentColours_ = workingColours_;
}

void SelectPatternDlg::PreviewClosed() {
    // The working records hold copies of the fields they need, so the collections can go once the
    // preview is closed.
    profiles_.Dispose();
    strata_.Dispose();
}

// False also drops the selection held by entries_; for true, Select has made it beforehand.
void SelectPatternDlg::SetItemSelected(bool selected) {
    if (!selected) {
        entries_.Deselect();
    }
    system().EnableWindow(Item(kDelete), selected);
    system().EnableWindow(Item(kUpdate), selected);
}

void SelectPatternDlg::SetEditNumber(int editId, int n) {
    char text[16];
    // Padded with a blank, so 3 is shown as " 3" and TypingNumber reads it back in that form.
    std::snprintf(text, sizeof text, "%2d", n);
    SetDlgItemText(system(), handle(), editId, text);
}

// Shared by typing and composing, so both refuse a number with the same message.
void SelectPatternDlg::ShowInvalidNumber(int editId) {
    ShowInvalidValue(system(), strings_, handle(), editId);
}

}  // namespace terrix::editors
