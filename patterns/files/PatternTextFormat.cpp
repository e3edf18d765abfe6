/*
 * Turns the readable sources into profile and strata records. Tokenize cuts the whole text into
 * words that carry their line number; a Reader then walks them once, while ParseProfiles or
 * ParseStrata takes each block's header and hands the body to ParseHeights or ParseScheme. A
 * failure travels back as false or an empty optional, with its message in the caller's `problem`,
 * and ends the parse. `out` may then already hold the blocks before the bad one.
 */
#include "patterns/files/PatternTextFormat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <set>

#include "engine/core/PatternHelpers.h"

namespace terrix::editors {
namespace {

// `text` comes without its quotes, so `quoted` is what keeps a name such as "profile" from passing
// for a keyword.
struct Token {
    std::string text;
    int line = 0;
    bool quoted = false;
};

// Words separated by blanks, a quoted name as one word; '#' starts a comment.
bool Tokenize(std::string_view text, std::vector<Token>& tokens, std::string& problem) {
    int line = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            // Stops at the line end without taking it, so that the main loop still counts the
            // line.
            while (i < text.size() && text[i] != '\n') {
                ++i;
            }
        } else if (c == '"') {
            // Looking for a line end as well keeps a name on one line, and a forgotten quote is
            // reported where it stands instead of swallowing the blocks after it.
            const std::size_t end = text.find_first_of("\"\n", i + 1);
            if (end == std::string_view::npos || text[end] != '"') {
                problem = "line " + std::to_string(line) + ": a name has no closing '\"'";
                return false;
            }
            tokens.push_back({std::string(text.substr(i + 1, end - i - 1)), line, true});
            i = end + 1;
        } else {
            // A '#' or a quote also ends a word, so 12#top is the word 12 and a comment. The last
            // word of the text finds no end mark, and min turns that into the text's length.
            const std::size_t end = std::min(text.find_first_of(" \t\r\n#\"", i), text.size());
            tokens.push_back({std::string(text.substr(i, end - i)), line, false});
            i = end;
        }
    }
    return true;
}

// The number must fill the whole text: 12x leaves a rest and is refused, as are an empty text, a
// leading '+' and a value too large for int.
std::optional<int> WholeNumber(std::string_view text, int lowest, int highest) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || rest != end || value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}

// Reads tokens in order and remembers the first problem.
class Reader {
  public:
    Reader(const std::vector<Token>& tokens, std::string& problem)
        : tokens_(tokens), problem_(problem) {}

    // Peek and Take do no check of their own, so AtEnd must be false before either is called. The
    // references they give stay good while the token vector is unchanged.
    bool AtEnd() const { return next_ >= tokens_.size(); }
    const Token& Peek() const { return tokens_[next_]; }
    bool PeekIs(std::string_view word) const {
        return !AtEnd() && !Peek().quoted && Peek().text == word;
    }
    const Token& Take() { return tokens_[next_++]; }
    // At the end of the text this is the last token's line, or 1 when there are no tokens, so that
    // a message about something missing still has a line.
    int line() const { return AtEnd() ? (tokens_.empty() ? 1 : tokens_.back().line) : Peek().line; }

    // Returns false in each case, so that a caller can report and leave in one statement.
    bool Fail(int line, const std::string& what) {
        problem_ = "line " + std::to_string(line) + ": " + what;
        return false;
    }
    bool Expect(std::string_view word, const std::string& context) {
        if (PeekIs(word)) {
            Take();
            return true;
        }
        return Fail(line(), context + " needs '" + std::string(word) + "' here" + Found());
    }
    // A whole number in lowest..highest, described as `what` when it is missing or wrong.
    std::optional<int> Number(int lowest, int highest, const std::string& what) {
        if (AtEnd() || Peek().quoted) {
            Fail(line(), "expected " + what + Found());
            return std::nullopt;
        }
        const Token& token = Take();
        const std::optional<int> value = WholeNumber(token.text, lowest, highest);
        if (!value) {
            Fail(token.line, "'" + token.text + "' is not " + what);
        }
        return value;
    }
    // An optional quoted name after a block's header: for the reader of the source only.
    void SkipName() {
        if (!AtEnd() && Peek().quoted) {
            Take();
        }
    }

  private:
    std::string Found() const {
        return AtEnd() ? ", not the end of the file" : ", not '" + Peek().text + "'";
    }

    const std::vector<Token>& tokens_;
    std::string& problem_;
    std::size_t next_ = 0;
};

// Each parse has its own `seen`, so a profile and a colour scheme may share an id but two profiles
// may not.
bool NewId(Reader& reader, std::set<int>& seen, int id, int line, const char* kind) {
    if (!seen.insert(id).second) {
        return reader.Fail(line, std::string(kind) + " " + std::to_string(id) + " is there twice");
    }
    return true;
}

const std::string kIdText = "an id (a whole number from -32768 to 32767)";

// Fills the heights up to the next block and sets lastIndex. record.kind must be set before the
// call, because it decides how many heights fit.
bool ParseHeights(Reader& reader, int id, ProfileRec& record) {
    const int capacity = MaxLastIndex(record.kind) + 1;
    int count = 0;
    while (!reader.AtEnd() && !reader.PeekIs("profile")) {
        const Token& token = reader.Take();
        const std::string_view text = token.text;
        const std::size_t star = text.find('*');
        // Without a star, substr takes the whole token and the count is 1. With one, 12*3 stands
        // for 12 12 12, while 12* leaves an empty count and is refused.
        const std::optional<int> height = WholeNumber(text.substr(0, star), -32768, 32767);
        const std::optional<int> times =
            star == std::string_view::npos ? 1 : WholeNumber(text.substr(star + 1), 1, 400);
        if (token.quoted || !height || !times) {
            return reader.Fail(token.line,
                               "'" + token.text +
                                   "' is not a height (a whole number from -32768 to 32767, or "
                                   "H*N for N heights H)");
        }
        // Checked before the loop writes, so a repeat that would run past the record's room stores
        // nothing.
        if (count + *times > capacity) {
            return reader.Fail(token.line, "profile " + std::to_string(id) + " has more than " +
                                               std::to_string(capacity) +
                                               " heights, the most a profile of kind " +
                                               std::to_string(record.kind) + " holds");
        }
        for (int i = 0; i < *times; ++i) {
            record.heights[static_cast<std::size_t>(count++)] = static_cast<std::int16_t>(*height);
        }
    }
    if (count == 0) {
        return reader.Fail(reader.line(), "profile " + std::to_string(id) + " has no heights");
    }
    // lastIndex is an index, not a count: the tokens 4 7*3 make four heights and a lastIndex of 3.
    record.lastIndex = static_cast<std::int16_t>(count - 1);
    return true;
}

// A colour R,G,B with each part 0..255.
std::optional<COLORREF> ColourOf(std::string_view text) {
    std::array<std::uint8_t, 3> parts{};
    for (std::size_t i = 0; i < 3; ++i) {
        // The third part takes all that is left, so a fourth number is refused: 1,2,3,4 leaves
        // 3,4, which is not a whole number.
        const std::size_t comma = i < 2 ? text.find(',') : text.size();
        if (comma == std::string_view::npos) {
            return std::nullopt;
        }
        const std::optional<int> part = WholeNumber(text.substr(0, comma), 0, 255);
        if (!part) {
            return std::nullopt;
        }
        parts[i] = static_cast<std::uint8_t>(*part);
        // After the last part comma + 1 lies one past the size, and remove_prefix must not be
        // given more than the view holds.
        text.remove_prefix(std::min(comma + 1, text.size()));
    }
    return MakeColour(parts[0], parts[1], parts[2]);
}

// Channel by channel from `low` at height a to `high` at height b, rounded half up.
COLORREF Blend(COLORREF low, COLORREF high, int a, int b, int h) {
    // Needs a < b, or the division is by zero; ParseScheme calls it only for heights strictly
    // between two entries. Adding span before dividing by 2 * span does the rounding: from 10 at
    // height 0 to 20 at height 4, height 1 gives scaled 50 and (100 + 4) / 8 = 13, for an exact
    // 12.5.
    auto channel = [&](int shift) {
        const int from = static_cast<int>((low >> shift) & 0xFF);
        const int to = static_cast<int>((high >> shift) & 0xFF);
        const int span = b - a;
        const int scaled = from * (b - h) + to * (h - a);
        return static_cast<COLORREF>((2 * scaled + span) / (2 * span)) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

// Each channel c becomes c - c * percent / 100, rounded half up.
COLORREF Darkened(COLORREF colour, int percent) {
    // The + 100 is half the divisor: 255 darkened by 50 gives (25500 + 100) / 200 = 128, for an
    // exact 127.5. With 0 percent each channel comes back unchanged.
    auto channel = [&](int shift) {
        const int c = static_cast<int>((colour >> shift) & 0xFF);
        return static_cast<COLORREF>((2 * c * (100 - percent) + 100) / 200) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

// One line of a colour scheme: a band of heights, both ends included, with one colour. A single
// height has low equal to high.
struct Entry {
    int low = 0;
    int high = 0;
    COLORREF colour = 0;
};

// Works in three stages: read the options and entries, spread them over `base` with blends in the
// gaps, then copy `base` into the record in runs, with every second run darkened.
bool ParseScheme(Reader& reader, int id, ColourRec& record) {
    const std::string name = "strata " + std::to_string(id);
    // These defaults change nothing: runs of one height each keep their own colour, and a
    // darkening of 0 leaves it as it is.
    int steps = 1;
    int stripes = 0;
    // The two options may come in either order, and a repeated one replaces the value before it.
    while (reader.PeekIs("steps") || reader.PeekIs("stripes")) {
        const bool isSteps = reader.Take().text == "steps";
        const std::optional<int> n =
            isSteps ? reader.Number(1, 253, "a run length from 1 to 253")
                    : reader.Number(0, 100, "a darkening from 0 to 100 percent");
        if (!n) {
            return false;
        }
        (isSteps ? steps : stripes) = *n;
    }
    std::vector<Entry> entries;
    while (!reader.AtEnd() && !reader.PeekIs("strata")) {
        const Token& heights = reader.Take();
        const std::size_t dots = heights.text.find("..");
        const std::string_view text = heights.text;
        const std::optional<int> low = WholeNumber(text.substr(0, dots), -126, 126);
        const std::optional<int> high =
            dots == std::string_view::npos ? low : WholeNumber(text.substr(dots + 2), -126, 126);
        if (heights.quoted || !low || !high || *low > *high) {
            return reader.Fail(heights.line, "'" + heights.text +
                                                 "' is not a height H or a band LOW..HIGH of "
                                                 "heights from -126 to 126");
        }
        // Strictly rising bands cannot overlap, and they make the first entry the lowest and the
        // last the highest, which the code below relies on. After 0..5 the next band may start at
        // 6 but not at 5.
        if (!entries.empty() && *low <= entries.back().high) {
            return reader.Fail(heights.line, name + ": height " + std::to_string(*low) +
                                                 " comes after " +
                                                 std::to_string(entries.back().high) +
                                                 "; heights go upwards, each once");
        }
        // Without the line check, a height with no colour would take the next line's height as its
        // colour, and the message would point at the wrong line.
        if (reader.AtEnd() || reader.Peek().line != heights.line) {
            return reader.Fail(heights.line, "height " + heights.text + " needs a colour R,G,B");
        }
        const Token& colourToken = reader.Take();
        const std::optional<COLORREF> colour = ColourOf(colourToken.text);
        if (colourToken.quoted || !colour) {
            return reader.Fail(
                colourToken.line,
                "'" + colourToken.text + "' is not a colour R,G,B (three numbers from 0 to 255)");
        }
        entries.push_back({*low, *high, *colour});
    }
    if (entries.empty()) {
        return reader.Fail(reader.line(), name + " has no colours");
    }

    // Kept apart from the record because each run below looks back at its first height, which in
    // the record may already be darkened.
    ColourRec base;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        for (int h = e.low; h <= e.high; ++h) {
            base.colour(h) = e.colour;
        }
        if (i + 1 < entries.size()) {
            const Entry& next = entries[i + 1];
            // Fills only the heights between two bands: after 0..2 and before 6 these are 3, 4 and
            // 5. Bands that touch leave nothing to blend.
            for (int h = e.high + 1; h < next.low; ++h) {
                base.colour(h) = Blend(e.colour, next.colour, e.high, next.low, h);
            }
        }
    }
    record.first = static_cast<std::int16_t>(entries.front().low);
    record.last = static_cast<std::int16_t>(entries.back().high);
    for (int h = record.first; h <= record.last; ++h) {
        // Rounds down below zero as well, so that all runs are equally long across 0. With steps
        // 4, heights 0 to 3 are run 0, -4 to -1 are run -1 and -5 starts run -2; plain division
        // would put -3 to 3 into one run.
        const int run = h >= 0 ? h / steps : -((-h - 1) / steps) - 1;
        // A run takes the colour of its lowest height, but the first run may begin below the
        // scheme, where `base` was not filled. With first 2 and steps 4, run 0 would start at 0
        // and uses 2 instead.
        COLORREF colour = base.colour(std::max(run * steps, static_cast<int>(record.first)));
        // Compared with 0 and not with 1, because -1 % 2 is -1 in C++.
        if (run % 2 != 0) {
            colour = Darkened(colour, stripes);
        }
        record.colour(h) = colour;
    }
    return true;
}

}  // namespace

bool ParseProfiles(std::string_view text, std::vector<ProfileSource>& out, std::string& problem) {
    std::vector<Token> tokens;
    if (!Tokenize(text, tokens, problem)) {
        return false;
    }
    Reader reader(tokens, problem);
    std::set<int> seen;
    while (!reader.AtEnd()) {
        if (!reader.Expect("profile", "a profile")) {
            return false;
        }
        // Taken before Number moves on, so that a repeated id is reported on its own line.
        const int line = reader.line();
        const std::optional<int> id = reader.Number(-32768, 32767, kIdText);
        // The order matters: *id may be read only once the test of id has passed.
        if (!id || !NewId(reader, seen, *id, line, "profile") ||
            !reader.Expect("kind", "profile " + std::to_string(*id))) {
            return false;
        }
        const std::optional<int> kind =
            reader.Number(0, 2, "a kind (0: quarter wave, 1: point-symmetric, 2: repeated)");
        if (!kind) {
            return false;
        }
        // A name has to be taken here, since ParseHeights refuses quoted tokens.
        reader.SkipName();
        ProfileSource source;
        source.id = static_cast<std::int16_t>(*id);
        // ParseHeights takes the room for heights from the kind, so this comes first.
        source.record.kind = static_cast<std::uint8_t>(*kind);
        if (!ParseHeights(reader, *id, source.record)) {
            return false;
        }
        out.push_back(source);
    }
    return true;
}

// Walks like ParseProfiles, but a block has no kind, and its options and colours are left to
// ParseScheme. A text of blanks and comments alone succeeds and adds nothing.
bool ParseStrata(std::string_view text, std::vector<StrataSource>& out, std::string& problem) {
    std::vector<Token> tokens;
    if (!Tokenize(text, tokens, problem)) {
        return false;
    }
    Reader reader(tokens, problem);
    std::set<int> seen;
    while (!reader.AtEnd()) {
        if (!reader.Expect("strata", "a colour scheme")) {
            return false;
        }
        const int line = reader.line();
        const std::optional<int> id = reader.Number(-32768, 32767, kIdText);
        if (!id || !NewId(reader, seen, *id, line, "strata")) {
            return false;
        }
        reader.SkipName();
        // A new source for each block, so that no colours of the scheme before are carried over
        // outside first..last.
        StrataSource source;
        source.id = static_cast<std::int16_t>(*id);
        if (!ParseScheme(reader, *id, source.record)) {
            return false;
        }
        out.push_back(source);
    }
    return true;
}

}  // namespace terrix::editors
