#include "idlehook/SharedSegment.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <span>
#include <type_traits>

#include "platform/os/Process.h"

namespace terrix::idlehook {

static_assert(std::atomic<std::uint64_t>::is_always_lock_free);
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
static_assert(std::is_standard_layout_v<SegmentLayout>);

namespace {

// Holds the segment's lock for a scope, when it can be had in time.
class LockHold {
  public:
    explicit LockHold(platform::SharedMemory& memory)
        : memory_(memory), held_(memory.Lock(SharedSegment::kLockWait)) {}
    ~LockHold() {
        // A segment closed meanwhile let go of its lock as it closed.
        if (held_ && memory_.IsOpen()) {
            memory_.Unlock();
        }
    }
    LockHold(const LockHold&) = delete;
    LockHold& operator=(const LockHold&) = delete;

    bool held() const { return held_; }

  private:
    platform::SharedMemory& memory_;
    bool held_;
};

// Empties a segment that was left by another layout, or holds no layout at all.
void StartAfresh(SegmentLayout& layout) {
    layout.magic.store(0);
    layout.lastEventTime.store(0);
    layout.reserved.store(0);
    for (SegmentLayout::Slot& s : layout.slots) {
        s.owner.store(0);
        s.installed.store(0);
        s.reserved.store(0);
    }
    layout.version.store(SegmentLayout::kVersion);
    layout.magic.store(SegmentLayout::kMagic);
}

}  // namespace

std::string SharedSegment::Name() {
    if (const char* name = std::getenv("TERRIX_IDLEHOOK_SEGMENT"); name != nullptr && *name) {
        return name[0] == '/' ? std::string(name) : std::string("/").append(name);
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
    return "/terrix-idlehook-" + std::to_string(platform::ThisUserId()) + "-" + session;
}

SharedSegment::SharedSegment() : SharedSegment(Name()) {}

SharedSegment::SharedSegment(const std::string& name) {
    layout_ = &local_;
    stamp_ = platform::ThisProcessStamp();
    Attach(name);
}

SharedSegment::~SharedSegment() {
    if (!shared()) {
        return;
    }
    // Without the lock too: the owner's stamp decides whether the slot is still ours.
    LockHold lock(memory_);
    bool anyHeld = true;
    const bool reached = memory_.Guarded([&] {
        if (slot_ >= 0 && layout_->slots[slot_].owner.load() == stamp_) {
            SegmentLayout::Slot& s = layout_->slots[slot_];
            s.installed.store(0);
            std::uint64_t ours = stamp_;
            s.owner.compare_exchange_strong(ours, 0);
        }
        if (lock.held()) {
            PruneDead();
            anyHeld = AnySlotHeld();
        }
    });
    // The last one out removes it; one that has been cut short is no use to anyone. A process
    // that arrives meanwhile finds the name gone once it has the lock, and makes a new one.
    if (lock.held() && (!reached || !memory_.Whole() || !anyHeld)) {
        memory_.RemoveName();
    }
}

void SharedSegment::Attach(const std::string& name) {
    // A segment made now is made whole, with this process in its first slot.
    SegmentLayout fresh{};
    fresh.version.store(SegmentLayout::kVersion);
    fresh.magic.store(SegmentLayout::kMagic);
    fresh.slots[0].owner.store(stamp_);
    constexpr int kAttempts = 4;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (!memory_.Open(name, std::as_bytes(std::span(&fresh, 1)), kLockWait, refusal_)) {
            return;
        }
        auto* layout = static_cast<SegmentLayout*>(memory_.data());
        if (memory_.created()) {
            layout_ = layout;
            slot_ = 0;
            return;
        }
        LockHold lock(memory_);
        if (!lock.held()) {
            refusal_ = "the lock of " + platform::SharedMemory::PathOf(name) +
                       " is held by another process";
            memory_.Close();
            return;
        }
        // The last process of the session removed it while we waited for the lock.
        if (!memory_.StillNamed()) {
            memory_.Close();
            continue;
        }
        layout_ = layout;
        const bool reached = memory_.Guarded([&] {
            if (layout->magic.load() != SegmentLayout::kMagic ||
                layout->version.load() != SegmentLayout::kVersion) {
                StartAfresh(*layout);
            }
            PruneDead();
            // The first program of a session starts from zero, whatever an ended one left.
            if (!AnySlotHeld()) {
                layout_->lastEventTime.store(0);
            }
            HoldSlot();
            local_.lastEventTime.store(layout_->lastEventTime.load());
        });
        if (!reached) {
            memory_.RemoveName();
            layout_ = &local_;
            slot_ = -1;
            refusal_ = platform::SharedMemory::PathOf(name) + " was cut short by another process";
            memory_.Close();
        }
        return;
    }
    refusal_ = platform::SharedMemory::PathOf(name) + " keeps being removed by other processes";
    memory_.Close();
}

template <typename Access>
bool SharedSegment::Reach(Access&& access) {
    if (shared()) {
        if (memory_.Guarded(access)) {
            return true;
        }
        FallBack();
    }
    access();
    return false;
}

void SharedSegment::FallBack() {
    refusal_ = memory_.path() + " was cut short by another process";
    {
        LockHold lock(memory_);
        if (lock.held() && !memory_.Whole()) {
            memory_.RemoveName();
        }
    }
    memory_.Close();
    // What this process knew last, it keeps: its own time goes on from there.
    layout_ = &local_;
    slot_ = -1;
    fellBack_ = true;
}

bool SharedSegment::AnySlotHeld() const {
    return std::any_of(std::begin(layout_->slots), std::end(layout_->slots),
                       [](const SegmentLayout::Slot& s) { return s.owner.load() != 0; });
}

void SharedSegment::PruneDead() {
    for (SegmentLayout::Slot& s : layout_->slots) {
        std::uint64_t owner = s.owner.load();
        // Only the stamp seen dead is cleared: a slot taken meanwhile stays its holder's.
        if (owner != 0 && owner != stamp_ && !platform::ProcessStampRuns(owner)) {
            s.owner.compare_exchange_strong(owner, 0);
        }
    }
}

void SharedSegment::HoldSlot() {
    if (slot_ >= 0 && layout_->slots[slot_].owner.load() == stamp_) {
        return;
    }
    slot_ = -1;
    for (int i = 0; i < SegmentLayout::kSlots; ++i) {
        std::uint64_t free = 0;
        if (layout_->slots[i].owner.compare_exchange_strong(free, stamp_)) {
            // Only a slot's holder writes its other fields.
            layout_->slots[i].installed.store(0);
            slot_ = i;
            return;
        }
    }
}

std::uint32_t SharedSegment::LastEventTime() {
    std::uint32_t time = 0;
    Reach([&] { time = layout_->lastEventTime.load(); });
    local_.lastEventTime.store(time);
    return time;
}

void SharedSegment::SetLastEventTime(std::uint32_t time) {
    local_.lastEventTime.store(time);
    Reach([&] { layout_->lastEventTime.store(time); });
}

void SharedSegment::SetInstalled(bool installed) {
    if (!shared()) {
        local_.slots[0].installed.store(installed ? 1 : 0);
        return;
    }
    bool reached = false;
    {
        LockHold lock(memory_);
        reached = memory_.Guarded([&] {
            PruneDead();
            // A slot lost to whatever was written into the segment is not taken back: another
            // one is.
            HoldSlot();
            if (slot_ >= 0) {
                layout_->slots[slot_].installed.store(installed ? 1 : 0);
            }
        });
    }
    if (!reached) {
        FallBack();
        local_.slots[0].installed.store(installed ? 1 : 0);
    }
}

}  // namespace terrix::idlehook
