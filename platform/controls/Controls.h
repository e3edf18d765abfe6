#pragma once

// The window classes of the dialog controls: "button" (push, default push, automatic check
// box, automatic radio button and owner-drawn, by the low style bits), "BorRadio" (an
// automatic radio button), "BorShade" (a shade frame), "static", "edit" and "listbox".

#include <array>
#include <string_view>

#include "platform/system/WindowSystem.h"

namespace terrix::platform {

// The class names a dialog template may give its controls.
inline constexpr std::array<std::string_view, 6> kControlClasses = {
    "button", "BorRadio", "BorShade", "static", "edit", "listbox"};

// Registers the classes; a class already registered stays as it is.
void RegisterControls(WindowSystem& system);

}  // namespace terrix::platform
