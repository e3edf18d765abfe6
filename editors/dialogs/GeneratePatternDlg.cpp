#include "editors/dialogs/GeneratePatternDlg.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

#include "editors/PatternFile.h"
#include "editors/ProgramStrings.h"
#include "editors/StreamErrorBox.h"
#include "editors/dialogs/DialogText.h"
#include "platform/dialogs/Dialogs.h"

namespace terrix::editors {

using namespace platform;

namespace {

constexpr int kLowestStrata = 1;
constexpr int kHighestStrata = 20;
constexpr int kStrataTypedLimit = 4;
constexpr int kCommentLimit = 80;
// Room for 80 characters and the ending zero.
constexpr int kMessageLength = 81;
constexpr const char* kEmptySeed = "x";

// A hand-edited file may hold any byte: every value past the last shape is a sawtooth, as
// the blank window reads it.
WaveKind KnownWaveKind(WaveKind kind) {
    // Compared as unsigned bytes, so 200 counts as past the last shape. SetupWindow adds the
    // result to a control id, so it must stay within the three radios.
    return static_cast<std::uint8_t>(kind) > static_cast<std::uint8_t>(WaveKind::Sawtooth)
               ? WaveKind::Sawtooth
               : kind;
}

}  // namespace

GeneratePatternDlg::GeneratePatternDlg(Application& application, Window* parent, PatternList3& list,
                                       SeedText& seed, ColourRec& colours, const Settings& settings,
                                       RandomSource& random, const StringTable& strings,
                                       std::filesystem::path dataFolder)
    : PreviewDialog(application, parent, "patterns", strings),
      list_(list),
      currentSeed_(seed),
      currentColours_(colours),
      dataFolder_(std::move(dataFolder)),
      preview_(system(), settings, random) {
    RegisterPatternTypes(types_);
    OnNotification(kSeedEdit, EN_UPDATE, [this] { TypingSeed(); });
    OnNotification(kStrataEdit, EN_UPDATE, [this] { TypingStrata(); });
    OnNotification(kList, LBN_SELCHANGE, [this] { SelectingEntry(); });
    OnClick(kAdd, [this] { AddEntry(); });
    OnClick(kDelete, [this] { DeleteEntry(); });
    OnClick(kUpdate, [this] { UpdateEntry(); });
    // Typing puts 1 in force for any other strata text, and the first 20 characters of a
    // longer seed; OK takes neither.
    valueEdits_.AddText(kSeedEdit, SeedText::kMaxLength);
    valueEdits_.AddNumber(kStrataEdit, kLowestStrata, kHighestStrata,
                          [this](int n) { ApplyStrata(n); });
    valueEdits_.AddText(kCommentEdit, kCommentLimit);
}

GeneratePatternDlg::GeneratePatternDlg(Application& application, Window* parent, PatternList4& list,
                                       SeedText& seed, ColourRec& colours,
                                       WaveFunction& currentWave, const Settings& settings,
                                       RandomSource& random, const StringTable& strings,
                                       std::filesystem::path dataFolder)
    : GeneratePatternDlg(application, parent, static_cast<PatternList3&>(list), seed, colours,
                         settings, random, strings, std::move(dataFolder)) {
    // The same object as `list_`: HandBack writes the shared fields through `list_` and the wave
    // kind through this pointer. `currentWave` is kept by address too, so both must outlive the
    // dialog.
    waveList_ = &list;
    currentWave_ = &currentWave;
    OnClick(kSineRadio, [this] { ChoosingWave(WaveKind::Sine); });
    OnClick(kSquareRadio, [this] { ChoosingWave(WaveKind::Square); });
    OnClick(kSawtoothRadio, [this] { ChoosingWave(WaveKind::Sawtooth); });
}

// The order matters. Colours and strata items must be in place before the strata edit is filled,
// because its update looks the number up at once, and the wave must be known before a preview is
// scheduled.
void GeneratePatternDlg::SetupWindow() {
    PreviewDialog::SetupWindow();
    SetItemSelected(false);
    workingColours_ = currentColours_;
    const StreamErrorReporter report = StreamErrorBoxReporter(system());
    strataItems_ = ReadPatternFile(types_, kStrataFileName, report, dataFolder_.string());
    selection_ = 0;
    OpenPreview();

    entries_ = list_.entries;
    // A hand-edited file may hold any count; the list holds what fits.
    count_ = std::clamp<std::int16_t>(list_.count, 0, kMaxPatternEntries);
    if (hasWaves()) {
        waveKind_ = KnownWaveKind(waveList_->waveKind);
        // The radio ids must follow one another in the order of WaveKind for this sum to hit the
        // right button.
        system().SendMessage(Item(kSineRadio + static_cast<int>(waveKind_)), BM_SETCHECK,
                             BST_CHECKED, 0);
        wave_ = WaveFunctionOf(waveKind_);
    }
    // Each of these raises the edit's EN_UPDATE, which fills the working seed, applies the
    // strata number and schedules the first preview.
    SetDlgItemText(system(), handle(), kSeedEdit, currentSeed_.view());
    char strata[16];
    // 3 becomes " 3", whose space ReadNumber skips. A stored 25 is shown, but the update it raises
    // applies 1 instead.
    std::snprintf(strata, sizeof strata, "%2d", list_.strata);
    SetDlgItemText(system(), handle(), kStrataEdit, strata);
    SetDlgItemText(system(), handle(), kCommentEdit, list_.comment.view());

    // Rows are added in entry order, which holds only while the list box does not sort.
    for (int i = 0; i < count_; ++i) {
        system().SendMessage(
            Item(kList), LB_ADDSTRING, 0,
            reinterpret_cast<LPARAM>(entries_[static_cast<std::size_t>(i)].comment.text.data()));
    }
}

void GeneratePatternDlg::TypingSeed() {
    const std::string text =
        EditText(system(), handle(), kSeedEdit, static_cast<int>(SeedText::kMaxLength));
    // The field needs a seed; the edit itself stays as the user left it.
    workingSeed_ = SeedText::FromBytes(text.empty() ? std::string_view(kEmptySeed) : text);
    ScheduleRestart();
}

void GeneratePatternDlg::TypingStrata() {
    // No number, as for "" or "abc", and numbers outside 1..20, such as 0 or 21, count as 1; the
    // edit keeps what was typed.
    const std::optional<int> n =
        ReadNumber(EditText(system(), handle(), kStrataEdit, kStrataTypedLimit));
    const bool usable = n && *n >= kLowestStrata && *n <= kHighestStrata;
    ApplyStrata(usable ? *n : kLowestStrata);
    ScheduleRestart();
}

void GeneratePatternDlg::ApplyStrata(int n) {
    // The cast loses nothing: callers pass 1..20 or a number that was already 16 bits wide.
    strata_ = static_cast<std::int16_t>(n);
    // An unknown number is still recorded; the preview keeps the colours it had.
    if (const StrataItem* item = strataItems_.FindStrata(n)) {
        workingColours_.colours = item->record.colours;
        workingColours_.first = item->record.first;
        workingColours_.last = item->record.last;
    }
}

void GeneratePatternDlg::SelectingEntry() {
    const LRESULT current = system().SendMessage(Item(kList), LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL gives LB_ERR, which is -1, when no row is selected.
    if (current < 0 || current >= count_) {
        return;
    }
    SetItemSelected(true);
    selection_ = static_cast<std::int16_t>(current);
    const PatternRec& entry = entries_[static_cast<std::size_t>(selection_)];
    SetDlgItemText(system(), handle(), kSeedEdit, entry.seed.view());
    // Set directly as well: an entry from a file may hold an empty seed.
    workingSeed_ = entry.seed;
    // For an entry with strata 25 the update raised here first applies 1, so the direct call has
    // to come after it to record 25.
    SetDlgItemText(system(), handle(), kStrataEdit, std::to_string(entry.strata));
    // Applied whatever its range: an entry may hold a number that typing replaces.
    ApplyStrata(entry.strata);
    SetDlgItemText(system(), handle(), kCommentEdit, entry.comment.view());
    ScheduleRestart();
}

void GeneratePatternDlg::ChoosingWave(WaveKind kind) {
    // Drawn from the next restart on; the field on show stays.
    waveKind_ = kind;
    // Set together with the kind, since HandBack gives the function to the program and the kind to
    // the list.
    wave_ = WaveFunctionOf(kind);
}

// Fills an entry from the working values and leaves the comment in `listText_`, which the caller
// then puts in the list box. `index` must be below kMaxPatternEntries. An emptied seed edit is
// stored as "x", the working seed.
void GeneratePatternDlg::StoreInto(int index) {
    PatternRec& entry = entries_[static_cast<std::size_t>(index)];
    entry.seed = workingSeed_;
    entry.strata = strata_;
    listText_ = EditText(system(), handle(), kCommentEdit, kCommentLimit);
    entry.comment.Set(listText_);
}

void GeneratePatternDlg::AddEntry() {
    if (count_ >= kMaxPatternEntries) {
        ShowProgramMessage(system(), strings_, handle(), kListFullDeleteString, kWarningString,
                           kMessageLength);
        return;
    }
    StoreInto(count_);
    AddToList(kList, listText_.c_str());
    ++count_;
}

void GeneratePatternDlg::DeleteEntry() {
    if (count_ <= 0 || !itemSelected_) {
        return;
    }
    // Deleting entry 1 of 4 moves entries 2 and 3 down to 1 and 2, and place 3 is then cleared.
    for (int i = selection_ + 1; i < count_; ++i) {
        entries_[static_cast<std::size_t>(i - 1)] = entries_[static_cast<std::size_t>(i)];
    }
    system().SendMessage(Item(kList), LB_DELETESTRING, static_cast<WPARAM>(selection_), 0);
    --count_;
    // The freed place holds no ghost of the last entry.
    entries_[static_cast<std::size_t>(count_)] = PatternRec{};
    // `selection_` now names the following entry or none, so a row must be chosen again before the
    // next Delete or Update.
    SetItemSelected(false);
}

void GeneratePatternDlg::UpdateEntry() {
    if (count_ <= 0 || !itemSelected_) {
        return;
    }
    StoreInto(selection_);
    // The row is replaced by deleting it and inserting the new text at the same index, which keeps
    // rows and entries in step.
    system().SendMessage(Item(kList), LB_DELETESTRING, static_cast<WPARAM>(selection_), 0);
    system().SendMessage(Item(kList), LB_INSERTSTRING, static_cast<WPARAM>(selection_),
                         reinterpret_cast<LPARAM>(listText_.c_str()));
    SetItemSelected(false);
}

void GeneratePatternDlg::DrawPreview() {
    // A restart asked for while the wave field is generated ends the generation: nothing is
    // drawn, and the restart generates the new field.
    bool ok = true;
    if (hasWaves()) {
        preview_.Prepare(workingSeed_, workingColours_, wave_, ok);
    } else {
        preview_.Prepare(workingSeed_, workingColours_);
    }
    // Without waves `ok` keeps its first value, so the preview always runs.
    if (ok) {
        preview_.Run();
    }
}

void GeneratePatternDlg::HandBack() {
    currentSeed_ = workingSeed_;
    currentColours_ = workingColours_;
    list_.entries = entries_;
    list_.count = count_;
    list_.strata = strata_;
    // No handler follows the comment edit, so its text is fetched here, while the control must
    // still exist.
    list_.comment.Set(EditText(system(), handle(), kCommentEdit, kCommentLimit));
    if (hasWaves()) {
        *currentWave_ = wave_;
        waveList_->waveKind = waveKind_;
    }
}

void GeneratePatternDlg::PreviewClosed() {
    // SetupWindow reads the items from the file again when the window is next set up.
    strataItems_.Dispose();
}

// Keeps the flag and both buttons in agreement. The buttons must exist, so SetupWindow calls this
// after the base class has set up the window.
void GeneratePatternDlg::SetItemSelected(bool selected) {
    itemSelected_ = selected;
    system().EnableWindow(Item(kDelete), selected);
    system().EnableWindow(Item(kUpdate), selected);
}

}  // namespace terrix::editors
