/*
 * Checks the text form of the four programs' configurations in both directions. Records built at
 * their limits go through EncodeConfig and DecodeConfig and must come back equal, and the defaults
 * are compared with complete expected texts. The remaining tests take a default text, replace
 * single lines by number and look at what decoding accepts, cuts, fills with zeros or rejects. The
 * line numbers in their case tables therefore depend on the layout of the default texts, so a
 * change to the defaults or the format moves them.
 */
#include "shell/ConfigCodec.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "programs/Programs.h"
#include "programs/terrix2/Terrix2.h"
#include "shell/tests/ConfigTestSupport.h"

namespace terrix::shell {
namespace {

using testing::Lines;
using testing::SameConfig;
using testing::WithLine;

// The looked-up pointer is dereferenced unchecked, so callers stay within programs 1 to 4.
ProgramConfig Defaults(int program) {
    return DefaultConfig(*programs::ProgramNumbered(program));
}

// The base text that the tests below alter with WithLine.
std::string DefaultBytes(int program) {
    return EncodeConfig(Defaults(program));
}

// A text of exactly `n` bytes from the whole range a text may hold (no CR, LF or NUL).
std::string TextOf(std::size_t n, int salt) {
    // Equal arguments give equal text, so a failing case can be repeated; the salt shifts the
    // starting byte to keep neighbouring texts different.
    std::string text;
    for (std::size_t i = 0; i < n; ++i) {
        // The remainder is 0 to 223, so bytes run from 32 to 255. With salt 0 the text starts with
        // a space (32), then 'E' (32 + 37 = 69), which also shows that leading blanks of a text
        // survive. As 37 and 224 share no factor, no byte repeats within the first 224.
        int c = 32 + static_cast<int>((i * 37 + static_cast<std::size_t>(salt) * 11) % 224);
        text += static_cast<char>(c);
    }
    return text;
}

// Spreads small indices over the whole 16-bit range: 0 gives -32768, 1 gives -24849, and 9 wraps
// (71271 - 65536 = 5735) to -27033. The index must not be negative, or the remainder would be too
// and the result would fall below the range.
std::int16_t Int16Of(int i) {
    return static_cast<std::int16_t>((i * 7919) % 65536 - 32768);
}

// Uses the widest range of heights the codec accepts, -126 to 126, which makes 253 colours.
ColourRec FullColours() {
    ColourRec colours;
    colours.first = -126;
    colours.last = 126;
    for (int h = -126; h <= 126; ++h) {
        // The cast and the product wrap as unsigned numbers, so negative heights are well defined:
        // 1 gives 0x01030507 and -1 gives 0xFEFCFAF9.
        colours.colour(h) = static_cast<COLORREF>(h) * 0x01030507u;
    }
    // The two extremes replace what the loop stored at the ends, so they have to come after it.
    // The text holds colours as signed numbers, hence -2147483648 for this one.
    colours.colour(-126) = 0x80000000u;  // the lowest signed value
    colours.colour(126) = 0x7FFFFFFFu;
    return colours;
}

// Makes a profile as long as its kind allows. The salt shifts the heights, so that swapped X and Y
// profiles would show up.
ProfileRec LongProfile(std::uint8_t kind, int salt) {
    ProfileRec p;
    p.kind = kind;
    // The same limits by kind that decoding enforces: 99 for kind 0, 199 for kind 1 and 399 for
    // kind 2.
    p.lastIndex = static_cast<std::int16_t>(kind == 0 ? 99 : kind == 1 ? 199 : 399);
    // lastIndex is itself a valid index, so kind 2 fills 400 heights.
    for (int i = 0; i <= p.lastIndex; ++i) {
        p.heights[static_cast<std::size_t>(i)] = Int16Of(i + salt);
    }
    return p;
}

// Records at the limits of every field, with `count` entries in use.
ProgramConfig Sample(int program, int count) {
    // Counts 0, 1 and 30 between them cover both ends of the delay and both values of shadowing
    // and invertColours: count 1 takes the lowest delay, the others the highest.
    Settings settings;
    settings.delay = count == 1 ? std::int16_t{-32768} : std::int16_t{32767};
    settings.shadowing = count != 0;
    settings.invertColours = count == 0;
    settings.invertContours = true;
    // Entries from this index on stay as constructed, since they lie beyond the stored count.
    const auto n = static_cast<std::size_t>(count);
    switch (program) {
        case 1: {
            Terrix1Config c;
            c.settings = settings;
            c.patterns.count = static_cast<std::int16_t>(count);
            for (std::size_t i = 0; i < n; ++i) {
                // Even entries get 79 characters and odd ones as many as their index, so lengths
                // run 79, 1, 79, 3 and so on. Long and short lines alternate, which would reveal
                // text left over from the line before.
                c.patterns.entries[i].text.Set(TextOf(i % 2 == 0 ? 79 : i, static_cast<int>(i)));
            }
            c.patterns.xProfile = -32768;
            c.patterns.yProfile = 32767;
            c.patterns.strata = 99;
            c.patterns.comment.Set(TextOf(80, 3));
            // Kind 2 beside kind 0 puts the longest profile directly before the shortest kind, so
            // reading one height too many or too few would upset the second.
            c.xProfile = LongProfile(2, 1);
            c.yProfile = LongProfile(0, 2);
            c.colours = FullColours();
            return c;
        }
        case 2: {
            Terrix2Config c;
            c.settings = settings;
            c.patterns.count = static_cast<std::int16_t>(count);
            for (std::size_t i = 0; i < n; ++i) {
                RampRec& r = c.patterns.entries[i];
                // Ramp names take 80 characters, one more than the Terrix1 entries above.
                r.name.Set(TextOf(i % 2 == 0 ? 80 : i, static_cast<int>(i)));
                r.fromRed = Int16Of(static_cast<int>(i));
                r.fromGreen = -32768;
                r.fromBlue = 32767;
                r.toRed = 255;
                r.toGreen = Int16Of(static_cast<int>(i) + 5);
                r.toBlue = -1;
            }
            c.patterns.current.name.Set(TextOf(80, 9));
            c.patterns.current.fromRed = -32768;
            c.patterns.current.toBlue = 32767;
            c.xProfile = LongProfile(1, 3);
            c.yProfile = LongProfile(2, 4);
            c.colours = FullColours();
            return c;
        }
        // Serves programs 3 and 4, whose records share their fields; they are filled once as
        // Terrix4's.
        default: {
            Terrix4Config c;
            c.settings = settings;
            c.patterns.count = static_cast<std::int16_t>(count);
            for (std::size_t i = 0; i < n; ++i) {
                PatternRec& r = c.patterns.entries[i];
                // 20 bytes is the longest seed the record keeps; a longer one is cut when read.
                r.seed = SeedText::FromBytes(TextOf(i % 2 == 0 ? 20 : i, static_cast<int>(i)));
                r.strata = Int16Of(static_cast<int>(i));
                r.comment.Set(TextOf(i % 2 == 0 ? 80 : i, static_cast<int>(i) + 1));
            }
            c.patterns.strata = -32768;
            c.patterns.comment.Set(TextOf(80, 4));
            c.patterns.waveKind = WaveKind::Sawtooth;
            c.seed = SeedText::FromBytes(TextOf(20, 5));
            c.colours = FullColours();
            if (program == 4) {
                return c;
            }
            // The variant tells the programs apart by type, so Terrix3 needs its own record even
            // though the values are the same.
            Terrix3Config c3;
            c3.settings = c.settings;
            c3.patterns = c.patterns;
            c3.seed = c.seed;
            c3.colours = c.colours;
            return c3;
        }
    }
}

// Value-initialised records of the same form, which a read fills.
ProgramConfig EmptyLike(const ProgramConfig& config) {
    // decltype(c) is a const reference, and std::decay_t strips it so that the braces can build a
    // fresh record. The explicit return type is needed because std::visit demands one common type
    // from all alternatives.
    return std::visit([](const auto& c) -> ProgramConfig { return std::decay_t<decltype(c)>{}; },
                      config);
}

// The value-initialised records of a program.
ProgramConfig Empty(int program) {
    // The defaults are built just to pick the right alternative: DecodeConfig gets no program
    // number, so the record passed in has to show the form.
    return EmptyLike(Defaults(program));
}

// Runs each program with an empty, a single-entry and a full list, 30 being the largest count that
// decoding accepts.
TEST(ConfigCodecTest, RecordsAtTheirLimitsReadBackExactly) {
    for (int program = 1; program <= 4; ++program) {
        for (int count : {0, 1, 30}) {
            const ProgramConfig written = Sample(program, count);
            const std::string bytes = EncodeConfig(written);
            // Starting from blank records means that a field the decoder forgot cannot pass by
            // already holding the right value.
            ProgramConfig read = Empty(program);
            const auto problem = DecodeConfig(bytes, read);
            ASSERT_FALSE(problem) << "program " << program << ", count " << count << ": line "
                                  << problem->line << ": " << problem->what;
            EXPECT_TRUE(SameConfig(read, written)) << "program " << program << ", count " << count;
            // Encoding again must give the same bytes, which also catches differences that
            // SameConfig might not compare.
            EXPECT_EQ(EncodeConfig(read), bytes);
        }
    }
}

TEST(ConfigCodecTest, LongProfilesAndFullColourRangesTakeOneLineAValue) {
    // Terrix1: 4 head, count 30 and its entries, 3 numbers, the comment, two profile
    // blocks of 2 + lastIndex + 1 lines, the colour line and 253 colours.
    const std::string t1 = EncodeConfig(Sample(1, 30));
    // Adds up to 797 lines. The X profile is of kind 2 with 400 heights and the Y profile of kind
    // 0 with 100, each after its kind and lastIndex lines.
    EXPECT_EQ(std::count(t1.begin(), t1.end(), '\n'),
              4 + 1 + 30 + 3 + 1 + (2 + 400) + (2 + 100) + 1 + 253);
    // Equal counts of both characters fit a text whose lines all end in CR LF.
    EXPECT_EQ(std::count(t1.begin(), t1.end(), '\r'), std::count(t1.begin(), t1.end(), '\n'));
    // Terrix1 pads both bounds to 8 characters, while Terrix3 below pads them to 4, where -126
    // fills its field exactly.
    EXPECT_NE(t1.find("\r\n    -126     126\r\n-2147483648\r\n"), std::string::npos);
    const std::string t3 = EncodeConfig(Sample(3, 0));
    EXPECT_NE(t3.find("\r\n-126 126\r\n-2147483648\r\n"), std::string::npos);
    EXPECT_NE(t3.find("\r\n2147483647\r\n"), std::string::npos);
}

// A number as wide as its field would run into the one before it. The encoder then puts a space
// between them, without which -126 and -100 in fields of 4 would read as -126-100.
TEST(ConfigCodecTest, NumbersThatFillTheirFieldsStayApart) {
    Terrix2Config t2 = std::get<Terrix2Config>(Defaults(2));
    // In fields of 6, -32768 and -10000 leave no blank of their own and need the extra space;
    // -9999 has 5 characters and brings its padding along.
    t2.patterns.entries[0].fromRed = -32768;
    t2.patterns.entries[0].fromGreen = -10000;
    t2.patterns.entries[0].fromBlue = -9999;
    // Terrix2's defaults hold 255 at heights -1 to 1, outside the new range, so they would be lost
    // in the text and spoil the comparison. Terrix3's are 0 there and need no clearing.
    t2.colours = ColourRec{};  // only colours first..last are kept
    t2.colours.first = -126;
    t2.colours.last = -100;
    Terrix3Config t3 = std::get<Terrix3Config>(Defaults(3));
    t3.colours.first = -126;
    t3.colours.last = -100;
    struct Case {
        ProgramConfig config;
        int line;
        const char* text;
    };
    const Case cases[] = {
        {t2, 6, "-32768 -10000 -9999"},
        {t2, 47, "    -126    -100"},
        {t3, 27, "-126 -100"},
    };
    for (const Case& c : cases) {
        const std::string bytes = EncodeConfig(c.config);
        // Replacing the line with the expected text must change nothing, which proves that the
        // line already read exactly so.
        EXPECT_EQ(WithLine(bytes, c.line, c.text), bytes) << c.text;
        ProgramConfig read = EmptyLike(c.config);
        ASSERT_FALSE(DecodeConfig(bytes, read)) << c.text;
        EXPECT_TRUE(SameConfig(read, c.config)) << c.text;
    }
}

// Spells out each default text in full, so that any change to a sample, a field width or the order
// of lines fails here.
TEST(ConfigCodecTest, DefaultsAreTheBuiltInFiles) {
    // Delay 5, shadowing on and both inversions off, the same for all four programs.
    const std::vector<std::string> head = {"5", "1", "0", "0"};
    auto with = [&head](std::vector<std::string> rest) {
        std::vector<std::string> lines = head;
        lines.insert(lines.end(), rest.begin(), rest.end());
        return Lines(lines);
    };
    // The selected pattern after the seven entries repeats the first one: P03P03S12 stands again
    // as 3, 3 and 12. Each profile then takes three lines, kind 0, lastIndex 0 and a single
    // height.
    const std::string terrix1 = with({"7",
                                      "P03P03S12: Selected sample 1",
                                      "P02P04S06: Selected sample 2",
                                      "P20P20S09: Selected sample 3",
                                      "P12P12S14: Selected sample 4",
                                      "P10P10S04: Selected sample 5",
                                      "P20P12S08: Selected sample 6",
                                      "P09P07S03: Selected sample 7",
                                      "3",
                                      "3",
                                      "12",
                                      "Selected sample 1",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "0",
                                      "       0       0",
                                      "0"});
    // Entry colours are padded to 6 characters, whereas the current ramp further down has one
    // unpadded number to a line.
    const std::string z = "     0", ff = "   255";
    const std::string terrix2 = with({
        "8",
        z + z + z,
        ff + z + z,
        "Black to red",
        z + z + z,
        z + ff + z,
        "Black to green",
        z + z + z,
        z + z + ff,
        "Black to blue",
        z + z + z,
        ff + ff + z,
        "Black to yellow",
        z + z + z,
        ff + z + ff,
        "Black to purple",
        z + z + z,
        z + ff + ff,
        "Black to light blue",
        z + z + ff,
        ff + ff + z,
        "Blue to yellow",
        ff + z + z,
        z + z + ff,
        "Red to blue",
        "0",
        "0",
        "0",
        "255",
        "0",
        "0",
        "Black to red",
        "2",
        "2",
        "-1",
        "0",
        "1",
        "2",
        "2",
        "-1",
        "0",
        "1",
        "      -1       1",
        "255",
        "255",
        "255",
    });
    // An entry takes three lines: seed, strata padded to 4, comment. The current pattern repeats
    // the first entry, but its strata is not padded.
    const std::string terrix3 = with({
        "6",
        "abc123",
        "  12",
        "Selected sample 1",
        "myname2468",
        "   6",
        "Selected sample 2",
        "08832210",
        "   8",
        "Selected sample 3",
        "qwerty",
        "  11",
        "Selected sample 4",
        "2cool",
        "  15",
        "Selected sample 5",
        "56 pick up stix.",
        "   1",
        "Selected sample 6",
        "abc123",
        "12",
        "Selected sample 1",
        "  -1   1",
        "0",
        "0",
        "0",
    });
    const std::string terrix4 = with({
        "6",
        "ab23",
        "  12",
        "Selected sample 1",
        "myname2446",
        "   6",
        "Selected sample 2",
        "03832210",
        "   8",
        "Selected sample 3",
        "Cold landscape",
        "   3",
        "Selected sample 4",
        "68red'n'pink86",
        "  16",
        "Selected sample 5",
        "xyz",
        "   7",
        "Selected sample 6",
        "0",
        "ab23",
        "12",
        "Selected sample 1",
        "  -1   1",
        "0",
        "0",
        "0",
    });
    const std::string expected[] = {terrix1, terrix2, terrix3, terrix4};
    for (int program = 1; program <= 4; ++program) {
        EXPECT_EQ(DefaultBytes(program), expected[program - 1]) << "program " << program;
    }
}

TEST(ConfigCodecTest, ReadingSkipsWhatTheRulesSkip) {
    const std::string t3 = DefaultBytes(3);
    // Every CR is dropped, leaving LF alone as the line end.
    std::string lfOnly;
    for (char c : t3) {
        if (c != '\r') {
            lfOnly += c;
        }
    }
    const std::string longComment(100, 'c');
    struct Case {
        const char* name;
        std::string bytes;
        std::int16_t delay;
        bool shadowing;
        std::int16_t count;
        std::string comment;  // the current comment
        std::int16_t first;
        std::int16_t last;
    };
    const Case cases[] = {
        {"extra text behind a number", WithLine(t3, 1, "7 minutes, or so"), 7, true, 6,
         "Selected sample 1", -1, 1},
        {"tabs and control characters before it", WithLine(t3, 1, "\t\x01\x1f 7\t#"), 7, true, 6,
         "Selected sample 1", -1, 1},
        {"an overlong text is cut at its limit", WithLine(t3, 26, longComment), 5, true, 6,
         std::string(80, 'c'), -1, 1},
        {"a short file reads zeros and empty texts", Lines({"7", "1"}), 7, true, 0, "", 0, 0},
        {"an empty file", "", 0, false, 0, "", 0, 0},
        {"LF-only line ends", lfOnly, 5, true, 6, "Selected sample 1", -1, 1},
        {"a number may sit on a later line", WithLine(WithLine(t3, 27, "  -5"), 28, "  -3"), 5,
         true, 6, "Selected sample 1", -5, -3},
    };
    for (const Case& c : cases) {
        // Decoding starts from the defaults, not from blank records, so the zeros and empty texts
        // expected of the short files show that missing values overwrite what was there.
        ProgramConfig config = Defaults(3);
        const auto problem = DecodeConfig(c.bytes, config);
        ASSERT_FALSE(problem) << c.name << ": line " << problem->line << ": " << problem->what;
        const auto& t = std::get<Terrix3Config>(config);
        EXPECT_EQ(t.settings.delay, c.delay) << c.name;
        EXPECT_EQ(t.settings.shadowing, c.shadowing) << c.name;
        EXPECT_EQ(t.patterns.count, c.count) << c.name;
        EXPECT_EQ(t.patterns.comment.view(), c.comment) << c.name;
        EXPECT_EQ(t.colours.first, c.first) << c.name;
        EXPECT_EQ(t.colours.last, c.last) << c.name;
    }
}

TEST(ConfigCodecTest, AnOverlongTextLeavesTheNextLineWhereItWas) {
    // The seed line holds 30 characters; the strata number below it still reads.
    const std::string bytes = WithLine(DefaultBytes(3), 24, "abcdefghijklmnopqrstuvwxyz0123");
    ProgramConfig config = Defaults(3);
    ASSERT_FALSE(DecodeConfig(bytes, config));
    const auto& t = std::get<Terrix3Config>(config);
    // The first 20 of the 30 characters are kept. The other ten, uvwxyz0123, must be dropped with
    // their line, or they would be taken for the strata number.
    EXPECT_EQ(t.seed.view(), "abcdefghijklmnopqrst");
    EXPECT_EQ(t.patterns.strata, 12);
}

TEST(ConfigCodecTest, ACountOfZeroIsAnEmptyListAndTheFirstTwoProgramsClearAllEntries) {
    for (int program = 1; program <= 4; ++program) {
        ProgramConfig none = Defaults(program);
        // Sets the count alone; the entries keep their contents, but none of them is written.
        std::visit([](auto& c) { c.patterns.count = 0; }, none);
        const std::string bytes = EncodeConfig(none);
        // Five lines of one digit and CR LF make 15 bytes: the four settings and the count.
        ASSERT_EQ(bytes.substr(0, 15), Lines({"5", "1", "0", "0", "0"}));
        ProgramConfig config = Defaults(program);
        ASSERT_FALSE(DecodeConfig(bytes, config));
        std::visit([](const auto& c) { EXPECT_EQ(c.patterns.count, 0); }, config);
        if (const auto* t1 = std::get_if<Terrix1Config>(&config)) {
            EXPECT_EQ(t1->patterns.entries[0].text.length(), 0u);
        }
        // Entry 7 is the last of the eight default ramps, so clearing has to reach the end of the
        // old list.
        if (const auto* t2 = std::get_if<Terrix2Config>(&config)) {
            EXPECT_EQ(t2->patterns.entries[7].name.length(), 0u);
        }
        // The others keep what the entries held.
        if (const auto* t3 = std::get_if<Terrix3Config>(&config)) {
            EXPECT_EQ(t3->patterns.entries[5].seed.view(), "56 pick up stix.");
        }
    }
}

// Covers text that is no number, numbers beyond their type and numbers beyond a field's own range,
// and expects the exact message for each.
TEST(ConfigCodecTest, AValueThatCannotBeStoredIsReportedWithItsLine) {
    struct Case {
        int program;
        int line;
        const char* text;
        const char* what;
    };
    // Long input is quoted up to 20 characters and then cut with dots. The limit of lastIndex
    // follows the kind read just before it: 99 for Terrix1's kind 0, 399 for Terrix2's kind 2.
    // 4294967295 fails because colours are read as signed numbers.
    const Case cases[] = {
        {1, 1, "5x", "the delay '5x' is not a whole number"},
        {1, 1, "-", "the delay '-' is not a whole number"},
        {1, 1, "32768", "the delay 32768 is outside -32768 to 32767"},
        {1, 1, "123456789012345678901234",
         "the delay '12345678901234567890...' is outside -32768 to 32767"},
        {1, 2, "2", "the shadowing 2 is outside 0 to 1"},
        {2, 4, "-1", "the invertContours -1 is outside 0 to 1"},
        {3, 5, "31", "the entry count 31 is outside 0 to 30"},
        {1, 13, "x3", "the X profile number 'x3' is not a whole number"},
        {1, 17, "3", "the X profile's kind 3 is outside 0 to 2"},
        {1, 21, "100", "the Y profile's lastIndex 100 is outside 0 to 99"},
        {2, 38, "400", "the X profile's lastIndex 400 is outside 0 to 399"},
        {2, 7, "     0   2.5     0", "entry 1's to-green '2.5' is not a whole number"},
        {2, 30, "-32769", "the current from-red -32769 is outside -32768 to 32767"},
        {1, 24, "4294967295", "the colour 4294967295 is outside -2147483648 to 2147483647"},
        {3, 27, "-127   1", "the first -127 is outside -126 to 126"},
        {3, 27, "  -1 127", "the last 127 is outside -126 to 126"},
        // A scheme that colours nothing still has heights for bounds.
        {1, 23, "     200      -5", "the first 200 is outside -126 to 126"},
        {3, 27, "   5 -127", "the last -127 is outside -126 to 126"},
        {3, 10, "40000", "entry 2's strata number 40000 is outside -32768 to 32767"},
        {4, 24, "3", "the WaveKind 3 is outside 0 to 2"},
    };
    for (const Case& c : cases) {
        const std::string bytes = WithLine(DefaultBytes(c.program), c.line, c.text);
        // Sample values differ from the defaults in the text, such as a delay of -32768 against 5,
        // so even one field stored before the failure would show.
        ProgramConfig config = Sample(c.program, 1);
        const std::string before = EncodeConfig(config);
        const auto problem = DecodeConfig(bytes, config);
        // Has to stop the test on failure, since the next lines dereference the problem.
        ASSERT_TRUE(problem) << c.what;
        EXPECT_EQ(problem->line, c.line) << c.what;
        EXPECT_EQ(problem->what, c.what);
        EXPECT_EQ(EncodeConfig(config), before) << c.what << ": a record was half read";
    }
}

TEST(ConfigCodecTest, TheRampNamesComeFromTheStringTable) {
    // Ramp names start at string 16, so string 23 names entry 7. The 90 characters exceed what a
    // name holds, and the strings between are left out on purpose.
    const platform::StringTable strings = {{16, std::string(90, 'n')}, {23, "Rot nach Blau"}};
    const auto config = std::get<Terrix2Config>(programs::Terrix2().defaults(strings));
    EXPECT_EQ(config.patterns.entries[0].name.view(), std::string(80, 'n'));
    // The current ramp starts as a copy of the first entry, shortened name included.
    EXPECT_EQ(config.patterns.current.name.view(), std::string(80, 'n'));
    EXPECT_EQ(config.patterns.entries[7].name.view(), "Rot nach Blau");
    // Entry 3 would take string 19; an id that the table lacks gives an empty name, not an error.
    EXPECT_EQ(config.patterns.entries[3].name.view(), "");
}

}  // namespace
}  // namespace terrix::shell
