#pragma once
// The options dialog: the idle delay and the three drawing switches of `Settings`, which it
// edits in place and changes only on OK.

#include <array>
#include <optional>
#include <string_view>

#include "engine/core/Settings.h"
#include "platform/classlib/Dialog.h"
#include "platform/system/StringTable.h"

namespace terrix::shell {

// What edit 100 holds, as OK reads it: leading spaces, then an optional sign and decimal
// digits up to the end. Nothing for any other text, an empty one included.
std::optional<int> ReadDelay(std::string_view text);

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

  protected:
    void SetupWindow() override;
    void Ok() override;

  private:
    Settings& settings_;
    const platform::StringTable& strings_;
};

}  // namespace terrix::shell
