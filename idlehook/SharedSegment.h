#pragma once

// The data that every program of one user on one display shares: the last event time and a
// slot per attached process. It lives in POSIX shared memory; its fields are lock-free
// atomics, since the programs run truly in parallel.

#include <atomic>
#include <cstdint>
#include <string>

namespace terrix::idlehook {

struct SegmentLayout {
    static constexpr std::uint32_t kMagic = 0x54584948;  // "HIXT"
    static constexpr std::uint32_t kVersion = 1;
    static constexpr int kSlots = 64;

    struct Slot {
        std::atomic<std::int32_t> pid;  // 0: free
        std::atomic<std::uint32_t> installed;
    };

    std::atomic<std::uint32_t> magic;  // written last when the segment is set up
    std::atomic<std::uint32_t> version;
    std::atomic<std::uint32_t> lastEventTime;
    std::atomic<std::uint32_t> reserved;
    Slot slots[kSlots];
};

class SharedSegment {
  public:
    // Attaches this process to the segment named for the user and the display, creating or
    // starting it afresh when no attached process is alive. When shared memory is not to be
    // had, the data is this process's own.
    SharedSegment();
    ~SharedSegment();
    SharedSegment(const SharedSegment&) = delete;
    SharedSegment& operator=(const SharedSegment&) = delete;

    std::uint32_t LastEventTime() const;
    void SetLastEventTime(std::uint32_t time);
    // Marks this process's hook as installed or not; the slots count the installations.
    void SetInstalled(bool installed);
    bool shared() const { return fd_ >= 0; }

    // The segment's name: TERRIX_IDLEHOOK_SEGMENT when set (tests keep apart that way),
    // else one per user and display.
    static std::string Name();

  private:
    void Attach();
    // Frees the slots of processes that have ended, crashed ones too.
    void PruneDead();

    SegmentLayout* layout_ = nullptr;
    SegmentLayout local_{};  // when there is no shared memory
    int fd_ = -1;
    int slot_ = -1;
};

}  // namespace terrix::idlehook
