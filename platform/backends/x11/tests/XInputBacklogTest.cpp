/*
 * Checks how a flood of X input events is cut down, both in a list already waiting (ThinInput) and
 * one event at a time as it arrives (KeepArriving). EventsOf turns a line of short words into
 * events whose serial is their place in the line; Rewritten uses those serials to turn the
 * survivors back into words, so results compare as plain text. ThinInput changes the list it is
 * given and hands out what it removed. A DroppedPresses set links a press that went to a release
 * that comes later, so one set must live through a whole sequence, and each case starts with an
 * empty one.
 */
#include <gtest/gtest.h>

// Xlib defines None and Bool, which GoogleTest names too: Xlib comes after it.
#include <X11/extensions/XInput2.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backends/x11/XInputBacklog.h"

namespace terrix::platform {
namespace {

// The X server assigns extension opcodes at run time, so these two need only differ from each
// other. ThinInput is told which one belongs to the input extension.
constexpr int kXInput = 131;
constexpr int kOtherExtension = 140;

// Events written as words: P<key>/R<key> a key press/release, B<n>/U<n> a button press/release,
// M a core move, X a device move and W a raw move of the input extension, S a raw button press,
// T a touch of the extension, G an event of another extension, E an exposure. Each event's
// serial is its place, so that the words read back name the very events.
std::vector<XEvent> EventsOf(const std::string& words) {
    std::vector<XEvent> events;
    std::istringstream in(words);
    std::string word;
    while (in >> word) {
        XEvent e{};
        // A word of one letter has no number and gets 0, since stoul throws on an empty string:
        // P10 gives 10, M gives 0.
        const unsigned number =
            word.size() > 1 ? static_cast<unsigned>(std::stoul(word.substr(1))) : 0;
        auto generic = [&e](int extension, int evtype) {
            // Extension events share the type GenericEvent; only the opcode and evtype together
            // say what they are.
            e.xcookie.type = GenericEvent;
            e.xcookie.extension = extension;
            e.xcookie.evtype = evtype;
        };
        switch (word[0]) {
            case 'P':
            case 'R':
                e.xkey.type = word[0] == 'P' ? KeyPress : KeyRelease;
                e.xkey.keycode = number;
                break;
            case 'B':
            case 'U':
                e.xbutton.type = word[0] == 'B' ? ButtonPress : ButtonRelease;
                e.xbutton.button = number;
                break;
            case 'M':
                e.xmotion.type = MotionNotify;
                break;
            case 'X':
                generic(kXInput, XI_Motion);
                break;
            case 'W':
                generic(kXInput, XI_RawMotion);
                break;
            case 'S':
                generic(kXInput, XI_RawButtonPress);
                break;
            case 'T':
                generic(kXInput, XI_TouchBegin);
                break;
            case 'G':
                // The evtype is the same as for X, so only the opcode tells the two apart. Code
                // that looked at evtype alone would thin these as moves.
                generic(kOtherExtension, XI_Motion);
                break;
            case 'E':
                e.xexpose.type = Expose;
                break;
            default:
                // The failure does not stop the loop: the event is still added, which keeps
                // serials in step with the words.
                ADD_FAILURE() << "no event is written " << word;
                break;
        }
        // Set after the switch through the part that all X event structures have in common, so it
        // holds for extension events as well. The size before the push is the index: the first
        // event gets 0.
        e.xany.serial = events.size();
        events.push_back(e);
    }
    return events;
}

// The serials of `events`, in order.
std::vector<unsigned long> SerialsOf(const std::vector<XEvent>& events) {
    std::vector<unsigned long> serials;
    for (const XEvent& e : events) {
        serials.push_back(e.xany.serial);
    }
    return serials;
}

// The words of `events` as first written.
std::string Rewritten(const std::vector<XEvent>& events, const std::string& words) {
    std::vector<std::string> all;
    std::istringstream in(words);
    std::string word;
    while (in >> word) {
        all.push_back(word);
    }
    std::string out;
    for (const XEvent& e : events) {
        if (!out.empty()) {
            out += ' ';
        }
        // The words must be the same string that EventsOf was given, as the serial is an index
        // into them; at() throws if it lies outside.
        out += all.at(e.xany.serial);
    }
    return out;
}

// A run of moves shrinks to its last one, and moves of another kind do not break it: M X M X W W
// becomes M X W. A press that goes takes its release along, while a release whose press is not in
// the list stays, as its press was delivered before.
TEST(XInputBacklogTest, ThinningKeepsWhatAFloodCannotSpare) {
    struct Case {
        const char* what;
        // Counts keys and buttons together, newest first: with 1, P1 B1 U1 R1 leaves B1 U1.
        std::size_t keptPresses;
        // 0 means the extension is absent; its events are then left alone.
        int xinputOpcode;
        const char* events;
        const char* kept;
    };
    // clang-format off
    const Case cases[] = {
        {"nothing to spare",                    4, kXInput, "P10 R10 E M B1 U1",        "P10 R10 E M B1 U1"},
        {"a run of moves keeps its last",       4, kXInput, "M M M E M M P10 M R10",    "M E M P10 M R10"},
        {"each kind of move has its own runs",  4, kXInput, "M X M X W W",              "M X W"},
        {"raw button events go, runs go on",    4, kXInput, "M S M S E",                "M E"},
        {"the oldest surplus presses go",       2, kXInput, "P10 R10 P11 R11 P12 R12",  "P11 R11 P12 R12"},
        {"a release of an earlier press stays", 0, kXInput, "R10 P11 R11 U1",           "R10 U1"},
        {"keys and buttons are told apart",     1, kXInput, "P1 B1 U1 R1",              "B1 U1"},
        {"a repeat kept keeps its release",     1, kXInput, "P10 P10 P10 R10",          "P10 R10"},
        {"presses overlap",                     1, kXInput, "P10 P11 R10 R11",          "P11 R11"},
        {"a key still held stays held",         1, kXInput, "P10 R10 P11",              "P11"},
        {"a press gone ends no run of moves",   0, kXInput, "M B1 M U1 M",              "M"},
        {"a press kept ends a run of moves",    1, kXInput, "M B1 M U1 M",              "M B1 M U1 M"},
        {"other extension events stay",         4, kXInput, "G G X T X",                "G G X T X"},
        {"without the extension all stay",      4, 0,       "X X W S",                  "X X W S"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<XEvent> events = EventsOf(c.events);
        // Taken before thinning, which shortens the list in place.
        const std::vector<unsigned long> all = SerialsOf(events);
        std::vector<XEvent> dropped;
        DroppedPresses stillHeld;
        ThinInput(events, c.keptPresses, c.xinputOpcode, stillHeld, dropped);
        EXPECT_EQ(Rewritten(events, c.events), c.kept);
        // What went is the rest, in order too.
        std::vector<unsigned long> rest;
        const std::vector<unsigned long> kept = SerialsOf(events);
        for (unsigned long serial : all) {
            if (std::find(kept.begin(), kept.end(), serial) == kept.end()) {
                rest.push_back(serial);
            }
        }
        EXPECT_EQ(SerialsOf(dropped), rest);
    }
}

// With one press to keep, P12 stays. P11 goes together with R11 and leaves no mark, but P10 and B2
// have no release in the list yet, so both must be marked for their releases to be dropped on
// arrival.
TEST(XInputBacklogTest, APressThatGoesBeforeItsReleaseMarksIt) {
    std::vector<XEvent> events = EventsOf("P10 P11 B2 R11 P12");
    std::vector<XEvent> dropped;
    DroppedPresses stillHeld;
    ThinInput(events, 1, kXInput, stillHeld, dropped);
    EXPECT_EQ(Rewritten(events, "P10 P11 B2 R11 P12"), "P12");
    DroppedPresses expected;
    expected[10] = true;
    // Buttons sit 256 above the keycodes, which end at 255, so button 2 is entry 258 and no key
    // can share it.
    expected[256 + 2] = true;
    EXPECT_EQ(stillHeld, expected);
}

TEST(XInputBacklogTest, ArrivingInputGoesPastTheBound) {
    // A queue holding exactly kMostQueued counts as full; one event fewer still leaves room.
    constexpr int kFull = XInputBacklog::kMostQueued;
    constexpr int kShort = XInputBacklog::kMostQueued - 1;
    struct Step {
        const char* event;
        // The queue length is simply told to KeepArriving, so no real queue has to be filled.
        int queued;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        const char* kept;
    };
    const Case cases[] = {
        {"a short queue keeps all", {{"P10", kShort}, {"M", kShort}, {"R10", kShort}}, "P10 M R10"},
        {"a press past the bound goes with its release",
         {{"P10", kFull}, {"B1", kFull}, {"R10", kShort}, {"U1", 0}},
         ""},
        {"a kept press keeps its release", {{"P10", kShort}, {"R10", kFull}}, "P10 R10"},
        {"a repeat kept keeps the release",
         {{"P10", kFull}, {"P10", kShort}, {"R10", kFull}},
         "P10 R10"},
        {"moves go past the bound, other events stay",
         {{"M", kFull}, {"E", kFull}, {"X", kFull}, {"M", kShort}},
         "E X M"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Shared by the steps of one case. P10 dropped at kFull marks the key, so R10 goes too,
        // though there is room by then. If a repeat of P10 is kept in between, the mark is cleared
        // and R10 stays even at kFull.
        DroppedPresses dropped;
        std::string kept;
        for (const Step& step : c.steps) {
            const std::vector<XEvent> events = EventsOf(step.event);
            if (KeepArriving(events.at(0), step.queued, dropped)) {
                kept += kept.empty() ? "" : " ";
                kept += step.event;
            }
        }
        EXPECT_EQ(kept, c.kept);
        // Each dropped press in these cases is followed by its release or by a kept repeat, and
        // either must clear the mark.
        EXPECT_TRUE(dropped.none());
    }
}

TEST(XInputBacklogTest, AFloodIsCutToItsNewestPresses) {
    // A flood of clicks with moves between them: the newest presses and their releases stay,
    // one move before each, and the last move.
    std::string words;
    std::string expected;
    constexpr int kClicks = 1000;
    constexpr int kKept = 8;
    for (int i = 0; i < kClicks; ++i) {
        words += "M M M B1 U1 ";
        // True for clicks 992 to 999. The moves before them join one long run across the dropped
        // clicks, so just the last move ahead of click 992 is left of it.
        if (i >= kClicks - kKept) {
            expected += "M B1 U1 ";
        }
    }
    words += "M M";
    expected += "M";
    std::vector<XEvent> events = EventsOf(words);
    std::vector<XEvent> dropped;
    DroppedPresses stillHeld;
    ThinInput(events, kKept, kXInput, stillHeld, dropped);
    EXPECT_EQ(Rewritten(events, words), expected);
    // Nothing may be lost or doubled: 5002 events go in, 25 stay (8 times 3, and the last move),
    // and 4977 are handed out as dropped.
    EXPECT_EQ(events.size() + dropped.size(), static_cast<std::size_t>(kClicks * 5 + 2));
}

}  // namespace
}  // namespace terrix::platform
