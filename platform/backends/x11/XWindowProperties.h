#pragma once

// The few things done with the properties of X windows, for the window-manager side of the
// desktop backend: marks, lists of windows, the window manager's states, and a trap for the
// errors of a window that has gone meanwhile. Windows are X ids; Xlib stays inside the .cpp.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace terrix::platform {

// While it lives, X errors on `display` (a window that another program destroyed meanwhile)
// are passed over instead of ending the process; the calls that met one return failure.
class XErrorTrap {
  public:
    explicit XErrorTrap(_XDisplay* display);
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

  private:
    _XDisplay* display_;
    void (*previous_)();  // the handler before, as a plain function pointer
};

// Whether the window has the property `name`.
bool HasProperty(_XDisplay* display, std::uint64_t window, const char* name);
// A property that holds windows (_NET_CLIENT_LIST); empty when it is missing.
std::vector<std::uint64_t> WindowsProperty(_XDisplay* display, std::uint64_t window,
                                           const char* name);
// A text property in UTF-8 (_NET_WM_NAME), or WM_NAME in whatever encoding it has.
std::string TitleOf(_XDisplay* display, std::uint64_t window);
// The class of WM_CLASS, or empty.
std::string ClassOf(_XDisplay* display, std::uint64_t window);
// The numbers of a CARDINAL property, each item as Xlib gives it; empty when it is missing.
std::vector<unsigned long> CardinalsOf(_XDisplay* display, std::uint64_t window, const char* name);
// The first number of a CARDINAL property (_NET_WM_PID), or nothing when it is missing.
std::optional<unsigned long> CardinalOf(_XDisplay* display, std::uint64_t window, const char* name);

void SetCardinalProperty(_XDisplay* display, std::uint64_t window, const char* name,
                         unsigned long value);
// Sets a CARDINAL property of these numbers, 32 bits each.
void SetCardinalsProperty(_XDisplay* display, std::uint64_t window, const char* name,
                          const std::vector<long>& values);
// Sets a property of one atom (_NET_WM_WINDOW_TYPE to _NET_WM_WINDOW_TYPE_DIALOG).
void SetAtomProperty(_XDisplay* display, std::uint64_t window, const char* name, const char* value);
// Asks the window manager for no frame and no caption (the Motif hints, which managers read).
void SetBorderless(_XDisplay* display, std::uint64_t window);
// Adds `state` to the _NET_WM_STATE of a window that is not shown: the window manager reads it
// when the window is shown.
void AddStateBeforeShowing(_XDisplay* display, std::uint64_t window, const char* state);
// Asks the window manager to add or remove `state` of a shown window.
void ChangeShownState(_XDisplay* display, std::uint64_t window, bool add, const char* state);
// Asks the window manager to raise the window and give it the focus.
void AskToActivate(_XDisplay* display, std::uint64_t window);
// Whether a window manager that follows the desktop conventions runs on the display.
bool WindowManagerRuns(_XDisplay* display);

}  // namespace terrix::platform
