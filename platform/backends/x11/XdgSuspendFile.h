#pragma once

// What `xdg-screensaver suspend WINDOW` leaves for other programs to see: a file in /tmp of
// the user and the display, with a line "WINDOW:PID" for each window it keeps the screen
// awake for, PID being its watcher of that window, which ends when the window goes. The file
// counts only when it is ours alone, so that one planted by another user cannot hold our
// blanking back. Plain text work, no X.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace terrix::platform {

struct XdgSuspend {
    std::uint64_t window = 0;
    int watcher = 0;  // a process id, never 0 or negative

    bool operator==(const XdgSuspend&) const = default;
};

// The tool writes a line or two; anything larger is not its file.
inline constexpr std::size_t kMostXdgSuspendBytes = 4096;

// Where the tool keeps the file for `user` ($USER, maybe empty) on the display: named after
// the display as it is written, and after the display without its screen (":0.0" and ":0"),
// since the tool may have been started with the other spelling.
std::vector<std::string> XdgSuspendPaths(std::string_view user, std::string_view displayName);

// The text of the file at `path` when it is a plain file, not a link, of this process's user,
// that no one else may write, of at most `most` bytes; nothing otherwise.
std::optional<std::string> ReadOwnSmallFile(const std::string& path, std::size_t most);

// The lines "WINDOW:PID" of the file, the window in hex ("0x1a00003") or decimal as the user
// gave it; other lines are passed over.
std::vector<XdgSuspend> ParseXdgSuspends(std::string_view text);

// How a window held by the tool is told: `xdg-screensaver suspend of window 0x1a00003 "Video"
// (pid 4242, mpv)`, without the parts the window does not tell. The title is made one line
// of printable UTF-8, cut short when long.
std::string DescribeXdgSuspend(std::uint64_t window, std::string_view title,
                               std::string_view className, std::optional<unsigned long> pid);

}  // namespace terrix::platform
