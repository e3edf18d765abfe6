/*
 * Moves a profile between its stream form and a ProfileRec. Load and Store take the same fields in
 * the same order, so a change to one needs the same change in the other.
 */
#include "patterns/files/ProfileItem.h"

#include <array>

#include "engine/core/PatternHelpers.h"
#include "patterns/files/ObjectStream.h"

namespace terrix::editors {

void ProfileItem::Load(ObjectStream& stream) {
    id = stream.ReadInt16();
    std::array<unsigned char, 2 * kProfileCapacity> bytes{};
    stream.Read(bytes.data(), bytes.size());
    for (std::size_t i = 0; i < record.heights.size(); ++i) {
        // Heights are stored low byte first whatever the machine: 0x38 0xFF joins to 0xFF38, which
        // the cast turns into -200.
        record.heights[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    record.lastIndex = stream.ReadInt16();
    record.kind = stream.ReadUInt8();
}

void ProfileItem::Store(ObjectStream& stream) const {
    stream.WriteInt16(id);
    std::array<unsigned char, 2 * kProfileCapacity> bytes{};
    for (std::size_t i = 0; i < record.heights.size(); ++i) {
        const auto bits = static_cast<std::uint16_t>(record.heights[i]);
        bytes[2 * i] = static_cast<unsigned char>(bits & 0xFF);
        bytes[2 * i + 1] = static_cast<unsigned char>(bits >> 8);
    }
    stream.Write(bytes.data(), bytes.size());
    stream.WriteInt16(record.lastIndex);
    stream.WriteUInt8(record.kind);
}

bool ProfileItem::InDataModel() const {
    return IsValidProfile(record);
}

}  // namespace terrix::editors
