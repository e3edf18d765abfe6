#pragma once

// Drives dialogs on the headless backend as a user would, by control id: each step is put into
// the backend's script at a time on the clock and looks at the windows only when it runs, so
// it finds the dialog and the control where they are then. Inspection reads the same state a
// user sees: texts, focus, enabled and checked states, list contents and selection.

#include <string>
#include <string_view>
#include <vector>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/system/WindowSystem.h"

namespace terrix::platform::testing {

class DialogDriver {
  public:
    DialogDriver(WindowSystem& system, HeadlessBackend& backend)
        : system_(system), backend_(backend) {}

    // Steps. They act on the innermost open dialog (or message box) when they run.
    // Clicks the control's middle.
    void Click(std::int64_t atMs, int id);
    // Types UTF-8 text key by key, 2 ms apart, where the focus is.
    void Type(std::int64_t atMs, std::string_view utf8);
    void Key(std::int64_t atMs, WPARAM virtualKey, KeyModifiers mods = {});
    // Clicks item `index` of a list box, scrolled into view first by the program's own call.
    void PickListItem(std::int64_t atMs, int id, int index);

    // Inspection, of the innermost open dialog.
    HWND Dialog() const;
    HWND Item(int id) const;
    std::string Text(int id) const;  // UTF-8
    int FocusId() const;             // 0 when the focus is on no control of the dialog
    bool Enabled(int id) const;
    bool Checked(int id) const;
    std::vector<std::string> ListItems(int id) const;  // UTF-8
    int ListSelection(int id) const;                   // -1 for none
    // The screen point at the middle of a control.
    POINT Middle(int id) const;

  private:
    WindowSystem& system_;
    HeadlessBackend& backend_;
};

}  // namespace terrix::platform::testing
