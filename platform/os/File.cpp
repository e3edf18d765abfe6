#include "platform/os/File.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/base/CodePage.h"
#include "platform/os/HostWrite.h"
#include "platform/os/OwnFolder.h"

namespace terrix::platform {
namespace {

constexpr mode_t kAnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;
// As many links as the kernel follows before it gives up with ELOOP.
constexpr int kMostLinks = 40;
// A new file's name is the old one's and seven more bytes; cut so that it stays a name.
constexpr std::size_t kLongestTemporaryStem = 200;
// How often a new file that its writer renamed away meanwhile is made again before a name of
// its own is taken instead.
constexpr int kMostTemporaryAttempts = 4;

// The folder part of a path: empty for a bare name, "/" for a file at the root.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {};
    }
    return path.substr(0, slash == 0 ? 1 : slash);
}

std::string Joined(const std::string& folder, const std::string& name) {
    if (folder.empty()) {
        return name;
    }
    return folder.back() == '/' ? folder + name : folder + '/' + name;
}

// The host path of a name in the code page, cut at its first NUL.
std::string HostPath(std::string_view name, const std::string& directory) {
    std::string path = AnsiToUtf8(name.substr(0, name.find('\0')));
    if (!path.empty() && path.front() == '/') {
        return path;
    }
    return Joined(directory, path);
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A missing file is "not found" when its directory exists, else "path not found".
int MissingCode(const std::string& path) {
    const std::string parent = FolderOf(path);
    if (parent.empty()) {
        return kFileNotFound;
    }
    return IsDirectory(parent) ? kFileNotFound : kPathNotFound;
}

int CodeOf(int error, const std::string& path) {
    switch (error) {
        case ENOENT:
            return MissingCode(path);
        case ENOTDIR:
        case ELOOP:
            return kPathNotFound;
        case EMFILE:
        case ENFILE:
            return kTooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case ETXTBSY:
        case ENXIO:
            return kAccessDenied;
        case EBADF:
            return kInvalidHandle;
        case ENOMEM:
            return kNotEnoughMemory;
        case ENAMETOOLONG:
        case EINVAL:
            return kInvalidName;
        // No blocks, no inodes (a create fails with ENOSPC then), a quota, a size limit.
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return kDiskFull;
        default:
            return kGeneralFailure;
    }
}

// A write, flush or close that failed.
int WriteFailureOf(int error) {
    return error == EIO ? kWriteFault : CodeOf(error, {});
}

// Plain files that have a write bit only. A file without any is read-only for everyone, root
// too, as users of read-only files expect.
int RefusalOf(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return kGeneralFailure;
    }
    if (!S_ISREG(info.st_mode) || (info.st_mode & kAnyWriteBit) == 0) {
        return kAccessDenied;
    }
    return 0;
}

// Whether the link `info` at `path` is the user's, in a folder of the user's that no one else
// may write: then no other user can have put it there, nor can swap it for another.
bool IsTrustedLink(const std::string& path, const struct stat& info) {
    if (info.st_uid != ::geteuid()) {
        return false;
    }
    const std::string folder = FolderOf(path);
    std::string why;
    return IsOwnFolder(folder.empty() ? "." : folder, why);
}

// The file a chain of symbolic links ends at, or the path itself when it is no link. Only
// trusted links are followed: kUntrustedLink for any other on the way.
bool FollowLinks(std::string path, std::string& target, int& error) {
    for (int hops = 0; hops <= kMostLinks; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            target = std::move(path);
            return true;
        }
        if (!IsTrustedLink(path, info)) {
            error = kUntrustedLink;
            return false;
        }
        std::string link(static_cast<std::size_t>(info.st_size) + 1, '\0');
        const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
        if (length < 0 || static_cast<std::size_t>(length) >= link.size()) {
            error = length < 0 ? CodeOf(errno, path) : kGeneralFailure;  // changed meanwhile
            return false;
        }
        link.resize(static_cast<std::size_t>(length));
        path = !link.empty() && link.front() == '/' ? link : Joined(FolderOf(path), link);
    }
    error = kPathNotFound;
    return false;
}

// The mode bits a new file gets: the usual ones less the process's mask.
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Makes a rename or a new file in the folder last as long as the file does.
void SyncFolderOf(const std::string& path) {
    const std::string folder = FolderOf(path);
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The last resort of ReplaceFile: overwrites an existing plain file with `bytes`. The room is
// reserved first where the file system can, so a full disk leaves the old bytes as they were.
bool RewriteInPlace(const std::string& path, std::string_view bytes, int& error) {
    // The path is the end of the links already followed: one put there since is not.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        error = CodeOf(errno, path);
        return false;
    }
    error = RefusalOf(fd);
    const auto size = static_cast<off_t>(bytes.size());
    if (error == 0 && size > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) != 0 &&
        CodeOf(errno, path) == kDiskFull) {
        error = kDiskFull;  // other failures: the file system reserves nothing ahead
    }
    if (error == 0) {
        if (const int failure = WriteWholeAt(fd, bytes.data(), bytes.size()); failure != 0) {
            error = WriteFailureOf(failure);
        }
    }
    if (error == 0 && ::ftruncate(fd, size) != 0) {
        error = WriteFailureOf(errno);
    }
    if (error == 0 && ::fsync(fd) != 0) {
        error = WriteFailureOf(errno);
    }
    if (::close(fd) != 0 && error == 0) {
        error = WriteFailureOf(errno);
    }
    return error == 0;
}

// Opens, locks and empties the new file at `path`, made now or left by a writer that ended
// before its rename; the lock goes with the process, so a stale file is free to take. -1 when
// it cannot be had: a live writer holds it, or it is no plain file of ours alone.
int OpenSharedTemporary(const std::string& path) {
    for (int attempt = 0; attempt < kMostTemporaryAttempts; ++attempt) {
        const int fd =
            ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                   S_IRUSR | S_IWUSR);
        if (fd < 0) {
            return -1;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return -1;
        }
        // The writer that held the lock may have renamed the file into place before we got it;
        // emptying that one would empty the file it replaced.
        struct stat opened {};
        struct stat named {};
        const bool ours = ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
                          opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
        // Another user's file, left in a folder others may write, stays theirs.
        if (ours && S_ISREG(opened.st_mode) && opened.st_nlink == 1 &&
            opened.st_uid == ::geteuid() && ::ftruncate(fd, 0) == 0) {
            return fd;
        }
        ::close(fd);
        if (ours) {
            return -1;  // a link, a FIFO, or a file that cannot be emptied: left alone
        }
    }
    return -1;
}

}  // namespace

std::string_view DescribeFileError(int code) {
    switch (code) {
        case kFileNotFound:
            return "file not found";
        case kPathNotFound:
            return "path not found";
        case kTooManyOpenFiles:
            return "too many open files";
        case kAccessDenied:
            return "access denied";
        case kInvalidHandle:
            return "no file is open";
        case kNotEnoughMemory:
            return "not enough memory";
        case kInvalidName:
            return "not a valid file name";
        case kWriteFault:
            return "write fault";
        case kReadFault:
            return "read fault";
        case kDiskFull:
            return "no space left on the disk";
        case kFileExists:
            return "a file of that name exists";
        case kCannotMake:
            return "its folder takes no new file";
        case kUntrustedLink:
            return "a link that another user may have made or may change";
        default:
            return "the system failed";
    }
}

int FileErrorOf(int hostError) {
    return CodeOf(hostError, {});
}

File::~File() {
    Close();
}

bool File::Open(std::string_view name, Mode mode, const std::string& directory) {
    if (name.substr(0, name.find('\0')).empty()) {
        Close();
        error_ = kFileNotFound;
        return false;
    }
    return OpenHostPath(HostPath(name, directory), mode);
}

bool File::OpenHostPath(const std::string& path, Mode mode) {
    Close();
    if (path.empty()) {
        error_ = kFileNotFound;
        return false;
    }
    if (mode == Mode::Replace) {
        return OpenReplacement(path);
    }
    // O_NONBLOCK keeps a FIFO or a device from holding up the open; they are refused below.
    constexpr int kCommon = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    constexpr int kFlags = O_RDWR | kCommon;
    int fd = -1;
    if (mode == Mode::ReadOnly) {
        fd = ::open(path.c_str(), O_RDONLY | kCommon);
        if (fd < 0) {
            error_ = CodeOf(errno, path);
            return false;
        }
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            error_ = kAccessDenied;
            return false;
        }
        fd_ = fd;
        error_ = 0;
        return true;
    }
    bool created = false;
    if (mode == Mode::Create) {
        fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
        created = fd >= 0;
    }
    if (fd < 0 && (mode == Mode::OpenExisting || errno == EEXIST)) {
        fd = ::open(path.c_str(), kFlags);
    }
    if (fd < 0) {
        error_ = CodeOf(errno, path);
        return false;
    }
    // A file just created with a umask that took every write bit is still ours to write.
    int refusal = created ? 0 : RefusalOf(fd);
    if (refusal == 0 && mode == Mode::Create && !created && ::ftruncate(fd, 0) != 0) {
        refusal = CodeOf(errno, path);
    }
    if (refusal != 0) {
        ::close(fd);
        error_ = refusal;
        return false;
    }
    fd_ = fd;
    error_ = 0;
    return true;
}

bool File::OpenReplacement(const std::string& path) {
    std::string target;
    if (!FollowLinks(path, target, error_)) {
        return false;
    }
    // Only a plain file with a write bit is replaced; a device, a folder or a FIFO never is,
    // and none of them is opened to find out.
    struct stat old {};
    const bool exists = ::lstat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) {
        error_ = CodeOf(errno, target);
        return false;
    }
    if (exists && (!S_ISREG(old.st_mode) || (old.st_mode & kAnyWriteBit) == 0)) {
        error_ = kAccessDenied;
        return false;
    }
    const std::string folder = FolderOf(target);
    std::string stem = target.substr(folder.empty() ? 0 : folder.size() + 1);
    stem.resize(std::min(stem.size(), kLongestTemporaryStem));
    std::string temporary = Joined(folder, stem + ".new");
    int fd = OpenSharedTemporary(temporary);
    if (fd < 0) {
        temporary = Joined(folder, stem + ".XXXXXX");
        fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    }
    if (fd < 0) {
        // The file named is there, or its folder is: a folder that takes no new file (as
        // /proc does) is not a missing file.
        error_ = errno == ENOENT && IsDirectory(folder.empty() ? "." : folder)
                     ? kCannotMake
                     : CodeOf(errno, target);
        return false;
    }
    fd_ = fd;
    error_ = 0;
    target_ = std::move(target);
    temporary_ = std::move(temporary);
    // The new file takes the old one's permissions, or the usual ones for a new file.
    permissions_ = exists ? old.st_mode & 07777 : NewFileMode();
    writeFailure_ = 0;
    Tell(ReplaceStep::Opened);
    return true;
}

void File::Tell(ReplaceStep step) const {
    if (observer_) {
        observer_(step);
    }
}

std::size_t File::Read(void* buffer, std::size_t n) {
    if (fd_ < 0) {
        error_ = kInvalidHandle;
        return 0;
    }
    error_ = 0;
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t moved = 0;
    while (moved < n) {
        const ssize_t got = ::read(fd_, bytes + moved, n - moved);
        if (got > 0) {
            moved += static_cast<std::size_t>(got);
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            error_ = errno == EIO ? kReadFault : CodeOf(errno, {});
            break;
        }
    }
    return moved;
}

std::size_t File::Write(const void* buffer, std::size_t n) {
    if (fd_ < 0) {
        error_ = kInvalidHandle;
        return 0;
    }
    error_ = 0;
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    std::size_t moved = 0;
    while (moved < n) {
        const ssize_t put = ::write(fd_, bytes + moved, n - moved);
        if (put > 0) {
            moved += static_cast<std::size_t>(put);
        } else if (put < 0 && errno == EINTR) {
            continue;
        } else {
            // A full disk is a short count, not an error, as the pattern streams expect.
            if (put < 0 && CodeOf(errno, {}) != kDiskFull) {
                error_ = WriteFailureOf(errno);
            }
            break;
        }
    }
    if (moved < n && writeFailure_ == 0) {
        writeFailure_ = error_ != 0 ? error_ : kDiskFull;
    }
    return moved;
}

bool File::Size(std::uint64_t& bytes) {
    struct stat info {};
    if (fd_ < 0) {
        error_ = kInvalidHandle;
        return false;
    }
    if (::fstat(fd_, &info) != 0) {
        error_ = CodeOf(errno, {});
        return false;
    }
    error_ = 0;
    bytes = static_cast<std::uint64_t>(info.st_size);
    return true;
}

bool File::Commit() {
    if (fd_ < 0 || temporary_.empty()) {
        error_ = kInvalidHandle;
        return false;
    }
    error_ = writeFailure_;
    if (error_ == 0 && ::fchmod(fd_, static_cast<mode_t>(permissions_)) != 0) {
        error_ = CodeOf(errno, target_);
    }
    if (error_ == 0 && ::fsync(fd_) != 0) {
        error_ = WriteFailureOf(errno);
    }
    // The lock on the new file stays until it has its name or is gone, so that no other
    // writer takes it over meanwhile.
    const int lock = ::dup(fd_);
    if (::close(fd_) != 0 && error_ == 0) {
        error_ = WriteFailureOf(errno);
    }
    fd_ = -1;
    if (error_ == 0) {
        Tell(ReplaceStep::Flushed);
        if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
            error_ = CodeOf(errno, target_);
        }
    }
    if (error_ != 0) {
        Close();
    } else {
        temporary_.clear();
    }
    if (lock >= 0) {
        ::close(lock);
    }
    if (error_ != 0) {
        return false;
    }
    Tell(ReplaceStep::Renamed);
    SyncFolderOf(target_);
    target_.clear();
    Tell(ReplaceStep::Synced);
    return true;
}

void File::Close() {
    // The new file goes while its lock is held, so that the name removed is still ours.
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    target_.clear();
    writeFailure_ = 0;
}

bool ReplaceFile(std::string_view name, std::string_view bytes, int& error,
                 const std::string& directory, const ReplaceObserver& observer) {
    if (name.substr(0, name.find('\0')).empty()) {
        error = kInvalidName;
        return false;
    }
    const std::string path = HostPath(name, directory);
    File file;
    file.SetReplaceObserver(observer);
    if (file.OpenHostPath(path, File::Mode::Replace)) {
        file.Write(bytes.data(), bytes.size());
        if (observer) {
            observer(ReplaceStep::Written);
        }
        const bool replaced = file.Commit();
        error = file.error();
        return replaced;
    }
    error = file.error();
    // The file itself may be writable where no new file can be made beside it for want of
    // rights or room. Only a plain file is opened for that: opening a device or a FIFO could
    // do something of its own.
    if (error != kAccessDenied && error != kDiskFull) {
        return false;
    }
    std::string target;
    int linkError = 0;
    struct stat info {};
    if (!FollowLinks(path, target, linkError) || ::lstat(target.c_str(), &info) != 0 ||
        !S_ISREG(info.st_mode)) {
        return false;
    }
    return RewriteInPlace(target, bytes, error);
}

bool RenameFile(std::string_view name, std::string_view newName, int& error,
                const std::string& directory) {
    if (name.substr(0, name.find('\0')).empty() || newName.substr(0, newName.find('\0')).empty()) {
        error = kInvalidName;
        return false;
    }
    const std::string from = HostPath(name, directory);
    const std::string to = HostPath(newName, directory);
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        error = 0;
        return true;
    }
    error = errno == EEXIST ? kFileExists : CodeOf(errno, from);
    return false;
}

bool FindFile(std::string_view name, const std::string& directory) {
    name = name.substr(0, name.find('\0'));
    const std::string wanted = AnsiToUtf8(name);
    if (wanted.empty()) {
        return false;
    }
    const std::string folder = directory.empty() ? std::string(".") : directory;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return false;
    }
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (wanted == entry->d_name) {
            struct stat info {};
            const std::string path = folder + '/' + wanted;
            found = ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
            break;
        }
    }
    ::closedir(dir);
    return found;
}

}  // namespace terrix::platform
