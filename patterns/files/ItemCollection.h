#pragma once
// The numbered items of a pattern file, in file order. A slot may be empty.

#include <cstdint>
#include <memory>
#include <vector>

#include "patterns/files/PatternItem.h"
#include "patterns/files/ProfileItem.h"
#include "patterns/files/StrataItem.h"

namespace terrix::editors {

class ItemCollection final : public Streamable {
  public:
    static constexpr std::uint16_t kTypeNumber = 50;
    static constexpr bool kHoldsObjects = true;
    // No collection ever has more slots than this.
    static constexpr int kMaxCapacity = 16380;

    // An empty collection of room for `limit` items that grows by `delta` when full.
    explicit ItemCollection(int limit = 0, int delta = 0);
    ItemCollection(ItemCollection&&) = default;
    ItemCollection& operator=(ItemCollection&&) = default;

    std::uint16_t TypeNumber() const override { return kTypeNumber; }
    // count, limit and delta, then `count` objects. See the .cpp for what is kept of a file
    // that breaks the rules.
    void Load(ObjectStream& stream) override;
    // count, capacity and delta, then every slot (an empty one as type number 0).
    void Store(ObjectStream& stream) const override;

    // Appends an item or, for nullptr, an empty slot; false when the collection is full and
    // cannot grow (delta 0, or 16380 slots).
    bool Add(std::unique_ptr<PatternItem> item);
    // Disposes of every item.
    void Dispose();

    int count() const { return static_cast<int>(slots_.size()); }
    int capacity() const { return capacity_; }
    int delta() const { return delta_; }
    // The item in slot i, 0 <= i < count(); nullptr for an empty slot.
    const PatternItem* slot(int i) const;

    // The first item in file order whose id is `id`; empty slots never match.
    const PatternItem* FindById(int id) const;
    // FindById, when that item is of the kind asked for.
    const ProfileItem* FindProfile(int id) const;
    const StrataItem* FindStrata(int id) const;

  private:
    std::vector<std::unique_ptr<PatternItem>> slots_;
    int capacity_ = 0;
    int delta_ = 0;
};

}  // namespace terrix::editors
