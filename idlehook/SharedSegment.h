#pragma once

// The data that every program of one user on one display shares: the last event time and a
// slot per attached process. It lives in shared memory; its fields are lock-free atomics,
// since the programs run truly in parallel.
//
// The segment is anyone's to write who may open it, so nothing read from it is trusted to
// keep its meaning: a slot is taken and given back by compare-and-swap of its owner's stamp,
// so that two processes never hold one slot, and a process gives back only a slot that is
// still its own. It may even be cut short under us: then each program goes on with its own
// data. The last process to leave the segment removes it.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "platform/os/SharedMemory.h"

namespace terrix::idlehook {

struct SegmentLayout {
    static constexpr std::uint32_t kMagic = 0x54584948;  // "HIXT"
    static constexpr std::uint32_t kVersion = 2;
    static constexpr int kSlots = 64;

    struct Slot {
        std::atomic<std::uint64_t> owner;  // the holder's process stamp; 0: free
        std::atomic<std::uint32_t> installed;
        std::atomic<std::uint32_t> reserved;
    };

    std::atomic<std::uint32_t> magic;  // written last when the segment is set up
    std::atomic<std::uint32_t> version;
    std::atomic<std::uint32_t> lastEventTime;
    std::atomic<std::uint32_t> reserved;
    Slot slots[kSlots];
};

class SharedSegment {
  public:
    // How long the start-up waits for another process's hold on the segment's lock, before
    // it gives up sharing.
    static constexpr std::chrono::milliseconds kLockWait{500};

    // Attaches this process to the segment `name` (Name() by default), creating it or
    // starting it afresh when no attached process is alive. When shared memory is not to be
    // had, or the segment is not safe to use, the data is this process's own and refusal()
    // says why.
    SharedSegment();
    explicit SharedSegment(const std::string& name);
    ~SharedSegment();
    SharedSegment(const SharedSegment&) = delete;
    SharedSegment& operator=(const SharedSegment&) = delete;

    // Not const: the reading may find the segment cut short, and go on with this process's own.
    std::uint32_t LastEventTime();
    void SetLastEventTime(std::uint32_t time);
    // Marks this process's hook as installed or not; the slots count the installations.
    void SetInstalled(bool installed);
    bool shared() const { return memory_.IsOpen(); }
    // Why the data is not shared, in a few words; empty when it is.
    const std::string& refusal() const { return refusal_; }
    // Whether the data was shared until the segment was found cut short; refusal() says so.
    bool fellBack() const { return fellBack_; }
    // The slot this process holds, or -1 (all taken, or not shared).
    int slot() const { return slot_; }

    // The segment's name: TERRIX_IDLEHOOK_SEGMENT when set (tests keep apart that way),
    // else one per user and display.
    static std::string Name();

  private:
    void Attach(const std::string& name);
    // Frees the slots of processes that have ended, crashed ones too.
    void PruneDead();
    // Whether any slot has an owner (after PruneDead: a live one).
    bool AnySlotHeld() const;
    // Takes a free slot, when this process holds none that is still its own.
    void HoldSlot();
    // Runs `access` on the layout: the shared one while it can be reached, else this
    // process's own. True when it reached the shared one.
    template <typename Access>
    bool Reach(Access&& access);
    // The segment was cut short: this process goes on with its own data, and the segment,
    // which is no use to anyone now, goes.
    void FallBack();

    platform::SharedMemory memory_;
    SegmentLayout* layout_ = nullptr;
    SegmentLayout local_{};  // when there is no shared memory
    std::uint64_t stamp_ = 0;
    int slot_ = -1;
    std::string refusal_;
    bool fellBack_ = false;
};

}  // namespace terrix::idlehook
