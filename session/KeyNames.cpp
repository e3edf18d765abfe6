/*
 * Turns a written key name such as "ctrl+Return" into a virtual key, the character it types and
 * its modifiers, or into nothing when some part is not known. KeyNamed strips the modifier
 * prefixes from the left, then hands the rest to PlainKey, which tries a single letter or digit,
 * then a function key, then the table. The name itself can imply shift, so KeyNamed merges its
 * modifiers into PlainKey's result and only then settles the character. No state is kept between
 * calls.
 */
#include "session/KeyNames.h"

#include <array>
#include <cctype>

namespace terrix::tool {
namespace {

using platform::BYTE;
using platform::WPARAM;

// The keys we have no name for, told apart by their character, as a typed one arrives.
constexpr WPARAM kKeyOfNoName = 0xE5;

// One row of the table. A character of 0 marks a key that types nothing, and shift is set for a
// name that already means the shifted key, as ISO_Left_Tab does for Tab.
struct KeyEntry {
    std::string_view name;
    WPARAM virtualKey;
    char character;
    bool shift = false;
};

// The named keys; letters and digits are their own names. The four control characters are
// what the desktop gives those keys.
constexpr std::array kNamedKeys = {
    KeyEntry{"Return", platform::VK_RETURN, '\r'},
    KeyEntry{"KP_Enter", platform::VK_RETURN, '\r'},
    KeyEntry{"Escape", platform::VK_ESCAPE, '\x1B'},
    KeyEntry{"Tab", platform::VK_TAB, '\t'},
    KeyEntry{"ISO_Left_Tab", platform::VK_TAB, '\t', true},
    KeyEntry{"BackSpace", platform::VK_BACK, '\b'},
    KeyEntry{"space", platform::VK_SPACE, ' '},
    KeyEntry{"Delete", platform::VK_DELETE, 0},
    KeyEntry{"Insert", platform::VK_INSERT, 0},
    KeyEntry{"Home", platform::VK_HOME, 0},
    KeyEntry{"End", platform::VK_END, 0},
    KeyEntry{"Prior", platform::VK_PRIOR, 0},
    KeyEntry{"Page_Up", platform::VK_PRIOR, 0},
    KeyEntry{"Next", platform::VK_NEXT, 0},
    KeyEntry{"Page_Down", platform::VK_NEXT, 0},
    KeyEntry{"Left", platform::VK_LEFT, 0},
    KeyEntry{"Right", platform::VK_RIGHT, 0},
    KeyEntry{"Up", platform::VK_UP, 0},
    KeyEntry{"Down", platform::VK_DOWN, 0},
    KeyEntry{"comma", kKeyOfNoName, ','},
    KeyEntry{"period", kKeyOfNoName, '.'},
    KeyEntry{"minus", kKeyOfNoName, '-'},
    KeyEntry{"plus", kKeyOfNoName, '+'},
    KeyEntry{"equal", kKeyOfNoName, '='},
    KeyEntry{"slash", kKeyOfNoName, '/'},
    KeyEntry{"backslash", kKeyOfNoName, '\\'},
    KeyEntry{"semicolon", kKeyOfNoName, ';'},
    KeyEntry{"colon", kKeyOfNoName, ':'},
    KeyEntry{"apostrophe", kKeyOfNoName, '\''},
    KeyEntry{"quotedbl", kKeyOfNoName, '"'},
    KeyEntry{"grave", kKeyOfNoName, '`'},
    KeyEntry{"asciitilde", kKeyOfNoName, '~'},
    KeyEntry{"asciicircum", kKeyOfNoName, '^'},
    KeyEntry{"exclam", kKeyOfNoName, '!'},
    KeyEntry{"question", kKeyOfNoName, '?'},
    KeyEntry{"at", kKeyOfNoName, '@'},
    KeyEntry{"numbersign", kKeyOfNoName, '#'},
    KeyEntry{"dollar", kKeyOfNoName, '$'},
    KeyEntry{"percent", kKeyOfNoName, '%'},
    KeyEntry{"ampersand", kKeyOfNoName, '&'},
    KeyEntry{"asterisk", kKeyOfNoName, '*'},
    KeyEntry{"underscore", kKeyOfNoName, '_'},
    KeyEntry{"parenleft", kKeyOfNoName, '('},
    KeyEntry{"parenright", kKeyOfNoName, ')'},
    KeyEntry{"bracketleft", kKeyOfNoName, '['},
    KeyEntry{"bracketright", kKeyOfNoName, ']'},
    KeyEntry{"braceleft", kKeyOfNoName, '{'},
    KeyEntry{"braceright", kKeyOfNoName, '}'},
    KeyEntry{"less", kKeyOfNoName, '<'},
    KeyEntry{"greater", kKeyOfNoName, '>'},
    KeyEntry{"bar", kKeyOfNoName, '|'},
};

// SomeKeyNames spells this limit out as text, so change both together.
constexpr int kFunctionKeys = 12;

// Compares without regard to case, so "Ctrl+" and "CTRL+" both work as prefixes. Key names
// themselves are matched exactly.
bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter: tolower is undefined for a negative char other than EOF.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// The key without modifiers; none when the table has no such name.
std::optional<NamedKey> PlainKey(std::string_view name) {
    NamedKey key;
    if (name.size() == 1) {
        const char c = name[0];
        if (c >= 'a' && c <= 'z') {
            // Letter keys are numbered by their capitals, so "a" gives 0x41 while its character
            // stays 'a'.
            key.virtualKey = static_cast<WPARAM>(c - 'a' + 'A');
        } else if (c >= 'A' && c <= 'Z') {
            key.virtualKey = static_cast<WPARAM>(c);
            // A capital is the same key with shift held: "A" equals "shift+a".
            key.mods.shift = true;
        } else if (c >= '0' && c <= '9') {
            key.virtualKey = static_cast<WPARAM>(c);
        } else {
            return std::nullopt;
        }
        key.character = static_cast<BYTE>(c);
        return key;
    }
    // A lone "F" was taken as a letter above, so digits has at least one character here. Longer
    // names beginning with a capital F never reach the table.
    if (name.size() >= 2 && name[0] == 'F') {
        const std::string_view digits = name.substr(1);
        int number = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
            number = number * 10 + (c - '0');
        }
        // One spelling for each key: "F1" passes, "F01", "F0" and "F13" do not.
        if (digits[0] == '0' || number < 1 || number > kFunctionKeys) {
            return std::nullopt;
        }
        // Relies on the function keys' codes being consecutive: "F5" gives VK_F1 + 4.
        key.virtualKey = platform::VK_F1 + static_cast<WPARAM>(number - 1);
        return key;
    }
    for (const KeyEntry& entry : kNamedKeys) {
        if (entry.name == name) {
            key.virtualKey = entry.virtualKey;
            key.character = static_cast<BYTE>(entry.character);
            key.mods.shift = entry.shift;
            return key;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<NamedKey> KeyNamed(std::string_view name) {
    platform::KeyModifiers mods;
    // A plus sign at the start or end is no separator, so "ctrl+" and "ctrl++" leave a rest that
    // PlainKey refuses; the plus key is written "plus". Repeating a modifier changes nothing.
    for (std::size_t plus = name.find('+');
         plus != std::string_view::npos && plus > 0 && plus + 1 < name.size();
         plus = name.find('+')) {
        const std::string_view modifier = name.substr(0, plus);
        if (SameLetters(modifier, "shift")) {
            mods.shift = true;
        } else if (SameLetters(modifier, "ctrl") || SameLetters(modifier, "control")) {
            mods.control = true;
        } else if (SameLetters(modifier, "alt")) {
            mods.alt = true;
        } else {
            return std::nullopt;
        }
        // "ctrl+shift+a" becomes "shift+a", then "a", which ends the loop.
        name.remove_prefix(plus + 1);
    }
    std::optional<NamedKey> key = PlainKey(name);
    if (!key) {
        return std::nullopt;
    }
    // Shift may come from the prefix or from the name, as in "ctrl+A"; control and alt come from
    // prefixes alone.
    key->mods.shift = key->mods.shift || mods.shift;
    key->mods.control = mods.control;
    key->mods.alt = mods.alt;
    const char c = static_cast<char>(key->character);
    if (key->mods.shift && c >= 'a' && c <= 'z') {
        // Only letters change with shift: "shift+a" types 'A', but "shift+1" keeps '1', since the
        // shifted character of other keys depends on the keyboard layout.
        key->character = static_cast<BYTE>(c - 'a' + 'A');
    }
    // With Ctrl a printable key types nothing; the four control keys keep theirs.
    if (key->mods.control && static_cast<unsigned char>(c) >= ' ') {
        // "ctrl+c" keeps the virtual key of C with character 0, while "ctrl+Return" still carries
        // '\r'.
        key->character = 0;
    }
    return key;
}

// Written by hand, not built from kNamedKeys, so a change to the accepted names needs a look here
// too.
std::string SomeKeyNames() {
    return "a to z, A to Z, 0 to 9, F1 to F12, Return, Escape, Tab, BackSpace, space, Delete, "
           "Insert, Home, End, Prior, Next, Left, Right, Up, Down, comma, period, minus and "
           "other punctuation by its X name; with shift+, ctrl+ and alt+ before them";
}

}  // namespace terrix::tool
