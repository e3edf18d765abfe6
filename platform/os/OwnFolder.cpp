#include "platform/os/OwnFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstring>

namespace terrix::platform {
namespace {

constexpr mode_t kOwnerOnly = S_IRWXU;

std::string Reason(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

// Makes one folder owner-only; one that is already there is left for the caller to judge.
bool MakeOne(const std::string& path, std::string& why) {
    if (::mkdir(path.c_str(), kOwnerOnly) == 0) {
        // The process's mask may have taken bits the owner needs.
        if (::chmod(path.c_str(), kOwnerOnly) != 0) {
            why = Reason("cannot make " + path + " owner-only", errno);
            return false;
        }
        return true;
    }
    if (errno == EEXIST) {
        return true;
    }
    why = Reason("cannot make " + path, errno);
    return false;
}

// Every folder on the way to `path`, and `path` itself.
bool MakeWithParents(const std::string& path, std::string& why) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        if (path[slash - 1] != '/' && !MakeOne(path.substr(0, slash), why)) {
            return false;
        }
    }
    return MakeOne(path, why);
}

}  // namespace

bool MakeOwnFolder(const std::string& given, std::string& why) {
    assert(!given.empty() && given.front() == '/' && "an own folder is named by an absolute path");
    std::string path = given;
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) {
        // A file on the way is for the making to report.
        if (errno != ENOENT && errno != ENOTDIR) {
            why = Reason("cannot look at " + path, errno);
            return false;
        }
        if (!MakeWithParents(path, why)) {
            return false;
        }
    }
    return IsOwnFolder(path, why);
}

bool IsOwnFolder(const std::string& path, std::string& why) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) {
        why = Reason("cannot look at " + path, errno);
        return false;
    }
    const uid_t user = ::geteuid();
    // A link that someone else put in the user's place could lead anywhere.
    if (S_ISLNK(link.st_mode) && link.st_uid != user) {
        why = path + " is a link that belongs to another user (uid " + std::to_string(link.st_uid) +
              ")";
        return false;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        why = S_ISLNK(link.st_mode) ? Reason(path + " is a link to nothing usable", errno)
                                    : Reason("cannot look at " + path, errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        why = path + " is not a folder";
        return false;
    }
    if (info.st_uid != user) {
        why = path + " belongs to another user (uid " + std::to_string(info.st_uid) + ")";
        return false;
    }
    // Another user who may write there could put a file in our place, or replace ours.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        why = path + " may be written to by other users";
        return false;
    }
    return true;
}

}  // namespace terrix::platform
