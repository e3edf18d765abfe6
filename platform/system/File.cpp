#include "platform/system/File.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/base/CodePage.h"

namespace terrix::platform {
namespace {

constexpr mode_t kAnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;

// The host path of a name in the code page, cut at its first NUL.
std::string HostPath(std::string_view name, const std::string& directory) {
    name = name.substr(0, name.find('\0'));
    std::string path = AnsiToUtf8(name);
    if (directory.empty() || (!path.empty() && path.front() == '/'))
        return path;
    return directory.back() == '/' ? directory + path : directory + '/' + path;
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A missing file is "not found" when its directory exists, else "path not found".
int MissingCode(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return kFileNotFound;
    const std::string parent = slash == 0 ? std::string("/") : path.substr(0, slash);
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
        default:
            return kGeneralFailure;
    }
}

// Plain files that have a write bit only: the old system knew no others, and its read-only
// attribute refused even those who could have overridden it.
int RefusalOf(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return kGeneralFailure;
    if (!S_ISREG(info.st_mode) || (info.st_mode & kAnyWriteBit) == 0)
        return kAccessDenied;
    return 0;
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
            return "the disk is full";
        case kFileExists:
            return "a file of that name exists";
        default:
            return "the system failed";
    }
}

File::~File() {
    Close();
}

bool File::Open(std::string_view name, Mode mode, const std::string& directory) {
    Close();
    if (name.substr(0, name.find('\0')).empty()) {
        error_ = kFileNotFound;
        return false;
    }
    const std::string path = HostPath(name, directory);
    // O_NONBLOCK keeps a FIFO or a device from holding up the open; RefusalOf refuses them.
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
    if (fd < 0 && (mode == Mode::OpenExisting || errno == EEXIST))
        fd = ::open(path.c_str(), kFlags);
    if (fd < 0) {
        error_ = CodeOf(errno, path);
        return false;
    }
    // A file just created with a umask that took every write bit is still ours to write.
    int refusal = created ? 0 : RefusalOf(fd);
    if (refusal == 0 && mode == Mode::Create && !created && ::ftruncate(fd, 0) != 0)
        refusal = CodeOf(errno, path);
    if (refusal != 0) {
        ::close(fd);
        error_ = refusal;
        return false;
    }
    fd_ = fd;
    error_ = 0;
    return true;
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
            // A full disk was a short count on the old system, not an error.
            if (put < 0 && errno != ENOSPC && errno != EFBIG)
                error_ = errno == EIO ? kWriteFault : CodeOf(errno, {});
            break;
        }
    }
    return moved;
}

void File::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

bool ReplaceFile(std::string_view name, std::string_view bytes, int& error,
                 const std::string& directory) {
    if (name.substr(0, name.find('\0')).empty()) {
        error = kInvalidName;
        return false;
    }
    const std::string path = HostPath(name, directory);
    struct stat old {};
    const bool exists = ::lstat(path.c_str(), &old) == 0;
    if (exists && (!S_ISREG(old.st_mode) || (old.st_mode & kAnyWriteBit) == 0)) {
        error = kAccessDenied;
        return false;
    }
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        error = CodeOf(errno, path);
        return false;
    }
    // The new file takes the old one's permissions, or the usual ones for a new file.
    mode_t wanted = 0666;
    if (exists) {
        wanted = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        wanted &= ~mask;
    }
    error = 0;
    std::size_t moved = 0;
    while (moved < bytes.size() && error == 0) {
        const ssize_t put = ::write(fd, bytes.data() + moved, bytes.size() - moved);
        if (put > 0)
            moved += static_cast<std::size_t>(put);
        else if (put == 0 || errno == ENOSPC || errno == EFBIG || errno == EDQUOT)
            error = kDiskFull;
        else if (errno != EINTR)
            error = errno == EIO ? kWriteFault : CodeOf(errno, {});
    }
    if (error == 0 && ::fchmod(fd, wanted) != 0)
        error = CodeOf(errno, path);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno == ENOSPC || errno == EDQUOT ? kDiskFull : kWriteFault;
    if (::close(fd) != 0 && error == 0)
        error = errno == ENOSPC || errno == EDQUOT ? kDiskFull : kWriteFault;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0)
        error = CodeOf(errno, path);
    if (error != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself must reach the disk too.
    const std::size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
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
    if (wanted.empty())
        return false;
    const std::string folder = directory.empty() ? std::string(".") : directory;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return false;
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
