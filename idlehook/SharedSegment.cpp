#include "idlehook/SharedSegment.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace terrix::idlehook {

static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
static_assert(std::atomic<std::int32_t>::is_always_lock_free);

namespace {

bool Alive(std::int32_t pid) {
    return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM);
}

// Holds the segment's file lock; the kernel lets go of it when a process dies.
class FileLock {
  public:
    explicit FileLock(int fd) : fd_(fd) {
        while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FileLock() { flock(fd_, LOCK_UN); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    int fd_;
};

}  // namespace

std::string SharedSegment::Name() {
    if (const char* name = std::getenv("TERRIX_IDLEHOOK_SEGMENT"); name != nullptr && *name) {
        return name[0] == '/' ? std::string(name) : "/" + std::string(name);
    }
    const char* display = std::getenv("DISPLAY");
    std::string session = display != nullptr && *display ? display : "nodisplay";
    for (char& c : session) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-';
        if (!plain) {
            c = '_';
        }
    }
    return "/terrix-idlehook-" + std::to_string(getuid()) + "-" + session;
}

SharedSegment::SharedSegment() {
    layout_ = &local_;
    Attach();
}

SharedSegment::~SharedSegment() {
    if (fd_ < 0) {
        return;
    }
    {
        FileLock lock(fd_);
        if (slot_ >= 0) {
            layout_->slots[slot_].installed.store(0);
            layout_->slots[slot_].pid.store(0);
        }
    }
    munmap(layout_, sizeof(SegmentLayout));
    close(fd_);
}

void SharedSegment::Attach() {
    const std::string name = Name();
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return;
    }
    FileLock lock(fd);
    struct stat st {};
    if (fstat(fd, &st) != 0 || (st.st_size < static_cast<off_t>(sizeof(SegmentLayout)) &&
                                ftruncate(fd, static_cast<off_t>(sizeof(SegmentLayout))) != 0)) {
        close(fd);
        return;
    }
    void* memory = mmap(nullptr, sizeof(SegmentLayout), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return;
    }
    auto* layout = static_cast<SegmentLayout*>(memory);
    const bool ours = layout->magic.load() == SegmentLayout::kMagic &&
                      layout->version.load() == SegmentLayout::kVersion;
    if (!ours) {
        // New, or left by another layout: start afresh.
        layout->magic.store(0);
        std::memset(static_cast<void*>(layout), 0, sizeof(SegmentLayout));
        layout->version.store(SegmentLayout::kVersion);
        layout->magic.store(SegmentLayout::kMagic);
    }
    layout_ = layout;
    fd_ = fd;
    PruneDead();
    bool anyAlive = false;
    for (const SegmentLayout::Slot& s : layout_->slots) {
        anyAlive = anyAlive || s.pid.load() != 0;
    }
    // The first program of a session starts from zero, whatever an ended one left.
    if (!anyAlive) {
        layout_->lastEventTime.store(0);
    }
    for (int i = 0; i < SegmentLayout::kSlots; ++i) {
        if (layout_->slots[i].pid.load() == 0) {
            layout_->slots[i].installed.store(0);
            layout_->slots[i].pid.store(static_cast<std::int32_t>(getpid()));
            slot_ = i;
            break;
        }
    }
}

void SharedSegment::PruneDead() {
    for (SegmentLayout::Slot& s : layout_->slots) {
        const std::int32_t pid = s.pid.load();
        if (pid != 0 && !Alive(pid)) {
            s.installed.store(0);
            s.pid.store(0);
        }
    }
}

std::uint32_t SharedSegment::LastEventTime() const {
    return layout_->lastEventTime.load();
}

void SharedSegment::SetLastEventTime(std::uint32_t time) {
    layout_->lastEventTime.store(time);
}

void SharedSegment::SetInstalled(bool installed) {
    if (fd_ < 0) {
        local_.slots[0].installed.store(installed ? 1 : 0);
        return;
    }
    FileLock lock(fd_);
    PruneDead();
    if (slot_ >= 0) {
        layout_->slots[slot_].installed.store(installed ? 1 : 0);
    }
}

}  // namespace terrix::idlehook
