#pragma once
// Terrix2's pattern editor: a colour ramp typed as six values or picked from two rows of
// swatches, a name, new random profiles on request, a live preview, and a list of up to 30
// named ramps. It works on copies and hands them back only on OK; it writes no file.

#include <array>
#include <cstdint>
#include <filesystem>

#include "engine/core/PatternRecords.h"
#include "engine/core/Settings.h"
#include "engine/generators/RandomSource.h"
#include "engine/render/ProfileStrataRenderer.h"
#include "patterns/dialogs/EntryList.h"
#include "patterns/dialogs/ListBoxEntryView.h"
#include "patterns/dialogs/PreviewDialog.h"
#include "patterns/files/ItemCollection.h"
#include "patterns/files/PatternList.h"
#include "patterns/files/StreamTypeRegistry.h"
#include "platform/system/StringTable.h"

namespace terrix::editors {

class SelectColoursDlg : public PreviewDialog {
  public:
    // The records and `random` are the program's; `dataFolder` holds profcoll.dat (empty: the
    // current folder). The template "PATTERNS" must be among the window system's resources.
    SelectColoursDlg(platform::Application& application, platform::Window* parent,
                     PatternList2& list, ProfileRec& xProfile, ProfileRec& yProfile,
                     ColourRec& colours, RandomSource& random, const Settings& settings,
                     const platform::StringTable& strings, std::filesystem::path dataFolder);

    static constexpr int kList = 110;
    static constexpr int kFromRedEdit = 120;  // 120..125: from-red, green, blue, to-red, ...
    static constexpr int kNameEdit = 130;
    static constexpr int kFromBar = 140;
    static constexpr int kToBar = 141;
    static constexpr int kTopSwatch = 150;     // 150..165
    static constexpr int kBottomSwatch = 170;  // 170..185
    static constexpr int kSwatchCount = 16;
    static constexpr int kAdd = 200;
    static constexpr int kDelete = 201;
    static constexpr int kUpdate = 202;
    static constexpr int kNewPattern = 203;
    static constexpr platform::UINT kRebuildTimer = 10;
    static constexpr platform::UINT kRebuildIntervalMs = 200;

    // The ramp from `ramp`'s from-colour at the lowest height that the two profiles can sum to,
    // to its to-colour at the highest, into `colours`; its name is not used.
    static void BuildRamp(const ProfileRec& xProfile, const ProfileRec& yProfile,
                          const RampRec& ramp, ColourRec& colours);

    // For tests that watch the drawing and the markers.
    ProfileStrataRenderer& preview() override { return preview_; }
    int topMarker() const { return topMarker_; }
    int bottomMarker() const { return bottomMarker_; }
    const ProfileRec& workingX() const { return workingX_; }
    const ProfileRec& workingY() const { return workingY_; }
    const ColourRec& workingColours() const { return workingColours_; }

  protected:
    void SetupWindow() override;
    void DrawPreview() override;
    void HandBack() override;
    void DrawOtherItem(const platform::DRAWITEMSTRUCT& item) override;
    void RestartScheduled() override;
    void OtherTimer(platform::UINT id) override;
    void PreviewClosed() override;

  private:
    void TypingValue(int editId);
    void Rebuild();
    void SelectingEntry();
    void ClickingSwatch(int id);
    void AddEntry();
    void NewPattern();
    void PaintBar(const platform::DRAWITEMSTRUCT& item, platform::COLORREF colour);
    void PaintSwatch(const platform::DRAWITEMSTRUCT& item, int index, int& marker);
    void SetItemSelected(bool selected);
    void SetValues(const RampRec& ramp);
    void SetEditNumber(int editId, int n);
    std::int16_t& Value(int editId);

    PatternList2& list_;
    ProfileRec& currentX_;
    ProfileRec& currentY_;
    ColourRec& currentColours_;
    RandomSource& random_;
    std::filesystem::path dataFolder_;

    // The six values and the name buffer.
    RampRec ramp_;
    ListBoxEntryView listView_{*this, kList};
    EntryList<RampRec> entries_{listView_, [](const RampRec& e) { return e.name.text.data(); }};
    StreamTypeRegistry types_;
    ItemCollection profiles_;
    ProfileStrataRenderer preview_;
    bool coloursChanged_ = false;
    std::array<platform::PALETTEENTRY, kSwatchCount> palette_{};
    int topMarker_ = 0;
    int bottomMarker_ = 0;
    ProfileRec workingX_;
    ProfileRec workingY_;
    ColourRec workingColours_;
};

}  // namespace terrix::editors
