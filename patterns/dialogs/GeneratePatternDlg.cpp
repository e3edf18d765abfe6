#include "patterns/dialogs/GeneratePatternDlg.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

#include "patterns/dialogs/DialogText.h"
#include "patterns/files/PatternFile.h"
#include "patterns/files/ProgramStrings.h"
#include "patterns/files/StreamErrorBox.h"
#include "platform/dialogs/Dialogs.h"

namespace terrix::editors {

using namespace platform;

namespace {

constexpr int kLowestStrata = 1;
constexpr int kHighestStrata = 20;
constexpr int kStrataTypedLimit = 4;
constexpr int kCommentLimit = 80;
constexpr int kMessageLength = 81;
constexpr const char* kEmptySeed = "x";

// A hand-edited file may hold any byte: every value past the last shape is a sawtooth, as
// the blank window reads it.
WaveKind KnownWaveKind(WaveKind kind) {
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
    OnClick(kDelete, [this] {
        if (entries_.DeleteSelected()) {
            SetItemSelected(false);
        }
    });
    OnClick(kUpdate, [this] {
        if (entries_.UpdateSelected([this] { return std::optional(MakeEntry()); }) ==
            EntryChange::Done) {
            SetItemSelected(false);
        }
    });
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
    waveList_ = &list;
    currentWave_ = &currentWave;
    OnClick(kSineRadio, [this] { ChoosingWave(WaveKind::Sine); });
    OnClick(kSquareRadio, [this] { ChoosingWave(WaveKind::Square); });
    OnClick(kSawtoothRadio, [this] { ChoosingWave(WaveKind::Sawtooth); });
}

void GeneratePatternDlg::SetupWindow() {
    PreviewDialog::SetupWindow();
    SetItemSelected(false);
    workingColours_ = currentColours_;
    const StreamErrorReporter report = StreamErrorBoxReporter(system());
    strataItems_ = ReadPatternFile(types_, kStrataFileName, report, dataFolder_.string());
    OpenPreview();

    if (hasWaves()) {
        waveKind_ = KnownWaveKind(waveList_->waveKind);
        system().SendMessage(Item(kSineRadio + static_cast<int>(waveKind_)), BM_SETCHECK,
                             BST_CHECKED, 0);
        wave_ = WaveFunctionOf(waveKind_);
    }
    // Each of these raises the edit's EN_UPDATE, which fills the working seed, applies the
    // strata number and schedules the first preview.
    SetDlgItemText(system(), handle(), kSeedEdit, currentSeed_.view());
    char strata[16];
    std::snprintf(strata, sizeof strata, "%2d", list_.strata);
    SetDlgItemText(system(), handle(), kStrataEdit, strata);
    SetDlgItemText(system(), handle(), kCommentEdit, list_.comment.view());

    entries_.Load(list_.entries, list_.count);
}

void GeneratePatternDlg::TypingSeed() {
    const std::string text =
        EditText(system(), handle(), kSeedEdit, static_cast<int>(SeedText::kMaxLength));
    // The field needs a seed; the edit itself stays as the user left it.
    workingSeed_ = SeedText::FromBytes(text.empty() ? std::string_view(kEmptySeed) : text);
    ScheduleRestart();
}

void GeneratePatternDlg::TypingStrata() {
    const std::optional<int> n =
        ReadNumber(EditText(system(), handle(), kStrataEdit, kStrataTypedLimit));
    const bool usable = n && *n >= kLowestStrata && *n <= kHighestStrata;
    ApplyStrata(usable ? *n : kLowestStrata);
    ScheduleRestart();
}

void GeneratePatternDlg::ApplyStrata(int n) {
    strata_ = static_cast<std::int16_t>(n);
    // An unknown number is still recorded; the preview keeps the colours it had.
    if (const StrataItem* item = strataItems_.FindStrata(n)) {
        workingColours_.colours = item->record.colours;
        workingColours_.first = item->record.first;
        workingColours_.last = item->record.last;
    }
}

void GeneratePatternDlg::SelectingEntry() {
    if (!entries_.Select(system().SendMessage(Item(kList), LB_GETCURSEL, 0, 0))) {
        return;
    }
    SetItemSelected(true);
    const PatternRec& entry = entries_.selected();
    SetDlgItemText(system(), handle(), kSeedEdit, entry.seed.view());
    // Set directly as well: an entry from a file may hold an empty seed.
    workingSeed_ = entry.seed;
    SetDlgItemText(system(), handle(), kStrataEdit, std::to_string(entry.strata));
    // Applied whatever its range: an entry may hold a number that typing replaces.
    ApplyStrata(entry.strata);
    SetDlgItemText(system(), handle(), kCommentEdit, entry.comment.view());
    ScheduleRestart();
}

void GeneratePatternDlg::ChoosingWave(WaveKind kind) {
    // Drawn from the next restart on; the field on show stays.
    waveKind_ = kind;
    wave_ = WaveFunctionOf(kind);
}

PatternRec GeneratePatternDlg::MakeEntry() {
    PatternRec entry;
    entry.seed = workingSeed_;
    entry.strata = strata_;
    entry.comment.Set(EditText(system(), handle(), kCommentEdit, kCommentLimit));
    return entry;
}

void GeneratePatternDlg::AddEntry() {
    if (entries_.Add([this] { return std::optional(MakeEntry()); }) == EntryChange::Full) {
        ShowProgramMessage(system(), strings_, handle(), kListFullDeleteString, kWarningString,
                           kMessageLength);
    }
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
    if (ok) {
        preview_.Run();
    }
}

void GeneratePatternDlg::HandBack() {
    currentSeed_ = workingSeed_;
    currentColours_ = workingColours_;
    entries_.Store(list_.entries, list_.count);
    list_.strata = strata_;
    list_.comment.Set(EditText(system(), handle(), kCommentEdit, kCommentLimit));
    if (hasWaves()) {
        *currentWave_ = wave_;
        waveList_->waveKind = waveKind_;
    }
}

void GeneratePatternDlg::PreviewClosed() {
    strataItems_.Dispose();
}

void GeneratePatternDlg::SetItemSelected(bool selected) {
    if (!selected) {
        entries_.Deselect();
    }
    system().EnableWindow(Item(kDelete), selected);
    system().EnableWindow(Item(kUpdate), selected);
}

}  // namespace terrix::editors
