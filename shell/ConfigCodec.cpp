/*
 * Turns a program's records into lines of text and back with one set of Walk templates, which name
 * the fields in file order. Instantiated with Writer they append each value, with Reader they
 * parse into the same references, so a field added to a walk changes both directions at once. A
 * count, kind or last index has to be walked before the items it governs, because the loops use
 * the value just read. Reader throws at the first bad value; DecodeConfig catches that and works
 * on a copy until the whole walk has succeeded.
 */
#include "shell/ConfigCodec.h"

#include <array>
#include <cassert>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace terrix::shell {
namespace {

constexpr std::int64_t kInt16Min = std::numeric_limits<std::int16_t>::min();
constexpr std::int64_t kInt16Max = std::numeric_limits<std::int16_t>::max();
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
// The longest lastIndex whose expanded period still fits 400 entries, by kind.
constexpr std::array<std::int64_t, 3> kLongestProfile = {99, 199, 399};

// Thrown by Reader::Fail and caught in DecodeConfig, so the walk needs no error checks between
// fields.
struct ReadFailure {
    ConfigProblem problem;
};

std::string Shown(std::string_view token) {
    constexpr std::size_t kShown = 20;
    if (token.size() <= kShown) {
        return std::string("'").append(token).append("'");
    }
    return std::string("'").append(token.substr(0, kShown)).append("...'");
}

std::string RangeText(std::int64_t lo, std::int64_t hi) {
    return std::to_string(lo) + " to " + std::to_string(hi);
}

// Writes the values in file order.
class Writer {
  public:
    static constexpr bool kReading = false;

    // Right-aligns the number in width columns with spaces: -126 in 8 columns gets four in front.
    // Width 0 asks for no padding.
    template <class T>
    void Number(T& value, int width, std::int64_t lo, std::int64_t hi, const char* /*field*/) {
        std::int64_t v = 0;
        if constexpr (std::is_same_v<T, COLORREF>) {
            // A colour of 0xFFFFFFFF becomes -1, which fits the signed 32-bit range that
            // WalkColours passes; Reader's cast turns it back.
            v = static_cast<std::int32_t>(value);  // colours are written as signed values
        } else {
            v = static_cast<std::int64_t>(value);
        }
        assert(v >= lo && v <= hi && "a record outside its field's range");
        (void)lo;
        (void)hi;
        const std::string digits = std::to_string(v);
        std::size_t pad = 0;
        if (digits.size() < static_cast<std::size_t>(width)) {
            pad = static_cast<std::size_t>(width) - digits.size();
        }
        // A number that fills its field would run into the one before it ("-126-100", or
        // "-32768-32768" in a ramp) and no longer read back, so it keeps one space apart.
        if (pad == 0 && !out_.empty() && out_.back() != '\n') {
            pad = 1;
        }
        out_.append(pad, ' ');
        out_ += digits;
    }
    template <std::size_t N>
    void Text(FixedText<N>& text) {
        out_ += text.view();
    }
    void Seed(SeedText& seed) { out_ += seed.view(); }
    void EndLine() { out_ += "\r\n"; }
    void Context(std::string /*context*/) {}

    std::string Take() { return std::move(out_); }

  private:
    std::string out_;
};

// Reads the values in file order; throws ReadFailure at the first one that cannot be stored.
class Reader {
  public:
    static constexpr bool kReading = true;

    explicit Reader(std::string_view in) : in_(in) {}

    // Skips blanks, control bytes and line ends first, so a number may stand lines further down
    // than expected. At the end of the input it stores zero without a range check.
    template <class T>
    void Number(T& value, int /*width*/, std::int64_t lo, std::int64_t hi, const char* field) {
        while (pos_ < in_.size() && Byte(pos_) <= 0x20) {
            Advance();
        }
        if (pos_ == in_.size()) {
            value = T{};
            return;
        }
        const int line = line_;
        const std::size_t start = pos_;
        // The token ends before a byte of 0x20 or less, line ends included, so pos_ can move here
        // without Advance counting lines.
        while (pos_ < in_.size() && Byte(pos_) > 0x20) {
            ++pos_;
        }
        const std::string_view token = in_.substr(start, pos_ - start);
        std::int64_t v = 0;
        if (!ParseInteger(token, v)) {
            Fail(line, Field(field) + " " + Shown(token) + " is not a whole number");
        }
        // Checked in 64 bits before the cast below, which would otherwise change a value such as
        // 40000 when it goes into a 16-bit field.
        if (v < lo || v > hi) {
            // A run of digits too long for 64 bits is shown as it was written.
            const std::string shown = token.size() > 12 ? Shown(token) : std::to_string(v);
            Fail(line, Field(field) + " " + shown + " is outside " + RangeText(lo, hi));
        }
        if constexpr (std::is_same_v<T, bool>) {
            value = v != 0;
        } else {
            value = static_cast<T>(v);
        }
    }
    // Takes at most N bytes of the line, leading spaces included; the EndLine that follows drops
    // the rest of a longer one.
    template <std::size_t N>
    void Text(FixedText<N>& text) {
        text.Set(TakeText(N));
    }
    void Seed(SeedText& seed) { seed = SeedText::FromBytes(TakeText(SeedText::kMaxLength)); }
    // Whatever still stands on the line is dropped, so "5 minutes" reads as 5.
    void EndLine() {
        while (pos_ < in_.size() && in_[pos_] != '\r' && in_[pos_] != '\n') {
            ++pos_;
        }
        if (pos_ < in_.size()) {
            Advance();
        }
    }
    void Context(std::string context) { context_ = std::move(context); }
    int line() const { return line_; }

  private:
    unsigned Byte(std::size_t i) const { return static_cast<unsigned char>(in_[i]); }

    // Steps over one byte; CR LF, a lone CR and a lone LF each end one line.
    void Advance() {
        const char c = in_[pos_++];
        if (c == '\n') {
            ++line_;
        } else if (c == '\r') {
            if (pos_ < in_.size() && in_[pos_] == '\n') {
                ++pos_;
            }
            ++line_;
        }
    }

    std::string_view TakeText(std::size_t limit) {
        const std::size_t start = pos_;
        while (pos_ < in_.size() && pos_ - start < limit && in_[pos_] != '\r' &&
               in_[pos_] != '\n') {
            ++pos_;
        }
        return in_.substr(start, pos_ - start);
    }

    // An optional sign and one or more decimal digits.
    static bool ParseInteger(std::string_view token, std::int64_t& value) {
        std::size_t i = 0;
        bool negative = false;
        // token[0] exists: Number passes at least one byte above 0x20.
        if (token[0] == '+' || token[0] == '-') {
            negative = token[0] == '-';
            i = 1;
        }
        if (i == token.size()) {
            return false;
        }
        std::int64_t v = 0;
        // Twelve digits, at most 999999999999, lie below 2^40 = 1099511627776, so v is still exact
        // for the tokens of up to 12 characters that Number prints from it.
        constexpr std::int64_t kCap = std::int64_t{1} << 40;  // far outside every range
        for (; i < token.size(); ++i) {
            if (token[i] < '0' || token[i] > '9') {
                return false;
            }
            // Once v reaches the cap, later digits are checked but not added: v stays below
            // 1.1e13, which cannot overflow, and remains outside the ranges.
            if (v < kCap) {
                v = v * 10 + (token[i] - '0');
            }
        }
        value = negative ? -v : v;
        return true;
    }

    // Builds "entry 3's strata number", "the X profile's height" or, with an empty context, "the
    // delay". The test looks at context_ alone, so the field "entry count" still gets its "the".
    std::string Field(const char* field) const {
        const bool entry = context_.rfind("entry", 0) == 0;
        return (entry ? "" : "the ") + context_ + field;
    }

    [[noreturn]] static void Fail(int line, std::string what) {
        throw ReadFailure{ConfigProblem{line, std::move(what)}};
    }

    // Not a copy: the bytes must outlive the reader.
    std::string_view in_;
    std::size_t pos_ = 0;
    int line_ = 1;
    std::string context_;
};

template <class Io>
void WalkSettings(Io& io, Settings& s) {
    io.Number(s.delay, 0, kInt16Min, kInt16Max, "delay");
    io.EndLine();
    io.Number(s.shadowing, 0, 0, 1, "shadowing");
    io.EndLine();
    io.Number(s.invertColours, 0, 0, 1, "invertColours");
    io.EndLine();
    io.Number(s.invertContours, 0, 0, 1, "invertContours");
    io.EndLine();
}

// The range check keeps the loops that run up to count inside the entries array. A missing count
// reads as 0, so no entries follow.
template <class Io>
void WalkCount(Io& io, std::int16_t& count) {
    io.Context({});
    io.Number(count, 0, 0, kMaxPatternEntries, "entry count");
    io.EndLine();
}

template <class Io>
void EntryContext(Io& io, int i) {
    if constexpr (Io::kReading) {
        io.Context("entry " + std::to_string(i + 1) + "'s ");
    }
}

template <class Io>
void WalkProfile(Io& io, ProfileRec& p, const char* which) {
    if constexpr (Io::kReading) {
        io.Context(std::string(which) + " profile's ");
    }
    io.Number(p.kind, 0, 0, 2, "kind");
    io.EndLine();
    // The bound depends on the kind just read: 99, 199 and 399 stand for 100, 200 and 400 heights,
    // a quarter, a half and the whole of 400. The test on kind keeps the table lookup in range for
    // a record being written, too.
    const std::int64_t longest = p.kind <= 2 ? kLongestProfile[p.kind] : kProfileCapacity - 1;
    io.Number(p.lastIndex, 0, 0, longest, "lastIndex");
    io.EndLine();
    // lastIndex is inclusive, so 0 still means one height. Heights beyond it are neither written
    // nor changed by reading.
    for (int i = 0; i <= p.lastIndex && i < kProfileCapacity; ++i) {
        io.Number(p.heights[static_cast<std::size_t>(i)], 0, kInt16Min, kInt16Max, "height");
        io.EndLine();
    }
}

// Both bounds share a line, then one colour follows per stratum, ends included: -1 to 1 in width 4
// gives "  -1   1" and three colour lines. If last is below first, no colour line follows. Reading
// leaves colours outside the bounds as they were.
template <class Io>
void WalkColours(Io& io, ColourRec& c, int width) {
    io.Context({});
    io.Number(c.first, width, kLowestStratum, kHighestStratum, "first");
    io.Number(c.last, width, kLowestStratum, kHighestStratum, "last");
    io.EndLine();
    for (int h = c.first; h <= c.last; ++h) {
        io.Number(c.colour(h), 0, kInt32Min, kInt32Max, "colour");
        io.EndLine();
    }
}

template <class Io>
void Walk(Io& io, Terrix1Config& c) {
    WalkSettings(io, c.settings);
    PatternList1& list = c.patterns;
    WalkCount(io, list.count);
    for (int i = 0; i < list.count; ++i) {
        io.Text(list.entries[static_cast<std::size_t>(i)].text);
        io.EndLine();
    }
    io.Number(list.xProfile, 0, kInt16Min, kInt16Max, "X profile number");
    io.EndLine();
    io.Number(list.yProfile, 0, kInt16Min, kInt16Max, "Y profile number");
    io.EndLine();
    io.Number(list.strata, 0, kInt16Min, kInt16Max, "strata number");
    io.EndLine();
    io.Text(list.comment);
    io.EndLine();
    WalkProfile(io, c.xProfile, "X");
    WalkProfile(io, c.yProfile, "Y");
    WalkColours(io, c.colours, 8);
}

template <class Io>
void WalkRampValues(Io& io, RampRec& r, int width) {
    std::int16_t* values[] = {&r.fromRed, &r.fromGreen, &r.fromBlue,
                              &r.toRed,   &r.toGreen,   &r.toBlue};
    static constexpr const char* kNames[] = {"from-red", "from-green", "from-blue",
                                             "to-red",   "to-green",   "to-blue"};
    for (std::size_t k = 0; k < 6; ++k) {
        io.Number(*values[k], width, kInt16Min, kInt16Max, kNames[k]);
        // Entries hold three numbers a line; the current ramp one a line.
        if (width == 0 || k % 3 == 2) {
            io.EndLine();
        }
    }
}

template <class Io>
void Walk(Io& io, Terrix2Config& c) {
    WalkSettings(io, c.settings);
    PatternList2& list = c.patterns;
    WalkCount(io, list.count);
    for (int i = 0; i < list.count; ++i) {
        EntryContext(io, i);
        RampRec& entry = list.entries[static_cast<std::size_t>(i)];
        WalkRampValues(io, entry, 6);
        io.Text(entry.name);
        io.EndLine();
    }
    // The trailing space matters: Field joins the texts directly, giving "the current from-red".
    io.Context("current ");
    WalkRampValues(io, list.current, 0);
    io.Text(list.current.name);
    io.EndLine();
    WalkProfile(io, c.xProfile, "X");
    WalkProfile(io, c.yProfile, "Y");
    WalkColours(io, c.colours, 8);
}

// Terrix3 passes a null waveKind and its file has no such line; Terrix4's has one between the
// entries and the current seed.
template <class Io>
void WalkSeeded(Io& io, PatternList3& list, SeedText& seed, ColourRec& colours,
                WaveKind* waveKind) {
    WalkCount(io, list.count);
    for (int i = 0; i < list.count; ++i) {
        EntryContext(io, i);
        PatternRec& entry = list.entries[static_cast<std::size_t>(i)];
        io.Seed(entry.seed);
        io.EndLine();
        io.Number(entry.strata, 4, kInt16Min, kInt16Max, "strata number");
        io.EndLine();
        io.Text(entry.comment);
        io.EndLine();
    }
    io.Context({});
    if (waveKind != nullptr) {
        // Number works on integers, so the enum goes through a byte and back; the 0 to 2 check
        // comes before a number read becomes a WaveKind.
        auto kind = static_cast<std::uint8_t>(*waveKind);
        io.Number(kind, 0, 0, 2, "WaveKind");
        io.EndLine();
        *waveKind = static_cast<WaveKind>(kind);
    }
    io.Seed(seed);
    io.EndLine();
    io.Number(list.strata, 0, kInt16Min, kInt16Max, "current strata number");
    io.EndLine();
    io.Text(list.comment);
    io.EndLine();
    WalkColours(io, colours, 4);
}

template <class Io>
void Walk(Io& io, Terrix3Config& c) {
    WalkSettings(io, c.settings);
    WalkSeeded(io, c.patterns, c.seed, c.colours, nullptr);
}

template <class Io>
void Walk(Io& io, Terrix4Config& c) {
    WalkSettings(io, c.settings);
    WalkSeeded(io, c.patterns, c.seed, c.colours, &c.patterns.waveKind);
}

}  // namespace

std::string EncodeConfig(const ProgramConfig& config) {
    ProgramConfig copy = config;  // the walk takes its records by reference
    Writer writer;
    std::visit([&writer](auto& c) { Walk(writer, c); }, copy);
    return writer.Take();
}

std::optional<ConfigProblem> DecodeConfig(std::string_view bytes, ProgramConfig& config) {
    // The alternative that config holds decides the form to read, and fields that the file does
    // not cover keep the values they have there.
    ProgramConfig work = config;
    // Terrix1 and Terrix2 clear all 30 entries first; the others keep what lies beyond the
    // count.
    if (auto* c1 = std::get_if<Terrix1Config>(&work)) {
        c1->patterns.entries = {};
    }
    if (auto* c2 = std::get_if<Terrix2Config>(&work)) {
        c2->patterns.entries = {};
    }
    Reader reader(bytes);
    try {
        std::visit([&reader](auto& c) { Walk(reader, c); }, work);
    } catch (const ReadFailure& failure) {
        return failure.problem;
    }
    config = work;
    return std::nullopt;
}

}  // namespace terrix::shell
