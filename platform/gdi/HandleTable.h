#pragma once

// The objects of one kind, in slots named by handles. A handle carries the kind, the slot's
// generation and its index; the generation moves on each time the slot is freed, so a handle of
// another kind, of a deleted object or one never handed out names nothing. Adding reuses the
// slot freed last, so a program that deletes what it creates allocates nothing, and the
// renderer's brush per pixel costs a few stores.

#include <cassert>
#include <cstdint>
#include <vector>

namespace terrix::platform {

template <typename Object, std::uint32_t kKind>
class HandleTable {
  public:
    static constexpr std::uint32_t kIndexBits = 18;
    static constexpr std::uint32_t kGenerationBits = 12;
    static constexpr std::uint32_t kCapacity = 1u << kIndexBits;
    static constexpr std::uint32_t kKindShift = kIndexBits + kGenerationBits;

    // The kind (1 to 3) is in the top bits of every handle, so no handle is 0.
    static_assert(kKind >= 1 && kKind <= 3);

    explicit HandleTable(std::size_t reserve) { slots_.reserve(reserve); }

    static constexpr std::uint32_t KindOf(std::uint32_t handle) { return handle >> kKindShift; }

    // The new object's handle, or 0 when the table is full.
    std::uint32_t Add(const Object& object) {
        std::uint64_t handle = spare_;
        if (handle != 0) {
            spare_ = 0;
        } else if (free_ != kNone) {
            handle = slots_[free_].handle & ~kFree;
            free_ = slots_[free_].nextFree;
        } else {
            handle = Grow();
            if (handle == 0) {
                return 0;
            }
        }
        Slot& slot = slots_[handle & kIndexMask];
        slot.handle = handle;
        slot.object = object;
        return static_cast<std::uint32_t>(handle);
    }

    Object* Find(std::uint32_t handle) {
        const std::size_t index = handle & kIndexMask;
        if (index >= size_ || slots_[index].handle != handle) {
            return nullptr;
        }
        return &slots_[index].object;
    }
    const Object* Find(std::uint32_t handle) const {
        return const_cast<HandleTable*>(this)->Find(handle);
    }

    // Frees the slot of a handle that Find found.
    void Remove(std::uint32_t handle) {
        const std::size_t index = handle & kIndexMask;
        Slot& slot = slots_[index];
        // The next generation; past the last one, the carry into the kind is dropped.
        const std::uint64_t next =
            kKindBits | (((handle & ~kKindMask) + (1u << kIndexBits)) & ~kKindMask);
        slot.handle = next | kFree;
        if (spare_ == 0) {
            spare_ = next;
        } else {
            slot.nextFree = free_;
            free_ = index;
        }
    }

    // A new slot at the end, or 0 when there is no room; out of line, so that the path that
    // reuses slots stays small.
    [[gnu::noinline]] std::uint64_t Grow() {
        if (size_ == kCapacity) {
            return 0;
        }
        slots_.push_back(Slot{kFree, Object{}, kNone});
        return size_++ | kKindBits;
    }

    int live() const {
        int count = 0;
        for (const Slot& slot : slots_) {
            count += (slot.handle & kFree) == 0 ? 1 : 0;
        }
        return count;
    }

    // Calls `f(object)` for every live object.
    template <typename F>
    void ForEach(F f) {
        for (Slot& slot : slots_) {
            if ((slot.handle & kFree) == 0) {
                f(slot.object);
            }
        }
    }

  private:
    static constexpr std::uint32_t kIndexMask = kCapacity - 1;
    static constexpr std::uint32_t kKindMask = ~0u << kKindShift;
    static constexpr std::uint32_t kKindBits = kKind << kKindShift;
    static constexpr std::size_t kNone = ~std::size_t{0};
    // Set above the next handle that a free slot keeps, so that no handle matches it.
    static constexpr std::uint64_t kFree = std::uint64_t{1} << 32;

    // The handle in a slot is wider than a pixel, like the links, so that the compiler knows
    // storing a pixel does not change them and need not read them again.
    struct Slot {
        std::uint64_t handle;
        Object object;
        std::size_t nextFree;
    };

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
    std::size_t free_ = kNone;
    // The handle the next Add hands out, 0 for none: the slot freed last, kept out of the free
    // list so that deleting and creating one object after another go through one word.
    std::uint64_t spare_ = 0;
};

}  // namespace terrix::platform
