#pragma once
// The options dialog: the idle delay and the three drawing switches of `Settings`, which it
// edits in place and changes only on OK.

#include <array>

#include "engine/core/Settings.h"
#include "patterns/dialogs/ValueEdits.h"
#include "platform/classlib/Dialog.h"
#include "platform/system/StringTable.h"

namespace terrix::shell {

class OptionsDlg : public platform::Dialog {
  public:
    // `strings` gives the texts of the invalid value message.
    OptionsDlg(platform::Application& application, platform::Window* parent, Settings& settings,
               const platform::StringTable& strings);

    static constexpr int kDelayId = 100;
    static constexpr int kShadowingId = 110;
    static constexpr int kInvertColoursId = 120;
    static constexpr int kInvertContoursId = 121;
    // Every control the dialog reads or writes, for the test that its template has them.
    static constexpr std::array<int, 6> kUsedIds = {kDelayId,         kShadowingId,
                                                    kInvertColoursId, kInvertContoursId,
                                                    platform::IDOK,   platform::IDCANCEL};

    // OK takes the delay as the edit shows it, all its digits, or the dialog stays open.
    bool CanClose() override;

  protected:
    void SetupWindow() override;
    void Ok() override;

  private:
    Settings& settings_;
    const platform::StringTable& strings_;
    editors::ValueEdits valueEdits_;
};

}  // namespace terrix::shell
