/*
 * Finds and reads the files under /tmp that list xdg-screensaver's suspends, one "window:pid" pair
 * to a line. XdgSuspendPaths gives the names to try, ReadOwnSmallFile returns the bytes of one if
 * it passes its checks, and ParseXdgSuspends turns them into records. DescribeXdgSuspend words one
 * window for a reader, from a title, class and pid that its caller has looked up. No state is kept
 * between the calls.
 */
#include "platform/backends/x11/XdgSuspendFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <climits>
#include <cstdio>

namespace terrix::platform {
namespace {

// X resource ids have 29 bits.
constexpr std::uint64_t kMostWindowId = 0x1fffffff;
// A title longer than this says no more about who holds the screen.
constexpr std::size_t kMostTitleBytes = 80;

// User "ann" on display ":0" gives "/tmp/xdg-screensaver-ann--0": one dash is the separator, the
// other was the colon.
std::string FileNameOf(std::string_view user, std::string_view display) {
    std::string name = "/tmp/xdg-screensaver-";
    name += user;
    name += '-';
    for (const char c : display) {
        name += c == ':' ? '-' : c;
    }
    return name;
}

// The length of the UTF-8 character at the start of `text` and its code point; 0 when the
// bytes there are no well-formed character.
std::size_t DecodeOne(std::string_view text, char32_t& code) {
    // The text must not be empty; OneLine's loop sees to that.
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    // The smallest code point that needs this many bytes. It refuses overlong forms: C0 80 would
    // decode to 0, below 0x80.
    char32_t least = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    if ((lead & 0xe0) == 0xc0) {
        length = 2;
        code = lead & 0x1f;
        least = 0x80;
    } else if ((lead & 0xf0) == 0xe0) {
        length = 3;
        code = lead & 0x0f;
        least = 0x800;
    } else if ((lead & 0xf8) == 0xf0) {
        length = 4;
        code = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xc0) != 0x80) {
            return 0;
        }
        // Each following byte adds six bits: E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
        code = (code << 6) | (next & 0x3f);
    }
    if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) {
        return 0;
    }
    return length;
}

// One line of printable UTF-8: control characters become blanks and malformed bytes '?'.
std::string OneLine(std::string_view text, std::size_t most) {
    std::string line;
    while (!text.empty()) {
        char32_t code = 0;
        std::size_t length = DecodeOne(text, code);
        std::string_view piece = text.substr(0, length);
        // Only the one bad byte is skipped, so reading picks up again at the next: FF 41 becomes
        // "?A".
        if (length == 0) {
            length = 1;
            piece = "?";
        } else if (code < 0x20 || (code >= 0x7f && code < 0xa0)) {
            piece = " ";
        }
        // The limit is tested before a whole character is added, so none is split. The dots come
        // on top of it: a limit of 80 can give 83 bytes.
        if (line.size() + piece.size() > most) {
            line += "...";
            break;
        }
        line += piece;
        text.remove_prefix(length);
    }
    return line;
}

// The whole text must be the number: "12x", a leading blank and a value too large for the type all
// fail. std::from_chars takes no "0x" either, so the caller strips it.
template <typename Number>
bool ParseWhole(std::string_view text, Number& value, int base) {
    if (text.empty()) {
        return false;
    }
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, base);
    return result.ec == std::errc{} && result.ptr == end;
}

}  // namespace

std::vector<std::string> XdgSuspendPaths(std::string_view user, std::string_view displayName) {
    std::vector<std::string> paths{FileNameOf(user, displayName)};
    const std::size_t colon = displayName.rfind(':');
    // The dot is looked for after the last colon, so one in a host name does not count. ":0.0"
    // gives a second path for ":0", while "a.b:0" gives just its own.
    const std::size_t dot = displayName.find('.', colon == std::string_view::npos ? 0 : colon);
    if (colon != std::string_view::npos && dot != std::string_view::npos) {
        paths.push_back(FileNameOf(user, displayName.substr(0, dot)));
    }
    return paths;
}

std::optional<std::string> ReadOwnSmallFile(const std::string& path, std::size_t most) {
    // No link is followed and nothing that could block (a pipe planted under the name) is
    // waited on; what it is, is asked of the open file itself, so it cannot change between.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return std::nullopt;
    }
    std::optional<std::string> text;
    struct stat info {};
    // Other users can create files in /tmp too, so only a regular file of our own user, which
    // neither group nor others may write, is read.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
        (info.st_mode & (S_IWGRP | S_IWOTH)) == 0 && info.st_size >= 0 &&
        static_cast<std::uint64_t>(info.st_size) <= most) {
        // The spare byte tells a full file from one that is too long: with a limit of 4, reading 4
        // bytes is accepted and reading 5 is refused.
        std::string bytes(most + 1, '\0');
        std::size_t got = 0;
        for (;;) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0) {
                got = bytes.size();  // a failed read counts as no file
                break;
            }
            if (n == 0) {
                break;
            }
            got += static_cast<std::size_t>(n);
            if (got == bytes.size()) {
                break;  // grown meanwhile past what the tool writes
            }
        }
        if (got <= most) {
            bytes.resize(got);
            text = std::move(bytes);
        }
    }
    ::close(fd);
    return text;
}

std::vector<XdgSuspend> ParseXdgSuspends(std::string_view text) {
    std::vector<XdgSuspend> suspends;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // A last line without a newline is still taken: substr then runs to the end of the text.
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        std::string_view window = line.substr(0, colon);
        const std::string_view pid = line.substr(colon + 1);
        int base = 10;
        // A bare "0x" is not stripped, and then fails as a decimal number.
        if (window.size() > 2 && window[0] == '0' && (window[1] == 'x' || window[1] == 'X')) {
            window.remove_prefix(2);
            base = 16;
        }
        XdgSuspend suspend;
        // "0x1a00003:4711" gives window 0x1a00003 and watcher 4711. A line that fails any test is
        // dropped alone, and repeated lines are all kept.
        if (ParseWhole(window, suspend.window, base) && suspend.window != 0 &&
            suspend.window <= kMostWindowId && ParseWhole(pid, suspend.watcher, 10) &&
            suspend.watcher > 0) {
            suspends.push_back(suspend);
        }
    }
    return suspends;
}

// With everything known the text reads: xdg-screensaver suspend of window 0x1a00003 "Film" (pid
// 4711, Player). A part that is missing takes its quotes, comma or brackets with it.
std::string DescribeXdgSuspend(std::uint64_t window, std::string_view title,
                               std::string_view className, std::optional<unsigned long> pid) {
    char id[32];
    std::snprintf(id, sizeof id, "0x%llx", static_cast<unsigned long long>(window));
    std::string text = "xdg-screensaver suspend of window ";
    text += id;
    if (!title.empty()) {
        // Title and class can hold whatever bytes their program set, so both are cut to one short
        // printable line.
        text += " \"" + OneLine(title, kMostTitleBytes) + '"';
    }
    std::string owner;
    if (pid) {
        owner = "pid " + std::to_string(*pid);
    }
    if (!className.empty()) {
        owner += (owner.empty() ? "" : ", ") + OneLine(className, kMostTitleBytes);
    }
    if (!owner.empty()) {
        text += " (" + owner + ')';
    }
    return text;
}

}  // namespace terrix::platform
