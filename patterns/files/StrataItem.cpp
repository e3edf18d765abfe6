#include "patterns/files/StrataItem.h"

#include <array>

#include "patterns/files/ObjectStream.h"

namespace terrix::editors {

void StrataItem::Load(ObjectStream& stream) {
    id = stream.ReadInt16();
    std::array<unsigned char, 4 * kStratumCount> bytes{};
    stream.Read(bytes.data(), bytes.size());
    for (std::size_t i = 0; i < record.colours.size(); ++i) {
        const unsigned char* c = &bytes[4 * i];
        record.colours[i] = COLORREF{c[0]} | (COLORREF{c[1]} << 8) | (COLORREF{c[2]} << 16) |
                            (COLORREF{c[3]} << 24);
    }
    record.first = stream.ReadInt16();
    record.last = stream.ReadInt16();
}

void StrataItem::Store(ObjectStream& stream) const {
    stream.WriteInt16(id);
    std::array<unsigned char, 4 * kStratumCount> bytes{};
    for (std::size_t i = 0; i < record.colours.size(); ++i) {
        for (std::size_t b = 0; b < 4; ++b) {
            bytes[4 * i + b] = static_cast<unsigned char>((record.colours[i] >> (8 * b)) & 0xFF);
        }
    }
    stream.Write(bytes.data(), bytes.size());
    stream.WriteInt16(record.first);
    stream.WriteInt16(record.last);
}

bool StrataItem::InDataModel() const {
    // first > last is a scheme that colours nothing: odd, but in the data model. Both bounds
    // are still heights, since the configuration file that a chosen scheme goes into holds
    // nothing else.
    auto isHeight = [](int h) { return h >= kLowestStratum && h <= kHighestStratum; };
    if (!isHeight(record.first) || !isHeight(record.last)) {
        return false;
    }
    for (int h = record.first; h <= record.last; ++h) {
        if ((record.colour(h) >> 24) != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace terrix::editors
