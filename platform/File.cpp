/*
 * Opens, reads, writes and closes a file through POSIX calls and reports failures as a small set
 * of codes. Open turns a code page name into a host path, checks what it opened and only then
 * stores the descriptor in fd_, which Read and Write need until Close gives it up. Open, Read and
 * Write each set error_ afresh, and DescribeFileError puts such a code into words. FindFile works
 * on its own and opens no file.
 */
#include "platform/File.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/CodePage.h"

namespace terrix::platform {
namespace {

constexpr mode_t kAnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;

// The host path of a name in the code page, cut at its first NUL.
std::string HostPath(std::string_view name, const std::string& directory) {
    name = name.substr(0, name.find('\0'));
    std::string path = AnsiToUtf8(name);
    // An absolute name ignores the directory. Otherwise one slash joins them: "/data" and "/data/"
    // with "a.txt" both give "/data/a.txt".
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
    // Without a slash the name is relative to the current directory. For "/a/b.txt" the parent is
    // "/a"; for "/b.txt" it has to be spelled "/", as the cut would leave nothing.
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return kFileNotFound;
    const std::string parent = slash == 0 ? std::string("/") : path.substr(0, slash);
    return IsDirectory(parent) ? kFileNotFound : kPathNotFound;
}

// The path matters for ENOENT alone, so Read and Write can pass an empty one.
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
    // Asking the descriptor, not the path, judges the very file that was opened.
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
        default:
            return "the system failed";
    }
}

File::~File() {
    Close();
}

bool File::Open(std::string_view name, Mode mode, const std::string& directory) {
    // Closing first means that a failed Open leaves no file open, not even the earlier one.
    Close();
    // Joined to a directory, an empty name would mean the directory itself.
    if (name.substr(0, name.find('\0')).empty()) {
        error_ = kFileNotFound;
        return false;
    }
    const std::string path = HostPath(name, directory);
    // O_NONBLOCK keeps a FIFO or a device from holding up the open; RefusalOf refuses them.
    constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int fd = -1;
    bool created = false;
    if (mode == Mode::Create) {
        // O_EXCL lets this succeed only for a new file, so created is certain; an existing one
        // gives EEXIST and is opened below.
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
    // An existing file is emptied only once RefusalOf has accepted it. O_TRUNC in the open could
    // wipe a read-only file before the check.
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
    // One read may deliver less than asked, so the loop runs on to n, the end of the file or an
    // error. A short count with error_ at 0 means the end.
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
    // Callers must compare the count with n: if 60 of 100 bytes fit before the disk fills, the
    // result is 60 with error_ at 0.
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
        // Without the reset, a second Close could close a number since given to another file.
        fd_ = -1;
    }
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
        // The bytes must match exactly, so case counts and a name with a slash finds nothing. A
        // link to a plain file is found, as stat follows it.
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
