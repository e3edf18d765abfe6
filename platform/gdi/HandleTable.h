#pragma once

// The objects of one kind, in slots named by handles. A handle carries the kind, the slot's
// index and the slot's generation, which moves on each time the slot is freed: a handle of
// another kind, of a deleted object or one never handed out names nothing. Adding reuses
// freed slots first, so a program that deletes what it creates allocates nothing.

#include <cassert>
#include <cstdint>
#include <vector>

namespace terrix::platform {

template <typename Object>
class HandleTable {
  public:
    static constexpr std::uint32_t kIndexBits = 18;
    static constexpr std::uint32_t kGenerationBits = 12;
    static constexpr std::uint32_t kCapacity = 1u << kIndexBits;
    static constexpr std::uint32_t kKindShift = kIndexBits + kGenerationBits;

    // `kind` (1 to 3) goes into the top bits of every handle, so no handle is 0.
    HandleTable(std::uint32_t kind, std::size_t reserve) : kind_(kind << kKindShift) {
        assert(kind >= 1 && kind <= 3);
        slots_.reserve(reserve);
    }

    static constexpr std::uint32_t KindOf(std::uint32_t handle) { return handle >> kKindShift; }

    // The new object's handle, or 0 when the table is full.
    std::uint32_t Add(const Object& object) {
        std::uint32_t index = free_;
        if (index != kNone) {
            free_ = slots_[index].nextFree;
        } else if (size_ < kCapacity) {
            index = static_cast<std::uint32_t>(size_);
            slots_.emplace_back();
            size_ = slots_.size();
        } else {
            return 0;
        }
        Slot& slot = slots_[index];
        slot.handle = kind_ | (slot.generation << kIndexBits) | index;
        slot.object = object;
        ++live_;
        return slot.handle;
    }

    Object* Find(std::uint32_t handle) {
        const std::uint32_t index = handle & kIndexMask;
        if (handle == 0 || index >= size_ || slots_[index].handle != handle) {
            return nullptr;
        }
        return &slots_[index].object;
    }
    const Object* Find(std::uint32_t handle) const {
        return const_cast<HandleTable*>(this)->Find(handle);
    }

    // Frees the slot of a handle that Find found.
    void Remove(std::uint32_t handle) {
        const std::uint32_t index = handle & kIndexMask;
        assert(index < size_ && slots_[index].handle == handle);
        Slot& slot = slots_[index];
        slot.handle = 0;
        slot.generation = (slot.generation + 1) & kGenerationMask;
        slot.nextFree = free_;
        free_ = index;
        --live_;
    }

    int live() const { return static_cast<int>(live_); }

    // Calls `f(object)` for every live object.
    template <typename F>
    void ForEach(F f) {
        for (Slot& slot : slots_) {
            if (slot.handle != 0) {
                f(slot.object);
            }
        }
    }

  private:
    static constexpr std::uint32_t kIndexMask = kCapacity - 1;
    static constexpr std::uint32_t kGenerationMask = (1u << kGenerationBits) - 1;
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;

    struct Slot {
        std::uint32_t handle = 0;  // 0 while free, which no lookup matches
        std::uint32_t generation = 0;
        std::uint32_t nextFree = kNone;
        Object object{};
    };

    std::vector<Slot> slots_;
    // Not 32 bits wide, like the pixels: the compiler may then keep it in a register while
    // pixels are stored.
    std::size_t size_ = 0;
    std::uint32_t free_ = kNone;
    std::uint32_t kind_;
    std::ptrdiff_t live_ = 0;
};

}  // namespace terrix::platform
