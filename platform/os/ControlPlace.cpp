/*
 * Finds the folder for control sockets under the runtime folder and answers questions about the
 * sockets themselves. FindControlPlace works from the outside in: it checks the runtime folder,
 * makes the terrix folder if asked, then checks that one too, and the first failure ends the
 * search through Refused with an empty folder and a reason. The checks read lstat results, so
 * FolderProblem sees a link itself and not its target.
 */
#include "platform/os/ControlPlace.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/os/InstanceLock.h"
#include "platform/os/OwnFolder.h"

namespace terrix::platform {
namespace {

constexpr mode_t kOthers = S_IRWXG | S_IRWXO;

ControlPlace Refused(std::string why) {
    return ControlPlace{{}, std::move(why)};
}

// What is wrong with `path` as a folder of this user's that no one else may write to; a link
// counts as wrong, since it could lead anywhere.
std::string FolderProblem(const std::string& path, const struct stat& info) {
    if (S_ISLNK(info.st_mode)) {
        return path + " is a link, not a folder";
    }
    if (!S_ISDIR(info.st_mode)) {
        return path + " is not a folder";
    }
    if (info.st_uid != ::geteuid()) {
        return path + " belongs to another user (uid " + std::to_string(info.st_uid) + ")";
    }
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        return path + " may be written to by other users";
    }
    return {};
}

}  // namespace

ControlPlace FindControlPlace(const char* runtimeDir, bool make) {
    if (runtimeDir == nullptr || runtimeDir[0] == '\0') {
        return Refused("XDG_RUNTIME_DIR is not set");
    }
    const std::string runtime(runtimeDir);
    if (runtime.front() != '/') {
        return Refused("XDG_RUNTIME_DIR (" + runtime + ") is not an absolute path");
    }
    struct stat info {};
    if (::lstat(runtime.c_str(), &info) != 0) {
        return Refused("XDG_RUNTIME_DIR: cannot look at " + runtime + ": " + std::strerror(errno));
    }
    if (std::string problem = FolderProblem(runtime, info); !problem.empty()) {
        return Refused("XDG_RUNTIME_DIR: " + problem);
    }
    const std::string folder = runtime + "/terrix";
    if (make) {
        std::string why;
        if (!MakeOwnFolder(folder, why)) {
            return Refused(why);
        }
    }
    if (::lstat(folder.c_str(), &info) != 0) {
        // Only a client can take a missing folder as no error; once MakeOwnFolder has succeeded,
        // ENOENT is a refusal like any other.
        if (!make && errno == ENOENT) {
            return ControlPlace{};
        }
        return Refused("cannot look at " + folder + ": " + std::strerror(errno));
    }
    if (std::string problem = FolderProblem(folder, info); !problem.empty()) {
        return Refused(problem);
    }
    // FolderProblem looks only at write bits, so mode 0750 gets past it and is caught here: a
    // client refuses it, while a program narrows it to 0700.
    if ((info.st_mode & kOthers) != 0) {
        // No other user may even reach a socket in it, not for an instant.
        if (!make) {
            return Refused(folder + " may be entered by other users");
        }
        if (::chmod(folder.c_str(), S_IRWXU) != 0) {
            return Refused("cannot close " + folder + " to other users: " + std::strerror(errno));
        }
    }
    return ControlPlace{folder, {}};
}

std::string ControlSocketName(std::string_view program, std::string_view display) {
    return InstanceLock::Stem(program, display) + ".socket";
}

std::size_t LongestSocketPath() {
    // One byte is kept for the closing NUL: with Linux's 108-byte sun_path the answer is 107.
    return sizeof(sockaddr_un::sun_path) - 1;
}

bool PeerUser(int fd, unsigned& uid) {
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    // A size other than the whole struct counts as failure, and uid is then left untouched.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof credentials) {
        return false;
    }
    uid = credentials.uid;
    return true;
}

}  // namespace terrix::platform
