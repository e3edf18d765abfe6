#pragma once
// The keys of a session script, named as X names them and xdotool takes them: "Return", "a",
// "shift+Tab", "alt+s", "ctrl+Delete". One table turns a name into the virtual key and the
// character that the key down brings, as the desktop reads that key.

#include <optional>
#include <string>
#include <string_view>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/base/Types.h"

namespace terrix::tool {

struct NamedKey {
    platform::WPARAM virtualKey = 0;
    // The code page's character that the key down types; 0 for none.
    platform::BYTE character = 0;
    platform::KeyModifiers mods;
};

// The key `name` names, after any of the modifiers shift+, ctrl+ (or control+) and alt+; none
// when it names no key of the table.
std::optional<NamedKey> KeyNamed(std::string_view name);

// Some of the names, for the help text.
std::string SomeKeyNames();

}  // namespace terrix::tool
