#include "platform/os/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/os/HostWrite.h"

namespace terrix::platform {
namespace {

// Longer names are cut: a file name has room for 255 bytes.
constexpr std::size_t kLongestPart = 100;

std::string Sanitised(std::string_view text, bool colon) {
    std::string out;
    for (char c : text.substr(0, kLongestPart)) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_' ||
                           (colon && c == ':');
        out += plain ? c : '_';
    }
    return out.empty() ? std::string("_") : out;
}

// ":0.0", ":0" and "unix:0" name one display.
std::string_view DisplayOnly(std::string_view display) {
    const std::size_t colon = display.rfind(':');
    if (colon == std::string_view::npos) {
        return display;
    }
    const std::size_t dot = display.find('.', colon);
    if (dot != std::string_view::npos) {
        display = display.substr(0, dot);
    }
    if (display.substr(0, colon) == "unix") {
        display.remove_prefix(colon);
    }
    return display;
}

// The process id at the start of the open file `fd`, as a taker writes it: digits and a line
// break; 0 when it holds none (the holder may not have written it yet).
long HolderIn(int fd) {
    char text[24] = {};
    const ssize_t length = ::pread(fd, text, sizeof text - 1, 0);
    long pid = 0;
    for (ssize_t i = 0; i < length; ++i) {
        if (text[i] == '\n') {
            return pid;
        }
        if (text[i] < '0' || text[i] > '9' || pid > 99'999'999) {
            return 0;
        }
        pid = pid * 10 + (text[i] - '0');
    }
    return 0;
}

std::string Reason(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

// Makes `path` a folder of this user's that no one else may enter; false, with `why`, when
// it is something else or belongs to someone else.
bool MakeOwnFolder(const std::string& path, std::string& why) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        why = Reason("cannot make " + path, errno);
        return false;
    }
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        why = Reason("cannot look at " + path, errno);
        return false;
    }
    if (S_ISLNK(info.st_mode) || !S_ISDIR(info.st_mode)) {
        why = path + " is not a folder";
        return false;
    }
    if (info.st_uid != ::geteuid()) {
        why = path + " belongs to another user (uid " + std::to_string(info.st_uid) + ")";
        return false;
    }
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0 && ::chmod(path.c_str(), 0700) != 0) {
        why = Reason("cannot close " + path + " to other users", errno);
        return false;
    }
    return true;
}

// The folder of the user's lock files, made if need be; empty, with `why`, when refused.
std::string FolderOf(const char* runtimeDir, const std::string& tmpRoot, std::string& why) {
    if (runtimeDir != nullptr && runtimeDir[0] == '/') {
        struct stat info {};
        // A runtime folder that is not the user's own is not used (it may be left over from
        // another user's session).
        if (::stat(runtimeDir, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()) {
            const std::string folder = std::string(runtimeDir) + "/terrix";
            return MakeOwnFolder(folder, why) ? folder : std::string{};
        }
    }
    const std::string folder = tmpRoot + "/terrix-" + std::to_string(::geteuid());
    return MakeOwnFolder(folder, why) ? folder : std::string{};
}

}  // namespace

std::string InstanceLock::FileName(std::string_view program, std::string_view display) {
    return Stem(program, display) + ".lock";
}

std::string InstanceLock::Stem(std::string_view program, std::string_view display) {
    return Sanitised(program, false) + "@" + Sanitised(DisplayOnly(display), true);
}

InstanceLock::Result InstanceLock::Take(std::string_view program, std::string_view display) {
    return TakeIn(std::getenv("XDG_RUNTIME_DIR"), "/tmp", program, display);
}

InstanceLock::Result InstanceLock::TakeIn(const char* runtimeDir, const std::string& tmpRoot,
                                          std::string_view program, std::string_view display) {
    assert(!program.empty() && "an instance lock needs the program's name");
    Result result;
    const std::string folder = FolderOf(runtimeDir, tmpRoot, result.why);
    if (folder.empty()) {
        return result;
    }
    result.path = folder + "/" + FileName(program, display);
    const int fd = ::open(result.path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        result.why = Reason("cannot open " + result.path, errno);
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        result.why = result.path + " is not a plain file of this user's";
        ::close(fd);
        return result;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            result.holder = HolderIn(fd);
        }
        ::close(fd);
        if (error == EWOULDBLOCK) {
            result.outcome = Outcome::HeldByAnother;
        } else {
            result.why = Reason("cannot lock " + result.path, error);
        }
        return result;
    }
    // For people who look: who holds it. The descriptor stays open for the rest of the
    // process's life, and the lock with it.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        (void)WriteWholeAt(fd, pid.data(), pid.size());
    }
    result.outcome = Outcome::Taken;
    return result;
}

}  // namespace terrix::platform
