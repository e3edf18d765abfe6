#pragma once
// The about dialog: the program's version, its icon and the project's credit lines.

#include <array>
#include <string_view>

#include "platform/base/Types.h"
#include "platform/classlib/Dialog.h"

namespace terrix::shell {

class AboutDlg : public platform::Dialog {
  public:
    // The icon shown is the one named like the application.
    AboutDlg(platform::Application& application, platform::Window* parent);
    ~AboutDlg() override;
    AboutDlg(const AboutDlg&) = delete;
    AboutDlg& operator=(const AboutDlg&) = delete;

    static constexpr std::string_view kVersion = "1.00";
    static constexpr int kVersionId = 100;
    // An owner-drawn button that shows the icon.
    static constexpr int kIconId = 110;
    static constexpr std::array<int, 3> kUsedIds = {kVersionId, kIconId, platform::IDOK};

  protected:
    void SetupWindow() override;

  private:
    platform::LRESULT DrawIcon(platform::LPARAM lParam);

    platform::HICON icon_{};
};

}  // namespace terrix::shell
