#pragma once
// The pattern editor of the seeded programs: a seed text, a strata number and a comment, a
// live preview of the field they make, and a list of up to 30 saved patterns. Terrix4's form
// adds a choice of wave shape. It works on copies and hands them back only on OK; it writes
// no file.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/PatternRecords.h"
#include "engine/core/Settings.h"
#include "engine/generators/RandomSource.h"
#include "engine/generators/SeedText.h"
#include "engine/generators/WaveField.h"
#include "engine/render/GridStrataRenderer.h"
#include "patterns/dialogs/EntryList.h"
#include "patterns/dialogs/ListBoxEntryView.h"
#include "patterns/dialogs/PreviewDialog.h"
#include "patterns/files/ItemCollection.h"
#include "patterns/files/PatternList.h"
#include "patterns/files/StreamTypeRegistry.h"
#include "platform/system/StringTable.h"

namespace terrix::editors {

class GeneratePatternDlg : public PreviewDialog {
  public:
    // The seeded form. The records are the program's current ones; `random` is the program's
    // one random source; `dataFolder` holds stracoll.dat (empty: the current folder). The
    // template "PATTERNS" must be among the window system's resources.
    GeneratePatternDlg(platform::Application& application, platform::Window* parent,
                       PatternList3& list, SeedText& seed, ColourRec& colours,
                       const Settings& settings, RandomSource& random,
                       const platform::StringTable& strings, std::filesystem::path dataFolder);
    // The wave form: the list also holds the wave kind, and OK makes the chosen wave current.
    GeneratePatternDlg(platform::Application& application, platform::Window* parent,
                       PatternList4& list, SeedText& seed, ColourRec& colours,
                       WaveFunction& currentWave, const Settings& settings, RandomSource& random,
                       const platform::StringTable& strings, std::filesystem::path dataFolder);

    static constexpr int kList = 110;
    static constexpr int kSeedEdit = 120;
    static constexpr int kStrataEdit = 122;
    static constexpr int kCommentEdit = 130;
    static constexpr int kSineRadio = 140;
    static constexpr int kSquareRadio = 141;
    static constexpr int kSawtoothRadio = 142;
    static constexpr int kAdd = 200;
    static constexpr int kDelete = 201;
    static constexpr int kUpdate = 202;

    bool hasWaves() const { return waveList_ != nullptr; }
    // The renderer and the working records, for tests that watch the drawing.
    GridStrataRenderer& preview() override { return preview_; }
    const SeedText& workingSeed() const { return workingSeed_; }
    std::int16_t strata() const { return strata_; }
    const ColourRec& workingColours() const { return workingColours_; }
    WaveKind waveKind() const { return waveKind_; }

  protected:
    void SetupWindow() override;
    void DrawPreview() override;
    void HandBack() override;
    void PreviewClosed() override;

  private:
    void TypingSeed();
    void TypingStrata();
    void ApplyStrata(int n);
    void SelectingEntry();
    void ChoosingWave(WaveKind kind);
    // The entry from the working seed, the strata number and the comment edit.
    PatternRec MakeEntry();
    void AddEntry();
    void SetItemSelected(bool selected);

    PatternList3& list_;
    PatternList4* waveList_ = nullptr;     // the wave form only
    WaveFunction* currentWave_ = nullptr;  // the wave form only
    SeedText& currentSeed_;
    ColourRec& currentColours_;
    std::filesystem::path dataFolder_;

    ListBoxEntryView listView_{*this, kList};
    EntryList<PatternRec> entries_{listView_,
                                   [](const PatternRec& e) { return e.comment.text.data(); }};
    std::int16_t strata_ = 0;
    SeedText workingSeed_;
    ColourRec workingColours_;
    WaveKind waveKind_ = WaveKind::Sine;
    WaveFunction wave_ = &SineWave;
    StreamTypeRegistry types_;
    ItemCollection strataItems_;
    GridStrataRenderer preview_;
};

}  // namespace terrix::editors
