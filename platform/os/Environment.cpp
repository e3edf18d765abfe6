/*
 * Wraps the C library's calls for the environment, the current directory and the user database so
 * that callers get strings of their own. The two path lookups share a pattern: try a buffer,
 * double it while the system answers ERANGE, and give up with an empty string past kLongestPath.
 */
#include "platform/os/Environment.h"

#include <pwd.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace terrix::platform {
namespace {

// Beyond this a path is no path a program could use.
constexpr std::size_t kLongestPath = std::size_t{1} << 16;

}  // namespace

std::optional<std::string> EnvironmentVariable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

void SetEnvironmentVariable(const char* name, const std::string& value) {
    [[maybe_unused]] const int set = ::setenv(name, value.c_str(), 1);
    assert(set == 0 && "a variable's name is not empty and holds no '='");
}

std::string CurrentDirectory() {
    // Tries 4096, 8192 and so on up to 65536 bytes, five sizes in all.
    for (std::size_t size = 4096; size <= kLongestPath; size *= 2) {
        std::string path(size, '\0');
        if (::getcwd(path.data(), path.size()) != nullptr) {
            path.resize(path.find('\0'));
            // A directory that has been removed is named "(unreachable)/..." on some systems.
            return !path.empty() && path.front() == '/' ? path : std::string();
        }
        if (errno != ERANGE) {
            return {};
        }
    }
    return {};
}

std::string AccountHomeFolder() {
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no figure, and the search then starts at 1024.
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
    while (buffer.size() <= kLongestPath) {
        passwd entry{};
        passwd* found = nullptr;
        const int error = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found);
        // getpwuid_r returns its error instead of setting errno.
        if (error == ERANGE) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (error != 0 || found == nullptr || found->pw_dir == nullptr) {
            return {};
        }
        // pw_dir points into buffer; the returned string copies it before buffer goes.
        return found->pw_dir;
    }
    return {};
}

}  // namespace terrix::platform
