#pragma once
// A named piece of memory that the processes of one user share, mapped for reading and
// writing, with a lock between them.
//
// Only a segment that is safe to map is mapped: a plain file of this user's, that no other
// user may open, of exactly the size asked for. Another user's segment could be read and
// forged by its owner, or cut short under us, which kills a process that touches the memory
// past the new end; a segment that lets others in could be too. Those are refused and left as
// they are. The user's own processes may still cut it short: every touch of the memory goes
// through Guarded, which survives that.

#include <chrono>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace terrix::platform {

class SharedMemory {
  public:
    SharedMemory() = default;
    ~SharedMemory();
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    // Maps the segment `name` (one name, with or without a leading '/'). A missing segment is
    // made from `image` and appears to others only whole, with its size and contents. An own
    // segment of another size (left by another layout) is replaced by a fresh one; replacing
    // takes its lock, waiting at most `lockWait`. Returns false, with `why` saying in a few
    // words what was refused, when nothing is mapped.
    bool Open(std::string_view name, std::span<const std::byte> image,
              std::chrono::milliseconds lockWait, std::string& why);
    void Close();

    bool IsOpen() const { return memory_ != nullptr; }
    // Whether the last Open made the segment: then no one else has seen it before.
    bool created() const { return created_; }
    void* data() const { return memory_; }
    // Where the segment mapped lives in the file system; empty when none is.
    const std::string& path() const { return path_; }
    std::size_t size() const { return size_; }

    // Runs `access`, which only reads and writes the mapped memory (and holds nothing that
    // needs destroying). When the file beneath has been cut short meanwhile, touching the
    // memory past its new end faults: `access` is then left where it faulted and false
    // returned, and the memory must not be touched again (Close it). Checking the file's size
    // first would not do: it can be cut between the check and the touch.
    template <typename Access>
    [[nodiscard]] bool Guarded(Access&& access) const {
        return GuardedCall(
            [](void* context) { (*static_cast<std::remove_reference_t<Access>*>(context))(); },
            &access);
    }
    // Whether the file holds the whole of what is mapped.
    bool Whole() const;
    // Removes the segment's name, when it still names the file mapped here (another process
    // may have made a new one under it): for the last process to leave a segment, or one that
    // is no use to anyone. Hold the lock.
    void RemoveName();
    // Whether the segment's name still names the file mapped here.
    bool StillNamed() const;

    // Takes the lock, held by at most one process at a time, waiting at most `wait`; false
    // when another holds it all that time. The lock is let go when its holder ends, crashes
    // included.
    [[nodiscard]] bool Lock(std::chrono::milliseconds wait);
    void Unlock();

    // Where the segment of this name lives in the file system.
    static std::string PathOf(std::string_view name);

  private:
    bool GuardedCall(void (*call)(void*), void* context) const;

    std::string path_;
    void* memory_ = nullptr;
    std::size_t size_ = 0;
    int fd_ = -1;
    bool created_ = false;
};

}  // namespace terrix::platform
