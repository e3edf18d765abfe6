/*
 * Classifies a path by its metadata alone: LookAtPath uses lstat and so judges a link itself,
 * while the other two functions use stat and judge what the link leads to.
 */
#include "platform/os/PathFacts.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/File.h"

namespace terrix::platform {

PathFacts LookAtPath(const std::string& path) {
    PathFacts facts;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        // ENOENT keeps the default Missing; a plain file used as a folder on the way (ENOTDIR)
        // gives Unknown.
        if (errno != ENOENT) {
            facts.kind = PathFacts::Kind::Unknown;
            facts.error = FileErrorOf(errno);
        }
        return facts;
    }
    if (S_ISLNK(info.st_mode)) {
        facts.kind = PathFacts::Kind::Link;
    } else if (S_ISREG(info.st_mode)) {
        facts.kind = PathFacts::Kind::PlainFile;
    } else if (S_ISDIR(info.st_mode)) {
        facts.kind = PathFacts::Kind::Folder;
    } else {
        facts.kind = PathFacts::Kind::Other;
    }
    facts.ownedByUser = info.st_uid == ::geteuid();
    return facts;
}

std::string SpecialFileKind(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // A dangling link ends here too, so an empty result doesn't prove that anything exists.
        return {};
    }
    if (S_ISFIFO(info.st_mode)) {
        return "a FIFO";
    }
    if (S_ISCHR(info.st_mode)) {
        return "a character device";
    }
    if (S_ISBLK(info.st_mode)) {
        return "a block device";
    }
    if (S_ISSOCK(info.st_mode)) {
        return "a socket";
    }
    return {};
}

bool IsRunnableFile(const std::string& path) {
    struct stat info {};
    // Folders can pass X_OK as well, hence the S_ISREG test; access checks the real user id, not
    // the effective one.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

}  // namespace terrix::platform
