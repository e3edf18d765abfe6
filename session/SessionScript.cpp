/*
 * Turns the text of a script into a list of actions, or into one message about the first line that
 * is wrong. ParseSessionScript cuts the text into lines and ReadAction reads one of them through a
 * LineReader, which hands out words and keeps what is left. The helpers that read numbers, times
 * and texts throw a Refusal without a line number; the loop over the lines catches it and adds the
 * number. Times are checked here too, so that a script which runs backwards or too long is refused
 * before anything is played.
 */
#include "session/SessionScript.h"

#include <array>
#include <utility>

#include "platform/base/CodePage.h"

namespace terrix::tool {
namespace {

// The bound for ids, and also for rows and coordinates as they are read; PointOnScreen then holds
// coordinates to the real screen.
constexpr int kLargestId = 0xFFFF;
constexpr int kMillisPerSecond = 1000;

// The carriage return counts as blank, so lines that end in CR LF read like those that end in LF.
// The line feed is missing because the text has been cut at it already.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Returns a part of the same text, not a copy, so the result is valid as long as the text it came
// from.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A line's words, one at a time, and the rest of it when that is a text.
class LineReader {
  public:
    // The reader keeps a view, and the words it returns are views too; the line must outlive them
    // all.
    explicit LineReader(std::string_view line) : rest_(line) {}

    // The next word; empty at the end of the line.
    std::string_view Word() {
        // From "  pick 5 2" this returns "pick" and leaves " 5 2"; the blanks are dropped by the
        // next call.
        rest_ = Trimmed(rest_);
        std::size_t end = 0;
        while (end < rest_.size() && !IsBlank(rest_[end])) {
            ++end;
        }
        const std::string_view word = rest_.substr(0, end);
        rest_.remove_prefix(end);
        return word;
    }
    // Drops the blanks around the rest but does not use it up, so it can be asked for again, as in
    // the message about unexpected words.
    std::string_view Rest() { return rest_ = Trimmed(rest_); }
    // The rest, which is then read.
    std::string_view TakeRest() { return std::exchange(rest_, std::string_view{}); }
    bool AtEnd() { return Rest().empty(); }

  private:
    std::string_view rest_;
};

// A failure while reading one line: what is wrong, without the line's number.
struct Refusal {
    // Thrown by the readers below and caught once for each line in ParseSessionScript, which puts
    // "line N: " before it.
    std::string why;
};

std::string Quoted(std::string_view text) {
    return std::string("'").append(text).append("'");
}

// Takes digits alone, so a sign is refused and the result is never negative. `what` begins the
// message, as in "the id is missing".
int WholeNumber(std::string_view word, std::string_view what, int largest) {
    if (word.empty()) {
        throw Refusal{std::string(what) + " is missing"};
    }
    long long value = 0;
    for (const char c : word) {
        // Testing the value before the next digit is added keeps it small however long the word
        // is: with a largest value of 65535 it cannot pass 655359, so it does not overflow.
        if (c < '0' || c > '9' || value > largest) {
            throw Refusal{std::string(what) + " is a whole number from 0 to " +
                          std::to_string(largest) + ", not " + Quoted(word)};
        }
        value = value * 10 + (c - '0');
    }
    // The loop tests the value before each digit, so the last digit needs this test: 65536 gets
    // through the loop and is refused here.
    if (value > largest) {
        throw Refusal{std::string(what) + " is a whole number from 0 to " +
                      std::to_string(largest) + ", not " + Quoted(word)};
    }
    return static_cast<int>(value);
}

// Seconds with at most three decimals, as milliseconds.
std::int64_t Seconds(std::string_view word) {
    const std::string wrong =
        "a time is seconds with at most three decimals (12 or 2.5), not " + Quoted(word);
    if (word.empty()) {
        throw Refusal{"the seconds are missing"};
    }
    std::int64_t whole = 0;
    std::size_t i = 0;
    for (; i < word.size() && word[i] != '.'; ++i) {
        // A loose bound that merely keeps `whole` from overflowing on a long row of digits; the
        // exact limit is tested at the end, in milliseconds.
        if (word[i] < '0' || word[i] > '9' || whole > kLongestScriptMs) {
            throw Refusal{wrong};
        }
        whole = whole * 10 + (word[i] - '0');
    }
    // A digit must come before the point: ".5" is refused, "0.5" is taken.
    if (i == 0) {
        throw Refusal{wrong};
    }
    std::int64_t ms = whole * kMillisPerSecond;
    if (i < word.size()) {
        const std::string_view decimals = word.substr(i + 1);
        // Nothing after the point is refused as well, so "2." is not a time.
        if (decimals.empty() || decimals.size() > 3) {
            throw Refusal{wrong};
        }
        // The first decimal is worth 100 ms, the next 10, the last 1. "2.05" gives 2000, then 0
        // times 100, then 5 times 10: 2050 ms. Whole numbers are used throughout, so nothing is
        // lost to rounding.
        std::int64_t scale = kMillisPerSecond / 10;
        for (const char c : decimals) {
            if (c < '0' || c > '9') {
                throw Refusal{wrong};
            }
            ms += (c - '0') * scale;
            scale /= 10;
        }
    }
    if (ms > kLongestScriptMs) {
        throw Refusal{"a time is at most " + std::to_string(kLongestScriptMs / kMillisPerSecond) +
                      " seconds, not " + Quoted(word)};
    }
    return ms;
}

// Every field has two digits, which fixes the separators at positions 2, 5 and 8. "08:30:00.05" is
// read as 8, 30, 0 and 5 hundredths.
platform::TimeOfDay TimeOfDayOf(std::string_view word) {
    const Refusal wrong{"a time of day is HH:MM:SS.hh (08:30:00.00), not " + Quoted(word)};
    if (word.size() != 11 || word[2] != ':' || word[5] != ':' || word[8] != '.') {
        throw wrong;
    }
    // Reads the two digits at `at`. They are tested as digits before their value is compared, so
    // "+8" or "8 " is refused.
    const auto two = [&](std::size_t at, int largest) {
        const char a = word[at];
        const char b = word[at + 1];
        if (a < '0' || a > '9' || b < '0' || b > '9' || (a - '0') * 10 + (b - '0') > largest) {
            throw wrong;
        }
        return (a - '0') * 10 + (b - '0');
    };
    return platform::TimeOfDay{two(0, 23), two(3, 59), two(6, 59), two(9, 99)};
}

// The rest of the line as a text: a text in double quotes, or the rest as it is.
std::string TextOf(LineReader& reader, std::string_view what) {
    // The blanks are dropped first, so that the quote, if there is one, is the first character.
    // The whole rest is then taken, and ReadAction finds nothing left over.
    reader.Rest();
    const std::string_view rest = reader.TakeRest();
    if (rest.empty()) {
        throw Refusal{std::string(what) + " is missing"};
    }
    // Without an opening quote the text is taken literally, with quotes and backslashes inside it.
    // Blanks at its ends are gone by now, so a text that needs them has to be quoted, and so does
    // an empty one.
    if (rest.front() != '"') {
        return std::string(rest);
    }
    std::string text;
    for (std::size_t i = 1; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c == '"') {
            // A quote inside the text must be escaped, so a bare one ends it and has to be the
            // last character of the line.
            if (i + 1 != rest.size()) {
                throw Refusal{"nothing may follow the closing quote of " + std::string(what)};
            }
            return text;
        }
        if (c == '\\') {
            if (i + 1 == rest.size() || (rest[i + 1] != '"' && rest[i + 1] != '\\')) {
                throw Refusal{"in quotes, \\ comes only before \" or \\"};
            }
            // Steps over the backslash, which is why the line below appends `rest[i]` and not `c`:
            // for \" that is the quote itself.
            ++i;
        }
        text += rest[i];
    }
    throw Refusal{std::string(what) + " has no closing quote"};
}

platform::POINT PointOnScreen(LineReader& reader, platform::SIZE screen) {
    const int x = WholeNumber(reader.Word(), "x", kLargestId);
    const int y = WholeNumber(reader.Word(), "y", kLargestId);
    // Points count from 0, so on a 640x480 screen the last one is (639, 479). Negative ones were
    // refused as numbers.
    if (x >= screen.cx || y >= screen.cy) {
        throw Refusal{"(" + std::to_string(x) + ", " + std::to_string(y) + ") is off the " +
                      std::to_string(screen.cx) + "x" + std::to_string(screen.cy) + " screen"};
    }
    return platform::POINT{x, y};
}

// Maps the first word of a line to its kind. The size is written out, so it has to grow with the
// list, and a new kind also needs a case in ReadAction that reads its operands.
constexpr std::array<std::pair<std::string_view, ActionKind>, 14> kActions = {{
    {"at", ActionKind::At},
    {"time-of-day", ActionKind::TimeOfDay},
    {"idle", ActionKind::Idle},
    {"menu", ActionKind::Menu},
    {"type", ActionKind::Type},
    {"click", ActionKind::Click},
    {"pick", ActionKind::Pick},
    {"key", ActionKind::Key},
    {"move", ActionKind::Move},
    {"button", ActionKind::Button},
    {"snapshot", ActionKind::Snapshot},
    {"close", ActionKind::Close},
    {"end-session", ActionKind::EndSession},
    {"start-second", ActionKind::StartSecond},
}};

// Expects a trimmed line that is not empty. It fills in just the fields its kind uses; the others
// keep the defaults of ScriptAction.
ScriptAction ReadAction(std::string_view line, platform::SIZE screen) {
    LineReader reader(line);
    const std::string_view name = reader.Word();
    ScriptAction action;
    bool known = false;
    for (const auto& [word, kind] : kActions) {
        if (word == name) {
            action.kind = kind;
            known = true;
        }
    }
    if (!known) {
        throw Refusal{"there is no action " + Quoted(name) +
                      " (see terrix session --help for the actions)"};
    }
    switch (action.kind) {
        case ActionKind::At:
        case ActionKind::Idle:
            action.ms = Seconds(reader.Word());
            break;
        case ActionKind::TimeOfDay:
            action.timeOfDay = TimeOfDayOf(reader.Word());
            break;
        case ActionKind::Menu:
        case ActionKind::Click:
            action.id = WholeNumber(reader.Word(), "the id", kLargestId);
            break;
        case ActionKind::Pick:
            action.id = WholeNumber(reader.Word(), "the id", kLargestId);
            action.index = WholeNumber(reader.Word(), "the row", kLargestId);
            break;
        case ActionKind::Type: {
            action.id = WholeNumber(reader.Word(), "the id", kLargestId);
            // Converted here and not when the keys are pressed, so a character that the code page
            // lacks stops the script before the program starts.
            const platform::AnsiText text = platform::Utf8ToAnsi(TextOf(reader, "the text"));
            if (!text.ok) {
                throw Refusal{"the text cannot be typed: " + text.problem};
            }
            for (const char c : text.bytes) {
                // The cast matters where char is signed: bytes from 0x80 up would be negative, and
                // accented letters would be taken for control characters.
                if (static_cast<unsigned char>(c) < ' ' || c == '\x7F') {
                    throw Refusal{"the text holds a control character; press it with key"};
                }
            }
            action.text = text.bytes;
            break;
        }
        case ActionKind::Key: {
            const std::string_view keyName = reader.Word();
            if (keyName.empty()) {
                throw Refusal{"the key's name is missing"};
            }
            const std::optional<NamedKey> key = KeyNamed(keyName);
            if (!key) {
                throw Refusal{"there is no key " + Quoted(keyName) + "; keys are named " +
                              SomeKeyNames()};
            }
            action.key = *key;
            break;
        }
        case ActionKind::Move:
            action.point = PointOnScreen(reader, screen);
            break;
        case ActionKind::Button: {
            const std::string_view which = reader.Word();
            if (which == "left") {
                action.button = platform::MouseButton::Left;
            } else if (which == "right") {
                action.button = platform::MouseButton::Right;
            } else if (which == "middle") {
                action.button = platform::MouseButton::Middle;
            } else {
                throw Refusal{"the button is left, right or middle, not " + Quoted(which)};
            }
            // The name of the button comes first on the line, so the point is read after it.
            action.point = PointOnScreen(reader, screen);
            break;
        }
        case ActionKind::Snapshot: {
            const std::string_view what = reader.Word();
            if (what != "screen" && what != "dialog") {
                throw Refusal{"a snapshot is of the screen or of the dialog, not " + Quoted(what)};
            }
            action.wholeScreen = what == "screen";
            // The name of the file is kept as the script has it, without the conversion that typed
            // text goes through.
            action.text = TextOf(reader, "the file");
            break;
        }
        case ActionKind::Close:
        case ActionKind::EndSession:
        case ActionKind::StartSecond:
            break;
    }
    // One test for every kind: whatever the case did not read is an error. "click 5 6" is refused
    // for its '6', and so is a word after `close`.
    if (!reader.AtEnd()) {
        throw Refusal{"unexpected " + Quoted(reader.Rest()) + " after " + std::string(name)};
    }
    return action;
}

}  // namespace

// Adding 1000 keeps the leading zeros: 2050 ms leave 50, which becomes "1050" and, without its
// first digit, "050", so the text is "2.050". Meant for times from 0 up.
std::string SecondsText(std::int64_t ms) {
    const std::string thousandths = std::to_string(1000 + ms % kMillisPerSecond);
    return std::to_string(ms / kMillisPerSecond) + "." + thousandths.substr(1);
}

// Stops at the first line that is wrong and returns nothing of the lines before it. `problem` is
// written in that case only.
std::optional<SessionScript> ParseSessionScript(std::string_view text, platform::SIZE screen,
                                                std::string& problem) {
    SessionScript script;
    // Where the clock is at least by each line: the last `at` and the idle times after it.
    std::int64_t earliestMs = 0;
    int number = 0;
    while (!text.empty()) {
        // Blank lines and remarks are counted too, so the number is the one an editor shows.
        ++number;
        const std::size_t end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        // On a last line without a line break `end` is npos, and npos + 1 wraps round to 0;
        // without this case nothing would be removed and the loop would not end.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // A # starts a remark only at the beginning of a line; further on it belongs to the
        // action, so it can be typed.
        if (line.empty() || line.front() == '#') {
            continue;
        }
        try {
            ScriptAction action = ReadAction(line, screen);
            action.line = number;
            // A copy of its own, since `line` is a view of the caller's text and the script may
            // outlive that.
            action.source = std::string(line);
            if (action.kind == ActionKind::At) {
                // The same time again is allowed, an earlier one is not. After `at 5` and `idle 2`
                // the script has reached 7000 ms, so `at 6` is refused and `at 7` passes.
                if (action.ms < earliestMs) {
                    throw Refusal{"at " + SecondsText(action.ms) +
                                  " comes before the time the script has reached by then, " +
                                  SecondsText(earliestMs)};
                }
                earliestMs = action.ms;
            } else if (action.kind == ActionKind::Idle) {
                earliestMs += action.ms;
                // Each time alone was held to the limit by Seconds, but several idle times can
                // pass it together, so the sum is tested here.
                if (earliestMs > kLongestScriptMs) {
                    throw Refusal{"the script runs past " +
                                  std::to_string(kLongestScriptMs / kMillisPerSecond) +
                                  " seconds here"};
                }
            }
            script.actions.push_back(std::move(action));
        } catch (const Refusal& refusal) {
            problem = "line " + std::to_string(number) + ": " + refusal.why;
            return std::nullopt;
        }
    }
    return script;
}

}  // namespace terrix::tool
