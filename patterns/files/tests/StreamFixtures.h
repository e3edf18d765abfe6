/*
 * Lays out the bytes by hand, without the writer under test, so that reading and writing are both
 * checked against an independent layout. Le16 is the building block: the header and item functions
 * string its output together, and a test joins their results into a file. StreamFileTest puts that
 * file on disk, and ReportLog collects what the stream reports about it.
 */
#pragma once
// Small pattern files made byte by byte, and a directory of their own for each test.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "patterns/files/ObjectStream.h"
#include "platform/testing/ScratchFolder.h"

namespace terrix::editors::testing {

inline std::string Le16(int value) {
    const auto bits = static_cast<std::uint16_t>(value);
    // The low byte comes first and negative values wrap to 16 bits: -1 gives FF FF, 16380 gives FC
    // 3F. The braces make a string of exactly two characters, zero bytes included.
    return {static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)};
}

inline std::string CollectionHeader(int count, int limit, int delta) {
    return Le16(50) + Le16(count) + Le16(limit) + Le16(delta);
}

// A ProfileItem whose height i is heightOf(i).
inline std::string ProfileBytes(int id, int lastIndex, int kind,
                                const std::function<int(int)>& heightOf) {
    std::string bytes = Le16(100) + Le16(id);
    for (int i = 0; i < 400; ++i) {
        bytes += Le16(heightOf(i));
    }
    return bytes + Le16(lastIndex) + static_cast<char>(kind);
}

inline std::string ProfileBytes(int id, int lastIndex = 9, int kind = 2) {
    return ProfileBytes(id, lastIndex, kind, [id](int i) { return id * 1000 - i; });
}

// A StrataItem whose colour of height h is colourOf(h), all four bytes of it.
inline std::string StrataBytes(int id, int first, int last,
                               const std::function<std::uint32_t(int)>& colourOf) {
    std::string bytes = Le16(102) + Le16(id);
    for (int h = -126; h <= 126; ++h) {
        const std::uint32_t c = colourOf(h);
        for (int b = 0; b < 4; ++b) {
            bytes += static_cast<char>((c >> (8 * b)) & 0xFF);
        }
    }
    return bytes + Le16(first) + Le16(last);
}

// The id fills bits 16 to 23. For ids from 0 to 255 the top byte stays 0, as the reader demands
// within first..last.
inline std::string StrataBytes(int id, int first = -5, int last = 5) {
    return StrataBytes(id, first, last,
                       [id](int h) { return static_cast<std::uint32_t>(id << 16 | (h + 126)); });
}

// Every error a stream reports, in order.
struct ReportLog {
    std::vector<std::pair<int, int>> errors;
    // The reporter points to this log, which must outlive it and stay in place.
    StreamErrorReporter reporter() {
        return [this](int code, int info) { errors.emplace_back(code, info); };
    }
};

class StreamFileTest : public ::testing::Test {
  protected:
    void Put(const std::string& name, const std::string& bytes) const { scratch_.Put(name, bytes); }
    std::string Contents(const std::string& name) const { return scratch_.Contents(name); }
    std::string dir() const { return scratch_.dir(); }

    platform::testing::ScratchFolder scratch_{"stream"};
    // Taken from scratch_, so it must stay declared after it.
    const std::filesystem::path& dir_ = scratch_.path();
};

}  // namespace terrix::editors::testing
