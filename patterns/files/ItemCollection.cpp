#include "patterns/files/ItemCollection.h"

#include <algorithm>
#include <cassert>
#include <typeindex>

#include "patterns/files/ObjectStream.h"

namespace terrix::editors {
namespace {

// The limit of a file, raised to the count and lowered to the most a collection holds.
int CapacityFor(int limit, int count) {
    return std::min(std::max(limit, count), ItemCollection::kMaxCapacity);
}

}  // namespace

ItemCollection::ItemCollection(int limit, int delta) : capacity_(limit), delta_(delta) {
    assert(limit >= 0 && limit <= kMaxCapacity);
}

// A file is not trusted. Whatever it holds, the collection keeps only items the engine can
// use, and the first thing that breaks the rules is the stream's one error:
// - a count below 0 or above 16380 (-8, the count): no slot is read;
// - in a slot, an object that is not an item, or an item of another kind than the first
//   item of the collection (-7, its type number), or an item with values outside the
//   pattern data (-9, its id): that slot and, as after every stream error, all later slots
//   are empty.
// Items are never clamped: a repaired item would not be the one its author meant. An item
// that a cut file ends in keeps the fields read before the cut and zeros after it, when
// those still make a usable item; otherwise its slot is empty too.
void ItemCollection::Load(ObjectStream& stream) {
    const int count = stream.ReadInt16();
    const int limit = stream.ReadInt16();
    delta_ = stream.ReadInt16();
    slots_.clear();
    if (count < 0 || count > kMaxCapacity) {
        stream.Error(kStreamBadCount, count);
        capacity_ = CapacityFor(limit, 0);
        return;
    }
    capacity_ = CapacityFor(limit, count);
    slots_.reserve(static_cast<std::size_t>(count));
    const std::type_info* kind = nullptr;  // of the first item
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<Streamable> object = stream.ReadObject();
        std::unique_ptr<PatternItem> item;
        if (object != nullptr) {
            auto* asItem = dynamic_cast<PatternItem*>(object.get());
            if (asItem == nullptr || (kind != nullptr && typeid(*asItem) != *kind)) {
                stream.Error(kStreamWrongKind, object->TypeNumber());
            } else if (!asItem->InDataModel()) {
                stream.Error(kStreamOutOfModel, asItem->id);
            } else {
                kind = &typeid(*asItem);
                object.release();
                item.reset(asItem);
            }
        }
        slots_.push_back(std::move(item));
    }
}

void ItemCollection::Store(ObjectStream& stream) const {
    stream.WriteInt16(static_cast<std::int16_t>(count()));
    stream.WriteInt16(static_cast<std::int16_t>(capacity_));
    stream.WriteInt16(static_cast<std::int16_t>(delta_));
    for (const std::unique_ptr<PatternItem>& item : slots_) {
        stream.WriteObject(item.get());
    }
}

bool ItemCollection::Add(std::unique_ptr<PatternItem> item) {
    if (count() >= capacity_) {
        if (delta_ <= 0 || capacity_ >= kMaxCapacity) {
            return false;
        }
        capacity_ = std::min(capacity_ + delta_, kMaxCapacity);
    }
    slots_.push_back(std::move(item));
    return true;
}

void ItemCollection::Dispose() {
    slots_.clear();
}

const PatternItem* ItemCollection::slot(int i) const {
    assert(i >= 0 && i < count());
    return slots_[static_cast<std::size_t>(i)].get();
}

const PatternItem* ItemCollection::FindById(int id) const {
    for (const std::unique_ptr<PatternItem>& item : slots_) {
        if (item != nullptr && item->id == id) {
            return item.get();
        }
    }
    return nullptr;
}

const ProfileItem* ItemCollection::FindProfile(int id) const {
    return dynamic_cast<const ProfileItem*>(FindById(id));
}

const StrataItem* ItemCollection::FindStrata(int id) const {
    return dynamic_cast<const StrataItem*>(FindById(id));
}

}  // namespace terrix::editors
