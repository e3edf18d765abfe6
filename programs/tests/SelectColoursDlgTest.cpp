/*
 * Checks the dialog that edits colour ramps: first the arithmetic that spreads a ramp over the
 * heights, then the dialog itself under scripted input. A dialog test books its key presses,
 * clicks and checks at millisecond times through `driver` and `backend.At`, and they run once
 * Execute has opened the dialog. Windows can therefore be asked about only inside a callback,
 * while results are compared after Execute returns. The dialog works on the fixture's list and
 * current records: OK writes the edited copies back to them and Cancel leaves them as they were. A
 * script has to close the dialog, with OK or Escape, for Execute to return.
 */
#include "patterns/dialogs/SelectColoursDlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "patterns/dialogs/tests/PatternDialogFixture.h"
#include "programs/terrix2/Terrix2Dialogs.h"

namespace terrix::editors {
namespace {

using namespace platform;

ProfileRec Profile(std::vector<std::int16_t> heights, std::uint8_t kind) {
    ProfileRec p;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        p.heights[i] = heights[i];
    }
    // The index of the last height in use, not the count: three heights give 2. The list must not
    // be empty, as that would give -1, and must fit the record's array.
    p.lastIndex = static_cast<std::int16_t>(heights.size() - 1);
    p.kind = kind;
    return p;
}

// Heights 0, 1, 2, ... up to `lastIndex`, then zeros.
ProfileRec Climbing(std::int16_t lastIndex) {
    ProfileRec p;
    for (int i = 0; i <= lastIndex; ++i) {
        // The heights wrap at 7, so a long profile stays low: index 6 holds 6, index 7 holds 0
        // again, and so does index 42. The colour range therefore does not grow with the profile's
        // length.
        p.heights[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i % 7);
    }
    p.lastIndex = lastIndex;
    p.kind = 1;
    return p;
}

// `v` holds red, green and blue of the from-colour, then the same three of the to-colour, which is
// also the order of the edits 120 to 125.
RampRec Ramp(std::string_view name, std::array<std::int16_t, 6> v) {
    RampRec r;
    r.name.Set(name);
    r.fromRed = v[0];
    r.fromGreen = v[1];
    r.fromBlue = v[2];
    r.toRed = v[3];
    r.toGreen = v[4];
    r.toBlue = v[5];
    return r;
}

// `first` is the lowest height the ramp must cover. `reds` holds one expected red for each height
// from there upwards, so its length also fixes the expected last height.
struct RampCase {
    const char* what;
    ProfileRec x;
    ProfileRec y;
    std::array<std::int16_t, 6> values;
    int first;
    std::vector<int> reds;
};

class BuildRampTest : public ::testing::TestWithParam<RampCase> {};

TEST_P(BuildRampTest, SpreadsTheColoursEvenlyOverTheSummedRangeRoundingHalvesToEven) {
    const RampCase& c = GetParam();
    ColourRec colours;
    SelectColoursDlg::BuildRamp(c.x, c.y, Ramp("", c.values), colours);
    EXPECT_EQ(colours.first, c.first);
    // Five reds from -2 must end at -2 + 5 - 1 = 2.
    EXPECT_EQ(colours.last, c.first + static_cast<int>(c.reds.size()) - 1);
    for (std::size_t i = 0; i < c.reds.size(); ++i) {
        SCOPED_TRACE(i);
        const COLORREF got = colours.colour(c.first + static_cast<int>(i));
        EXPECT_EQ(RedOf(got), c.reds[i]);
        // The top byte of a COLORREF must stay 0, because GDI reads other values there as a
        // palette index or a palette-relative colour.
        EXPECT_EQ(got >> 24, 0u);
    }
}

// In the first case five heights make four steps of 255 / 4 = 63.75, giving 0, 63.75, 127.5,
// 191.25 and 255 before rounding. The second has two steps of 126.5 and so tests the half that
// goes down. The last has a single height, where there is no distance to divide by, and the
// from-colour must come out.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildRampTest,
    ::testing::Values(RampCase{"repeated profiles sum to -2..2",
                               Profile({-1, 0, 1}, 2),
                               Profile({-1, 1}, 2),
                               {0, 0, 0, 255, 0, 0},
                               -2,
                               {0, 64, 128, 191, 255}},
                      RampCase{"0 to 253 over -1..1",
                               Profile({-1, 0, 1}, 2),
                               Profile({0}, 2),
                               {0, 0, 0, 253, 0, 0},
                               -1,
                               {0, 126, 253}},
                      // A mirrored profile reaches the negatives of its heights: 1, 2 spans -2..2.
                      RampCase{"kind 0 adds the negatives",
                               Profile({1, 2}, 0),
                               Profile({0}, 2),
                               {0, 0, 0, 255, 0, 0},
                               -2,
                               {0, 64, 128, 191, 255}},
                      RampCase{"kind 1 adds the negatives",
                               Profile({0, 1}, 1),
                               Profile({0}, 1),
                               {255, 0, 0, 0, 0, 0},
                               -1,
                               {255, 128, 0}},
                      RampCase{"kind 2 keeps its own range",
                               Profile({1, 2}, 2),
                               Profile({0}, 2),
                               {10, 0, 0, 20, 0, 0},
                               1,
                               {10, 20}},
                      RampCase{"one height takes the from-colour",
                               Profile({3}, 2),
                               Profile({0}, 2),
                               {77, 0, 0, 200, 0, 0},
                               3,
                               {77}}),
    [](const auto& test) { return "Case" + std::to_string(test.index); });

// Green climbs from 100 to 200 while blue falls from 200 to 0, so swapped channels would show at
// once. The middle height has green (100 + 200) / 2 = 150 and blue (200 + 0) / 2 = 100.
TEST(BuildRamp, GreenAndBlueFollowTheirOwnChannels) {
    ColourRec colours;
    SelectColoursDlg::BuildRamp(Profile({-1, 1}, 2), Profile({0}, 2),
                                Ramp("", {0, 100, 200, 0, 200, 0}), colours);
    EXPECT_EQ(colours.colour(-1), MakeColour(0, 100, 200));
    EXPECT_EQ(colours.colour(0), MakeColour(0, 150, 100));
    EXPECT_EQ(colours.colour(1), MakeColour(0, 200, 0));
}

// The dialog with a profile file of ids 1 to 20, each of the length that WriteProfiles was
// given last.
class SelectColoursDlgTest : public testing::PatternDialogTest<SelectColoursDlg> {
  protected:
    SelectColoursDlgTest()
        : PatternDialogTest("terrix2", programs::Terrix2PatternsTemplate(), "select-colours") {
        list.current = Ramp("Current", {0, 0, 0, 255, 0, 0});
        list.count = 2;
        list.entries[0] = Ramp("Black to green", {0, 0, 0, 0, 255, 0});
        list.entries[1] = Ramp("Blue to yellow", {0, 0, 255, 255, 255, 0});
        currentX = Profile({-1, 0, 1}, 2);
        currentY = Profile({-1, 0, 1}, 2);
        // Matches the two profiles above: -1 to 1 on both axes sums to -2 to 2. With the current
        // ramp the reds over that range are 0, 64, 128, 191 and 255, which later tests rely on.
        currentColours.first = -2;
        currentColours.last = 2;
        WriteProfiles(2);
    }

    // Writes the profile file afresh, so a test that needs another length calls this again before
    // Execute. It is a void method because a fatal assertion returns from the function it stands
    // in, which a constructor does not allow.
    void WriteProfiles(std::int16_t lastIndex) {
        ItemCollection profiles(20, 4);
        for (std::int16_t id = 1; id <= 20; ++id) {
            ProfileRec p = Climbing(lastIndex);
            // Replaces the 0 that Climbing puts first, so a test can read from heights[0] which id
            // the dialog picked.
            p.heights[0] = id;  // tells the profiles apart
            profiles.Add(std::make_unique<ProfileItem>(id, p));
        }
        ASSERT_NO_FATAL_FAILURE(WritePatternItems(kProfileFileName, profiles));
    }

    // Hands over the fixture's own members, since the tests look there for what OK stored. A test
    // can still change `list` up to the moment it calls Execute.
    std::unique_ptr<SelectColoursDlg> MakeDialog() override {
        return std::make_unique<SelectColoursDlg>(application, &owner, list, currentX, currentY,
                                                  currentColours, random, settings,
                                                  testing::kDialogStrings, folder.path());
    }

    // `i` must lie in 0 to 15, the part of the system palette that is read here. Swatch 150 + i
    // and swatch 170 + i stand for entry i.
    PALETTEENTRY PaletteEntry(int i) const {
        PALETTEENTRY entries[16];
        system.GetSystemPaletteEntries(HDC{}, 0, 16, entries);
        return entries[i];
    }

    RandomSource random;
    PatternList2 list;
    ProfileRec currentX;
    ProfileRec currentY;
    ColourRec currentColours;
};

TEST_F(SelectColoursDlgTest, TheTemplateIsSoundAndHoldsEveryControlTheDialogHandles) {
    dialog = MakeDialog();
    const DialogTemplate* patterns = resources.FindDialog(dialog->templateName());
    ASSERT_NE(patterns, nullptr);
    // 110, 120–125, 130, 150–165, 170–185, 200–203.
    ExpectSoundTemplate(*dialog, *patterns, "Select Colours", 44, {100, 140, 141, IDOK, IDCANCEL});
    // The swatches sit 9 units apart in two rows.
    for (const DialogItem& item : patterns->items) {
        const bool top = item.id >= 150 && item.id <= 165;
        const bool bottom = item.id >= 170 && item.id <= 185;
        if (top || bottom) {
            SCOPED_TRACE(item.id);
            // Each swatch is 8 units wide at a pitch of 9, which leaves one unit between
            // neighbours. Swatch 153 stands at 84 + 9 * 3 = 111, with 173 right below it.
            EXPECT_EQ(item.x, 84 + 9 * (item.id - (top ? 150 : 170)));
            EXPECT_EQ(item.y, top ? 56 : 74);
            EXPECT_EQ(item.cx, 8);
            EXPECT_EQ(item.cy, 16);
        }
    }
}

TEST_F(SelectColoursDlgTest, OpeningShowsTheValuesTheNameAndTheListWithNothingSelected) {
    backend.At(300, [&] {
        const std::vector<std::pair<int, std::string>> texts = {
            {120, "0"}, {121, "0"}, {122, "0"},      {123, "255"},
            {124, "0"}, {125, "0"}, {130, "Current"}};
        for (const auto& [id, text] : texts) {
            SCOPED_TRACE(id);
            EXPECT_EQ(driver.Text(id), text);
        }
        EXPECT_EQ(driver.ListItems(110),
                  (std::vector<std::string>{"Black to green", "Blue to yellow"}));
        // Delete (201) and update (202) act on the selected entry, so they stay disabled until
        // there is one.
        EXPECT_FALSE(driver.Enabled(201));
        EXPECT_FALSE(driver.Enabled(202));
    });
    driver.Key(400, VK_ESCAPE);
    EXPECT_EQ(Execute(), IDCANCEL);
}

TEST_F(SelectColoursDlgTest, Swatch153SetsTheFromColourMarksItAndRestartsThePreviewSoon) {
    std::vector<std::int64_t> starts;
    // Collects the start time of each preview drawing in microseconds, while the script's own
    // times are milliseconds.
    RecordStarts(starts);
    const PALETTEENTRY entry = PaletteEntry(3);
    Press(1000, 153);
    backend.At(1100, [&] {
        EXPECT_EQ(driver.Text(120), std::to_string(entry.peRed));
        EXPECT_EQ(driver.Text(121), std::to_string(entry.peGreen));
        EXPECT_EQ(driver.Text(122), std::to_string(entry.peBlue));
        // Markers count from 0 within their row: 153 - 150 = 3. The bottom row must keep its
        // marker at 0, because only the from-colour was set.
        EXPECT_EQ(dialog->topMarker(), 3);
        EXPECT_EQ(dialog->bottomMarker(), 0);
    });
    std::size_t startsBeforeClick = 0;
    // Booked after the press but due before it: callbacks run by their time, not in the order they
    // are booked. The one start it must find is the drawing that opening the dialog set off.
    backend.At(990, [&] { startsBeforeClick = starts.size(); });
    COLORREF lowest = 0;
    // The lowest height, -2, takes the from-colour unmixed, so it shows the new swatch colour
    // exactly once the ramp has been rebuilt.
    backend.At(1400, [&] { lowest = dialog->workingColours().colour(-2); });
    driver.Click(1500, 1);
    EXPECT_EQ(Execute(), IDOK);
    EXPECT_EQ(startsBeforeClick, 1u);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_GT(starts[1], 1'000'000);
    EXPECT_LE(starts[1], 1'000'000 + 300'000 + 34'000);  // the click waits up to two frames
    EXPECT_EQ(lowest, MakeColour(entry.peRed, entry.peGreen, entry.peBlue));
    EXPECT_EQ(list.current.fromRed, entry.peRed);
    EXPECT_EQ(currentColours.colour(-2), lowest);
}

// What a swatch shows, read from its window's pixels: a black frame on its edge, the ring just
// inside it red when it carries the marker, and the focus dots two pixels further in.
struct SwatchLook {
    bool framed = true;
    bool ringRed = true;
    bool ringWhite = true;
    int focusDots = 0;
};

// Reads the swatch from the framebuffer its window is drawn in. `area` tells where the swatch lies
// in that buffer, while `r` has its own coordinates starting at 0, so `at` adds the offset to each
// pixel asked for.
SwatchLook LookOf(const WindowSystem& system, HWND swatch) {
    RECT area;
    const Framebuffer* fb = system.PixelsOf(swatch, &area);
    RECT r;
    system.GetClientRect(swatch, r);
    const auto at = [&](int x, int y) {
        return ColourOfPixel(fb->at(area.left + x, area.top + y));
    };
    SwatchLook look;
    // Every pixel of a ring `inset` pixels in from the edge passes `test`.
    const auto ring = [&](int inset, auto test) {
        bool all = true;
        for (int x = inset; x < r.right - inset; ++x) {
            // The last column and row inside a rectangle are right - 1 and bottom - 1, hence the -
            // 1 before the inset on the far sides.
            all = all && test(at(x, inset)) && test(at(x, r.bottom - 1 - inset));
        }
        for (int y = inset; y < r.bottom - inset; ++y) {
            all = all && test(at(inset, y)) && test(at(r.right - 1 - inset, y));
        }
        return all;
    };
    look.framed = ring(0, [](COLORREF c) { return c == MakeColour(0, 0, 0); });
    look.ringRed = ring(1, [](COLORREF c) { return c == MakeColour(255, 0, 0); });
    look.ringWhite = ring(1, [](COLORREF c) { return c == MakeColour(255, 255, 255); });
    // The centre lies clear of the frame, the ring and the focus dots, so it gives the plain fill
    // to compare the dots with.
    const COLORREF fill = at(r.right / 2, r.bottom / 2);
    for (int x = 3; x < r.right - 3; ++x) {
        for (int y = 3; y < r.bottom - 3; ++y) {
            // The focus rectangle runs 3 pixels in from each edge, and right - 4 is right - 1 - 3.
            // Its dots leave gaps that show the fill, so differing pixels are counted instead of
            // asking the whole ring to differ.
            const bool onDots = x == 3 || y == 3 || x == r.right - 4 || y == r.bottom - 4;
            look.focusDots += onDots && at(x, y) != fill ? 1 : 0;
        }
    }
    return look;
}

TEST_F(SelectColoursDlgTest, SwatchesAreDrawnInsideTheirButtonsWithTheMarkerAndTheFocusShown) {
    // `act` books the step's input from the time it is given. `topMarker` and `focused` are
    // control ids, not indices.
    struct Step {
        const char* name;
        std::function<void(std::int64_t)> act;
        int topMarker;
        int focused;  // the swatch with the focus, 0 for none
    };
    // The steps build on each other within one run of the dialog: each starts with the focus and
    // the marker the one before left. Tab must move the focus alone, and Space must bring the
    // marker after it.
    const Step steps[] = {
        {"as opened", [](std::int64_t) {}, 150, 0},
        {"a press and a release at once on 153",
         [&](std::int64_t at) {
             // Press and release go into one callback so that no time passes between them. The
             // position is also looked up here, as the swatch has no window before the dialog is
             // open.
             backend.At(at, [&] {
                 const POINT p = driver.Middle(153);
                 backend.ButtonDown(backend.ClockMs(), MouseButton::Left, p.x, p.y);
                 backend.ButtonUp(backend.ClockMs(), MouseButton::Left, p.x, p.y);
             });
         },
         153, 153},
        {"Tab onto the next swatch", [&](std::int64_t at) { driver.Key(at, VK_TAB); }, 153, 154},
        {"Space on it", [&](std::int64_t at) { driver.Key(at, VK_SPACE); }, 154, 154},
        {"Tab to the last of the row and Space",
         [&](std::int64_t at) {
             // Eleven Tabs lead from 154 to 165. The last falls 100 ms into the step, so the Space
             // at 150 ms finds the focus settled, and the check follows at 300 ms.
             for (int k = 0; k < 11; ++k) {
                 driver.Key(at + 10 * k, VK_TAB);
             }
             driver.Key(at + 150, VK_SPACE);
         },
         165, 165},
    };
    std::int64_t at = 500;
    for (const Step& s : steps) {
        s.act(at);
        // Copies the step, because the callback runs in Execute, long after this loop is over.
        backend.At(at + 300, [&, s] {
            SCOPED_TRACE(s.name);
            EXPECT_EQ(dialog->topMarker(), s.topMarker - 150);
            // Jumps from 165 to 170, as the ids between the two rows are not swatches.
            for (int id = 150; id < 186; id = id == 165 ? 170 : id + 1) {
                SCOPED_TRACE(id);
                const SwatchLook look = LookOf(system, driver.Item(id));
                // No step touches the bottom row, so its marker stays on the first swatch, 170.
                const bool marked = id == s.topMarker || id == 170;
                EXPECT_TRUE(look.framed);
                EXPECT_EQ(look.ringRed, marked);
                EXPECT_EQ(look.ringWhite, !marked);
                if (id == s.focused) {
                    EXPECT_GT(look.focusDots, 10);
                } else {
                    EXPECT_EQ(look.focusDots, 0);
                }
            }
        });
        at += 400;
    }
    driver.Key(at, VK_ESCAPE);
    EXPECT_EQ(Execute(), IDCANCEL);
}

TEST_F(SelectColoursDlgTest, TwoFiftySixInEdit124ShowsTheMessageAndKeepsTheFocusThere) {
    // Kept while the dialog is open, so that the owner of the message box can be compared after
    // the window has gone.
    HWND shown{};
    backend.At(50, [&] { shown = driver.Dialog(); });
    Replace(100, 124, "256");
    driver.Click(300, 130);
    // Asked just before the click on 130 would move the focus anyway, so it shows that the message
    // itself left the focus on the refused edit.
    backend.At(290, [&] { EXPECT_EQ(driver.FocusId(), 124); });
    Replace(400, 124, "255");
    driver.Click(600, 1);
    EXPECT_EQ(Execute(), IDOK);
    // "2" and "25" pass; "256" is refused once; 255 typed afresh passes.
    ASSERT_EQ(backend.messageBoxes().size(), 1u);
    const auto& box = backend.messageBoxes()[0].request;
    EXPECT_EQ(box.text, "Invalid value, please try again.");
    EXPECT_EQ(box.caption, "ERROR");
    EXPECT_EQ(box.style, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(box.owner, shown);
    EXPECT_EQ(list.current.toGreen, 255);
}

TEST_F(SelectColoursDlgTest, OkBeforeTheRebuildTimerTicksHandsBackTheRampOfTheValuesShown) {
    // The rebuild timer ticks at 1.0 s and 1.2 s; the value is typed and OK pressed between.
    Replace(1000, 120, "255");
    // Proves the premise of the test: the edit already shows 255 while the working ramp still
    // starts black, so OK has to rebuild the ramp itself rather than hand back the stale one.
    backend.At(1045, [&] {
        EXPECT_EQ(driver.Text(120), "255");
        EXPECT_EQ(dialog->workingColours().colour(-2), MakeColour(0, 0, 0));
    });
    driver.Click(1050, 1);
    std::int64_t endedMicros = 0;
    EXPECT_EQ(ExecuteUntilEnded(endedMicros), IDOK);
    EXPECT_EQ(list.current.fromRed, 255);
    // From (255, 0, 0) to (255, 0, 0): every height red.
    for (int h = currentColours.first; h <= currentColours.last; ++h) {
        SCOPED_TRACE(h);
        EXPECT_EQ(currentColours.colour(h), MakeColour(255, 0, 0));
    }
}

// The two lengths lie on either side of the limit for repeating: 4 * 42 = 168 does not exceed 170,
// while 4 * 43 = 172 does.
struct NewPatternCase {
    std::int16_t lastIndex;
    TimeOfDay time;
};

class NewPatternTest : public SelectColoursDlgTest,
                       public ::testing::WithParamInterface<NewPatternCase> {};

TEST_P(NewPatternTest, DrawsProfilesAndKindsFromTheClockSeedAndRepeatsLongProfiles) {
    const NewPatternCase& c = GetParam();
    // Must come before Execute, to replace the short profiles the constructor wrote.
    WriteProfiles(c.lastIndex);
    backend.SetTimeOfDay(c.time);
    // The draws that the seed of the opening time gives.
    RandomSource expected;
    // Hours and minutes fill the low 16 bits, seconds and hundredths the high 16; the shift binds
    // tighter than the `|`, so it moves the second part only. At 9:41:17.03 the parts are 9 * 256
    // + 41 = 2345 and 17 * 256 + 3 = 4355.
    expected.setState(static_cast<std::uint32_t>(c.time.hours * 256 + c.time.minutes) |
                      static_cast<std::uint32_t>(c.time.seconds * 256 + c.time.hundredths) << 16);
    // The order of the four draws matters, as each one moves the generator on: x profile, x kind,
    // y profile, y kind. The + 1 turns a draw from 0 into the first id, 1.
    const int xId = expected.RandomInt(20) + 1;
    const int xKind = expected.RandomInt(3);
    const int yId = expected.RandomInt(20) + 1;
    const int yKind = expected.RandomInt(3);
    // A profile past the limit gets kind 2 whatever was drawn, but the draw is still made, so the
    // y values come from the same place in the sequence either way.
    const auto kindFor = [&](int drawn) { return 4 * c.lastIndex > 170 ? 2 : drawn; };

    driver.Click(500, 203);
    ProfileRec x;
    ProfileRec y;
    // The working profiles are copied while the dialog is open, since Escape discards the new
    // pattern and the current records will not show it.
    backend.At(700, [&] {
        x = dialog->workingX();
        y = dialog->workingY();
    });
    driver.Key(800, VK_ESCAPE);
    EXPECT_EQ(Execute(), IDCANCEL);
    EXPECT_EQ(x.heights[0], xId);
    EXPECT_EQ(y.heights[0], yId);
    EXPECT_EQ(x.lastIndex, c.lastIndex);
    EXPECT_EQ(x.kind, kindFor(xKind));
    EXPECT_EQ(y.kind, kindFor(yKind));
    // Cancel hands nothing back.
    EXPECT_EQ(currentX.lastIndex, 2);
    EXPECT_EQ(currentX.kind, 2);
    EXPECT_EQ(list.current.name.view(), "Current");
}

INSTANTIATE_TEST_SUITE_P(Cases, NewPatternTest,
                         ::testing::Values(NewPatternCase{42, {12, 0, 0, 0}},
                                           NewPatternCase{42, {9, 41, 17, 3}},
                                           NewPatternCase{42, {23, 59, 59, 99}},
                                           NewPatternCase{43, {12, 0, 0, 0}},
                                           NewPatternCase{43, {9, 41, 17, 3}}));

// Tests the test data, not the dialog: if all six kinds drawn at these times were 2, the length-42
// cases could not tell a kept kind from a forced one.
TEST(NewPatternDraws, TheChosenTimesDrawKindsOtherThanRepeatedAtLength42) {
    // So that the length-42 cases above see the drawn kind kept, not only kind 2.
    int notRepeated = 0;
    for (const TimeOfDay t :
         {TimeOfDay{12, 0, 0, 0}, TimeOfDay{9, 41, 17, 3}, TimeOfDay{23, 59, 59, 99}}) {
        RandomSource r;
        r.setState(static_cast<std::uint32_t>(t.hours * 256 + t.minutes) |
                   static_cast<std::uint32_t>(t.seconds * 256 + t.hundredths) << 16);
        // The profile draw is thrown away, but it has to be made for the next draw to be the kind,
        // as in the dialog.
        r.RandomInt(20);
        notRepeated += r.RandomInt(3) != 2 ? 1 : 0;
        r.RandomInt(20);
        notRepeated += r.RandomInt(3) != 2 ? 1 : 0;
    }
    EXPECT_GT(notRepeated, 0);
}

// The list goes from green, yellow to green, white by the update, to green, white, white by the
// add, and to white, white by the delete. The 255 typed into 124 equals the value already there,
// so apart from the name the entry keeps its colours, with a blue of 0.
TEST_F(SelectColoursDlgTest, AddUpdateAndDeleteEditTheCopyThatOkHandsBack) {
    driver.PickListItem(100, 110, 1);
    backend.At(200, [&] {
        EXPECT_EQ(driver.Text(123), "255");
        EXPECT_EQ(driver.Text(125), "0");
        EXPECT_EQ(driver.Text(130), "Blue to yellow");
        EXPECT_TRUE(driver.Enabled(201));
    });
    Replace(300, 130, "Blue to white");
    Replace(500, 124, "255");
    driver.Click(700, 202);  // update
    driver.Click(800, 200);  // add the same ramp at the end
    // This pick also loads the edits, and deleting the entry leaves them alone. That is why OK
    // returns "Black to green" as the current ramp though the list no longer holds it.
    driver.PickListItem(900, 110, 0);
    driver.Click(1000, 201);  // delete "Black to green"
    backend.At(1100, [&] {
        EXPECT_EQ(driver.ListItems(110),
                  (std::vector<std::string>{"Blue to white", "Blue to white"}));
        EXPECT_FALSE(driver.Enabled(201));
    });
    driver.Click(1200, 1);
    EXPECT_EQ(Execute(), IDOK);
    ASSERT_EQ(list.count, 2);
    EXPECT_EQ(list.entries[0], Ramp("Blue to white", {0, 0, 255, 255, 255, 0}));
    EXPECT_EQ(list.entries[1], list.entries[0]);
    // The place freed by the delete must be reset, not left with a copy of the entry that moved
    // down.
    EXPECT_EQ(list.entries[2], RampRec{});
    // The selected entry's values are the current ramp.
    EXPECT_EQ(list.current, Ramp("Black to green", {0, 0, 0, 0, 255, 0}));
}

TEST_F(SelectColoursDlgTest, AnAddedRampIsScrolledIntoViewAndTheListShowsWholeRows) {
    list.count = 12;
    for (int i = 0; i < 12; ++i) {
        list.entries[static_cast<std::size_t>(i)] = Ramp(std::to_string(i), {0, 0, 0, 0, 0, 0});
    }
    backend.At(100, [&] {
        EXPECT_TRUE(ListShows(110, 0));
        // The last of the twelve rows starts out of view, so the later check on row 12 can pass
        // only if the list has scrolled.
        EXPECT_FALSE(ListShows(110, 11));
        platform::RECT r;
        // The height inside the list box's border must divide evenly by the row height, or the
        // bottom row would be cut off.
        system.GetClientRect(driver.Item(110), r);
        EXPECT_EQ(platform::StylePainter::ListBoxInside(r).height() %
                      system.SendMessage(driver.Item(110), LB_GETITEMHEIGHT, 0, 0),
                  0);
    });
    driver.Click(200, 200);
    backend.At(300, [&] {
        EXPECT_EQ(driver.ListItems(110).size(), 13u);
        EXPECT_TRUE(ListShows(110, 12)) << "the new ramp is scrolled into view";
    });
    driver.Key(400, VK_ESCAPE);
    EXPECT_EQ(Execute(), IDCANCEL);
}

// The list is full with 30 entries, so the click on add must bring up the warning and change
// nothing.
TEST_F(SelectColoursDlgTest, AThirtyFirstEntryShowsTheListFullMessage) {
    list.count = 30;
    for (int i = 0; i < 30; ++i) {
        list.entries[static_cast<std::size_t>(i)] = Ramp(std::to_string(i), {0, 0, 0, 0, 0, 0});
    }
    const PatternList2 before = list;
    driver.Click(300, 200);
    driver.Key(500, VK_ESCAPE);
    EXPECT_EQ(Execute(), IDCANCEL);
    ASSERT_EQ(backend.messageBoxes().size(), 1u);
    EXPECT_EQ(backend.messageBoxes()[0].request.text, "Maximum list size reached.");
    EXPECT_EQ(backend.messageBoxes()[0].request.caption, "WARNING");
    EXPECT_EQ(list, before);
}

TEST_F(SelectColoursDlgTest, AnEmptyListIgnoresDeleteAndUpdateAndOkWaitsForTheDrawingToStop) {
    list.count = 0;
    list.entries = {};
    backend.At(300, [&] { EXPECT_TRUE(driver.ListItems(110).empty()); });
    // Disabled, so sent as the program would: nothing happens.
    backend.At(400, [&] {
        // A disabled button takes no click, so the command is sent straight to the dialog. An id
        // alone as wParam leaves the high word 0, which is BN_CLICKED. With nothing selected, the
        // handlers must not touch an entry.
        system.SendMessage(driver.Dialog(), WM_COMMAND, 201, CommandParam(driver.Item(201), 0));
        system.SendMessage(driver.Dialog(), WM_COMMAND, 202, CommandParam(driver.Item(202), 0));
    });
    const testing::OkWhileDrawing ok = ClickOkWhileDrawing(1000);
    EXPECT_EQ(ok.code, IDOK);
    EXPECT_TRUE(ok.runningAtOk);
    EXPECT_EQ(ok.closeTicks.size(), 1u);
    // The dialog object outlives its window, so its preview can still be asked after the dialog
    // has closed.
    EXPECT_FALSE(dialog->preview().IsRunning());
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.entries[0], RampRec{});
    EXPECT_EQ(list.current, Ramp("Current", {0, 0, 0, 255, 0, 0}));
    // OK hands back the ramp built over the heights -2 to 2.
    EXPECT_EQ(currentColours.first, -2);
    EXPECT_EQ(currentColours.last, 2);
    // Height 0 is the middle of -2 to 2, and 127.5 rounds to the even 128.
    EXPECT_EQ(currentColours.colour(0), MakeColour(128, 0, 0));
}

TEST_F(SelectColoursDlgTest, ASnapshotShowsTheRampSwatchesAndBars) {
    // Moves the bottom marker from 170 to 173, which puts a red ring into the picture.
    Press(500, 173);
    Framebuffer picture;
    ASSERT_NO_FATAL_FAILURE(SnapshotThenCancel(3000, "select-colours-dialog.png", picture));
    // The marker of swatch 173 and the red of the preview's top.
    const int red =
        testing::CountPixels(picture, [](COLORREF c) { return c == MakeColour(255, 0, 0); });
    EXPECT_GT(red, 0);
}

}  // namespace
}  // namespace terrix::editors
