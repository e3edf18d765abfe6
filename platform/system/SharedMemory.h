#pragma once
// A named piece of memory that the processes of one user share, mapped for reading and
// writing, with a lock between them.
//
// Only a segment that is safe to map is mapped: a plain file of this user's, that no other
// user may open, of exactly the size asked for. Another user's segment could be read and
// forged by its owner, or cut short under us, which kills a process that touches the memory
// past the new end; a segment that lets others in could be too. Those are refused and left as
// they are.

#include <chrono>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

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
    std::size_t size() const { return size_; }

    // Takes the lock, held by at most one process at a time, waiting at most `wait`; false
    // when another holds it all that time. The lock is let go when its holder ends, crashes
    // included.
    [[nodiscard]] bool Lock(std::chrono::milliseconds wait);
    void Unlock();

    // Where the segment of this name lives in the file system.
    static std::string PathOf(std::string_view name);

  private:
    void* memory_ = nullptr;
    std::size_t size_ = 0;
    int fd_ = -1;
    bool created_ = false;
};

}  // namespace terrix::platform
