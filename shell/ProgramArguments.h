#pragma once
// What a program's command line asks of it: to run as its icon (no arguments), to draw into a
// window as a hack of a screen-saver framework, or to print its help or version. The
// framework's own spelling (-root, -window-id) is taken beside ours. A hack also takes the
// pattern and options it draws, over those of its configuration file.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "shell/ProgramDescriptor.h"

namespace terrix::shell {

// Where a hack draws.
enum class HackTarget {
    OwnWindow,  // a window of its own, for trying it out
    Window,     // the window `windowId`
    Root        // the root window
};

// What a hack's command line sets over its configuration file, which it never writes; what is
// left out is as the file says.
struct HackOptions {
    // 0: the file's current pattern; N: entry N of its pattern list, 1 the first.
    int entry = 0;
    std::optional<bool> shadowing;
    std::optional<bool> invertColours;
    std::optional<bool> invertContours;
    bool operator==(const HackOptions&) const = default;
};

struct ProgramArguments {
    enum class Mode { Icon, Hack, Help, Version, Error };
    Mode mode = Mode::Icon;
    HackTarget target = HackTarget::OwnWindow;
    std::uint64_t windowId = 0;
    // Of Hack.
    HackOptions options;
    // Of Error: one line saying what is wrong, without the program's name.
    std::string error;
};

// `arguments` without the program's own name; `xscreensaverWindow` is the value of
// XSCREENSAVER_WINDOW, null when it is not set. A framework that sets it wants its window drawn
// into, by a plain --hack and by --root alike; --window-id names the window outright, also
// beside --root, as a settings dialog's preview adds it to a command that has --root.
ProgramArguments ParseProgramArguments(std::span<const std::string_view> arguments,
                                       const char* xscreensaverWindow);

// A window id as the framework writes it: decimal, 0x hexadecimal or 0 octal; none for
// anything else, for 0 and for more than 32 bits.
std::optional<std::uint64_t> ParseWindowId(std::string_view text);

// The exit codes of a program run from a command line it cannot follow.
inline constexpr int kExitBadArguments = 2;

// "terrix1": the program's file name.
std::string ProgramFileName(const ProgramDescriptor& program);
// The text of --help, in the layout that manual pages are made from.
std::string ProgramHelp(const ProgramDescriptor& program);
// The text of --version: "terrix1 (Terrix) 1.0.0".
std::string ProgramVersion(const ProgramDescriptor& program);
// "1.0.0".
std::string_view TerrixVersion();

}  // namespace terrix::shell
