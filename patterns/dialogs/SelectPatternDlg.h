#pragma once
// Terrix1's pattern editor: three numbers (X profile, Y profile, strata) and a comment, a live
// preview of the pattern they make, and a list of up to 30 saved patterns. It works on copies
// and hands them back only on OK; it writes no file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/PatternRecords.h"
#include "engine/core/Settings.h"
#include "engine/render/ProfileStrataRenderer.h"
#include "patterns/dialogs/EntryList.h"
#include "patterns/dialogs/ListBoxEntryView.h"
#include "patterns/dialogs/PreviewDialog.h"
#include "patterns/files/ItemCollection.h"
#include "patterns/files/PatternList.h"
#include "patterns/files/StreamTypeRegistry.h"
#include "platform/system/StringTable.h"

namespace terrix::editors {

class SelectPatternDlg : public PreviewDialog {
  public:
    // The records are the program's current ones; `dataFolder` holds profcoll.dat and
    // stracoll.dat (empty: the current folder). The template "PATTERNS" must be among the
    // window system's resources.
    SelectPatternDlg(platform::Application& application, platform::Window* parent,
                     PatternList1& list, ProfileRec& xProfile, ProfileRec& yProfile,
                     ColourRec& colours, const Settings& settings,
                     const platform::StringTable& strings, std::filesystem::path dataFolder);

    static constexpr int kList = 110;
    static constexpr int kXEdit = 120;
    static constexpr int kYEdit = 121;
    static constexpr int kStrataEdit = 122;
    static constexpr int kCommentEdit = 130;
    static constexpr int kAdd = 200;
    static constexpr int kDelete = 201;
    static constexpr int kUpdate = 202;

    // The renderer, for tests that watch the drawing.
    ProfileStrataRenderer& preview() override { return preview_; }

  protected:
    void SetupWindow() override;
    void DrawPreview() override;
    void HandBack() override;
    void PreviewClosed() override;

  private:
    enum class Number { X, Y, Strata };

    void TypingNumber(int editId);
    void ApplyNumber(Number which, int n);
    void SelectingEntry();
    // The entry from the edits, also in compose_; nothing (after the message) when a number
    // is refused.
    std::optional<PatternEntry> ComposeEntry();
    bool ComposeNumber(int editId, char letter);
    void AddEntry();
    void SetItemSelected(bool selected);
    void SetEditNumber(int editId, int n);
    void ShowInvalidNumber(int editId);

    PatternList1& list_;
    ProfileRec& currentX_;
    ProfileRec& currentY_;
    ColourRec& currentColours_;
    std::filesystem::path dataFolder_;

    std::string compose_;
    ListBoxEntryView listView_{*this, kList};
    EntryList<PatternEntry> entries_{listView_,
                                     [](const PatternEntry& e) { return e.text.text.data(); }};
    std::int16_t xNumber_ = 0;
    std::int16_t yNumber_ = 0;
    std::int16_t strataNumber_ = 0;
    StreamTypeRegistry types_;
    ItemCollection profiles_;
    ItemCollection strata_;
    ProfileStrataRenderer preview_;
    ProfileRec workingX_;
    ProfileRec workingY_;
    ColourRec workingColours_;
};

}  // namespace terrix::editors
