#include "platform/os/SharedMemory.h"

#include <fcntl.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <system_error>
#include <thread>

#include "platform/os/HostWrite.h"

namespace terrix::platform {
namespace {

using Clock = std::chrono::steady_clock;

// Where the system keeps named shared memory: a file system in memory.
constexpr std::string_view kFolder = "/dev/shm/";
// Room for the suffix of a segment while it is made.
constexpr std::size_t kLongestName = 200;
// Tries at opening before giving up on a segment that others keep replacing.
constexpr int kAttempts = 4;

std::string_view Bare(std::string_view name) {
    return !name.empty() && name.front() == '/' ? name.substr(1) : name;
}

bool IsValidName(std::string_view bare) {
    return !bare.empty() && bare.size() <= kLongestName && bare != "." && bare != ".." &&
           bare.find('/') == std::string_view::npos && bare.find('\0') == std::string_view::npos;
}

std::string SystemMessage(int error) {
    return std::generic_category().message(error);
}

std::string Octal(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Why an existing segment must not be mapped, or empty when it may. The size is not looked at.
std::string Refusal(const struct stat& info, const std::string& path) {
    if (S_ISLNK(info.st_mode)) {
        return path + " is a symbolic link";
    }
    if (!S_ISREG(info.st_mode)) {
        return path + " is not a plain file";
    }
    if (info.st_uid != ::geteuid()) {
        return path + " belongs to another user (uid " + std::to_string(info.st_uid) + ")";
    }
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        return path + " lets other users in (mode " + Octal(info.st_mode) + ")";
    }
    return {};
}

bool LockFor(int fd, std::chrono::milliseconds wait) {
    const Clock::time_point deadline = Clock::now() + wait;
    Clock::duration pause = std::chrono::microseconds(200);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return false;
        }
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::min(pause, deadline - now));
        pause = std::min<Clock::duration>(pause * 2, std::chrono::milliseconds(10));
    }
}

bool WriteAll(int fd, std::span<const std::byte> bytes) {
    const int failure = WriteWholeAt(fd, bytes.data(), bytes.size());
    errno = failure;
    return failure == 0;
}

enum class Made { Published, Exists, Failed };

// Makes the segment under a passing name, whole and owner-only, then gives it its name unless
// another process has got there first. On success `fd` is the new segment's.
Made Publish(const std::string& path, std::span<const std::byte> image, int& fd, std::string& why) {
    std::string passing = path + ".XXXXXX";
    fd = ::mkostemp(passing.data(), O_CLOEXEC);
    if (fd < 0) {
        why = path + " cannot be made: " + SystemMessage(errno);
        return Made::Failed;
    }
    // The umask may have taken the owner's bits, and must not have given anyone else any.
    if (::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && WriteAll(fd, image)) {
        if (::renameat2(AT_FDCWD, passing.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
            return Made::Published;
        }
        if (errno == EEXIST) {
            ::unlink(passing.c_str());
            ::close(fd);
            fd = -1;
            return Made::Exists;
        }
    }
    why = path + " cannot be made: " + SystemMessage(errno);
    ::unlink(passing.c_str());
    ::close(fd);
    fd = -1;
    return Made::Failed;
}

// A fault on a mapping inside Guarded, resumed where the access began. A signal handler
// reaches only static storage: the access in progress on this thread, and what the process
// did with SIGBUS before.
struct GuardedAccess {
    sigjmp_buf* resume = nullptr;
    const std::byte* begin = nullptr;
    std::size_t size = 0;
};
thread_local GuardedAccess guarded;
std::atomic<bool> busHandlerInstalled{false};
struct sigaction previousBus {};

void OnBusError(int, siginfo_t* info, void*) {
    const auto* at = static_cast<const std::byte*>(info->si_addr);
    if (guarded.resume != nullptr && at >= guarded.begin && at < guarded.begin + guarded.size) {
        sigjmp_buf* resume = guarded.resume;
        guarded.resume = nullptr;
        siglongjmp(*resume, 1);
    }
    // Not ours: the fault comes again as the handler returns, and goes where it went before.
    ::sigaction(SIGBUS, &previousBus, nullptr);
}

void InstallBusHandler() {
    if (busHandlerInstalled.exchange(true)) {
        return;
    }
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    sigemptyset(&action.sa_mask);
    // Not held while the handler runs, so that leaving it by a jump leaves the mask as it was.
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    ::sigaction(SIGBUS, &action, &previousBus);
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

SharedMemory::~SharedMemory() {
    Close();
}

std::string SharedMemory::PathOf(std::string_view name) {
    return std::string(kFolder) + std::string(Bare(name));
}

bool SharedMemory::Open(std::string_view name, std::span<const std::byte> image,
                        std::chrono::milliseconds lockWait, std::string& why) {
    assert(!image.empty() && "a shared segment needs a size");
    Close();
    if (!IsValidName(Bare(name))) {
        why = std::string("\"").append(name).append("\" is not a name for shared memory");
        return false;
    }
    const std::string path = PathOf(name);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        bool created = false;
        // O_NOFOLLOW: a link planted under the name would lead us into a file of the planter's
        // choosing. O_NONBLOCK: a FIFO must not hold us up; it is refused below.
        int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0 && errno == ENOENT) {
            const Made made = Publish(path, image, fd, why);
            if (made == Made::Failed) {
                return false;
            }
            if (made == Made::Exists) {
                continue;
            }
            created = true;
        } else if (fd < 0) {
            const int error = errno;
            struct stat info {};
            why = ::lstat(path.c_str(), &info) == 0 ? Refusal(info, path) : std::string();
            if (why.empty()) {
                why = path + " cannot be opened: " + SystemMessage(error);
            }
            return false;
        }
        struct stat info {};
        if (::fstat(fd, &info) != 0) {
            why = path + " cannot be examined: " + SystemMessage(errno);
            ::close(fd);
            return false;
        }
        why = Refusal(info, path);
        if (!why.empty()) {
            ::close(fd);
            return false;
        }
        // Never mapped past its end: a segment of another size is ours (checked above), left
        // by another layout, and replaced. Whoever replaces it holds its lock, and removes it
        // only while the name is still its, so that two never remove each other's new one.
        if (info.st_size != static_cast<off_t>(image.size())) {
            if (!LockFor(fd, lockWait)) {
                why = "the lock of " + path + " is held by another process";
                ::close(fd);
                return false;
            }
            struct stat now {};
            if (::lstat(path.c_str(), &now) == 0 && now.st_dev == info.st_dev &&
                now.st_ino == info.st_ino && ::unlink(path.c_str()) != 0) {
                why = path + " has the wrong size and cannot be replaced: " + SystemMessage(errno);
                ::close(fd);
                return false;
            }
            ::close(fd);
            continue;
        }
        void* memory = ::mmap(nullptr, image.size(), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (memory == MAP_FAILED) {
            why = path + " cannot be mapped: " + SystemMessage(errno);
            ::close(fd);
            return false;
        }
        InstallBusHandler();
        path_ = path;
        memory_ = memory;
        size_ = image.size();
        fd_ = fd;
        created_ = created;
        why.clear();
        return true;
    }
    why = path + " keeps being replaced by other processes";
    return false;
}

void SharedMemory::Close() {
    if (memory_ != nullptr) {
        ::munmap(memory_, size_);
        memory_ = nullptr;
        size_ = 0;
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    created_ = false;
    path_.clear();
}

bool SharedMemory::GuardedCall(void (*call)(void*), void* context) const {
    assert(IsOpen() && "touching a segment that is not open");
    assert(guarded.resume == nullptr && "one guarded access at a time");
    sigjmp_buf here;
    // The mask is not saved: the handler runs with it as it was.
    if (sigsetjmp(here, 0) != 0) {
        return false;
    }
    guarded = GuardedAccess{&here, static_cast<const std::byte*>(memory_), size_};
    call(context);
    guarded = GuardedAccess{};
    return true;
}

bool SharedMemory::Whole() const {
    struct stat info {};
    return IsOpen() && ::fstat(fd_, &info) == 0 && info.st_size >= static_cast<off_t>(size_);
}

bool SharedMemory::StillNamed() const {
    struct stat named {};
    struct stat mapped {};
    return IsOpen() && ::lstat(path_.c_str(), &named) == 0 && ::fstat(fd_, &mapped) == 0 &&
           SameFile(named, mapped);
}

void SharedMemory::RemoveName() {
    if (StillNamed()) {
        ::unlink(path_.c_str());
    }
}

bool SharedMemory::Lock(std::chrono::milliseconds wait) {
    assert(IsOpen() && "locking a segment that is not open");
    return LockFor(fd_, wait);
}

void SharedMemory::Unlock() {
    assert(IsOpen() && "unlocking a segment that is not open");
    ::flock(fd_, LOCK_UN);
}

}  // namespace terrix::platform
