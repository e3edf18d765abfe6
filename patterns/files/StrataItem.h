#pragma once
// A numbered colour scheme of stracoll.dat: id, then the fields of a ColourRec.

#include "engine/core/PatternRecords.h"
#include "patterns/files/PatternItem.h"

namespace terrix::editors {

class StrataItem final : public PatternItem {
  public:
    static constexpr std::uint16_t kTypeNumber = 102;
    static constexpr bool kHoldsObjects = false;

    StrataItem() = default;
    StrataItem(std::int16_t itemId, const ColourRec& colours) : record(colours) { id = itemId; }

    std::uint16_t TypeNumber() const override { return kTypeNumber; }
    // id, the 253 colours, first, last; nothing is checked here. Colours keep all four bytes,
    // so that writing an item gives back the bytes it was read from.
    void Load(ObjectStream& stream) override;
    void Store(ObjectStream& stream) const override;
    // first and last each from -126 to 126 (a first above last colours nothing), and every
    // colour first..last with a zero top byte; the entries outside that range mean nothing
    // and may hold anything.
    bool InDataModel() const override;

    ColourRec record;
};

}  // namespace terrix::editors
