#include "platform/os/Process.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

namespace terrix::platform {
namespace {

constexpr std::uint64_t kIdBits = 0xFFFF'FFFFu;

// The start time of a process in clock ticks after boot, the 22nd field of its stat line.
// The second field, the command name, is in parentheses and may hold spaces and
// parentheses itself: the fields that follow start after the last ')'.
std::optional<std::uint64_t> StartTicks(std::int32_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) {
        return std::nullopt;
    }
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    for (int number = 3; number < 22; ++number) {
        if (!(fields >> field)) {
            return std::nullopt;
        }
    }
    std::uint64_t ticks = 0;
    if (!(fields >> ticks)) {
        return std::nullopt;
    }
    return ticks;
}

}  // namespace

std::uint32_t ThisUserId() {
    return static_cast<std::uint32_t>(::getuid());
}

int ThisProcessId() {
    return static_cast<int>(::getpid());
}

std::uint64_t ThisProcessStamp() {
    const auto pid = static_cast<std::int32_t>(::getpid());
    const std::uint64_t start = StartTicks(pid).value_or(0) & kIdBits;
    return start << 32 | static_cast<std::uint32_t>(pid);
}

bool ProcessStampRuns(std::uint64_t stamp) {
    const std::uint64_t id = stamp & kIdBits;
    // 0 would ask about our own process group, and values beyond would be negative ids.
    if (id == 0 || id > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        return false;
    }
    const auto pid = static_cast<std::int32_t>(id);
    // EPERM: it is there, but another user's.
    if (::kill(pid, 0) != 0 && errno != EPERM) {
        return false;
    }
    const std::uint64_t start = stamp >> 32;
    if (start == 0) {
        return true;
    }
    const std::optional<std::uint64_t> ticks = StartTicks(pid);
    return !ticks || (*ticks & kIdBits) == start;
}

}  // namespace terrix::platform
