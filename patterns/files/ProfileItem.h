#pragma once
// A numbered height profile of profcoll.dat: id, then the fields of a ProfileRec.

#include "engine/core/PatternRecords.h"
#include "patterns/files/PatternItem.h"

namespace terrix::editors {

class ProfileItem final : public PatternItem {
  public:
    static constexpr std::uint16_t kTypeNumber = 100;
    static constexpr bool kHoldsObjects = false;

    ProfileItem() = default;
    ProfileItem(std::int16_t itemId, const ProfileRec& profile) : record(profile) { id = itemId; }

    std::uint16_t TypeNumber() const override { return kTypeNumber; }
    // id, the 400 heights, lastIndex, kind; nothing is checked here.
    void Load(ObjectStream& stream) override;
    void Store(ObjectStream& stream) const override;
    // kind 0..2 and lastIndex within 0..MaxLastIndex(kind); every height is usable.
    bool InDataModel() const override;

    ProfileRec record;
};

}  // namespace terrix::editors
