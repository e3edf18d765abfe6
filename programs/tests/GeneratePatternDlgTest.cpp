/*
 * Runs the Generate Pattern dialog, in its seeded and its wave form, on a headless display and
 * checks what it shows, what it refuses and what it writes back. A test first schedules clicks,
 * keys and checks at clock times in milliseconds; they take place once the dialog is executed, and
 * the lines after that see the final state. The fixture holds the list, seed, colours and wave
 * function that the dialog is given, so a test can compare them before and after. OK is expected
 * to store the working values there, and Cancel to leave them alone.
 */
#include "patterns/dialogs/GeneratePatternDlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "patterns/dialogs/tests/PatternDialogFixture.h"
#include "programs/terrix3/Terrix3Dialogs.h"
#include "programs/terrix4/Terrix4Dialogs.h"

namespace terrix::editors {
namespace {

using namespace platform;

// `colour` at height 0, darker with every step away from it over -30 to 30.
ColourRec Graded(COLORREF colour) {
    return testing::Graded(colour, -30, 30, 2);
}

PatternRec Entry(std::string_view seed, std::int16_t strata, std::string_view comment) {
    PatternRec r;
    r.seed = SeedText::FromBytes(seed);
    r.strata = strata;
    r.comment.Set(comment);
    return r;
}

// The dialog with strata 1, 6, 7 and 12; the seeded form on Terrix3's template, or the wave
// form on Terrix4's.
class GeneratePatternDlgTest : public testing::PatternDialogTest<GeneratePatternDlg> {
  protected:
    // The base class picks its template from the argument, because the member that remembers the
    // form is not yet set while the base is built.
    explicit GeneratePatternDlgTest(bool withWaves = false)
        : PatternDialogTest(
              "terrix",
              withWaves ? programs::Terrix4PatternsTemplate() : programs::Terrix3PatternsTemplate(),
              "generate-pattern"),
          waves(withWaves) {
        WriteStrata();

        list.strata = 12;
        list.comment.Set("Selected sample 1");
        list.count = 2;
        list.entries[0] = Entry("abc123", 12, "Selected sample 1");
        list.entries[1] = Entry("myname2468", 6, "Selected sample 2");
        list.waveKind = WaveKind::Sine;
        seed = SeedText::FromBytes("abc123");
        // Blue is in none of the schemes written to the file, so these records can be told from
        // any that the dialog loads by a strata number.
        colours = Graded(MakeColour(0, 0, 255));
    }

    // A method of its own because the fatal assertion returns from the function it stands in,
    // which a constructor does not allow.
    void WriteStrata() {
        ItemCollection strata(4, 4);
        strata.Add(std::make_unique<StrataItem>(1, Graded(MakeColour(10, 10, 10))));
        strata.Add(std::make_unique<StrataItem>(6, Graded(MakeColour(200, 0, 0))));
        strata.Add(std::make_unique<StrataItem>(7, Graded(MakeColour(0, 200, 0))));
        strata.Add(std::make_unique<StrataItem>(12, Graded(MakeColour(200, 200, 0))));
        ASSERT_NO_FATAL_FAILURE(WritePatternItems(kStrataFileName, strata));
    }

    // Reads the form at the time of the call, so a test may switch it and make a dialog of the
    // other kind from the same fixture.
    std::unique_ptr<GeneratePatternDlg> MakeDialog() override {
        if (waves) {
            return std::make_unique<GeneratePatternDlg>(application, &owner, list, seed, colours,
                                                        wave, settings, random,
                                                        testing::kDialogStrings, folder.path());
        }
        // The cast selects the constructor without waves. It makes a reference and no copy, so
        // what OK stores still arrives in the fixture's list.
        return std::make_unique<GeneratePatternDlg>(
            application, &owner, static_cast<PatternList3&>(list), seed, colours, settings, random,
            testing::kDialogStrings, folder.path());
    }

    // Snapshots the dialog once its preview has drawn for five seconds: the preview is in
    // the yellows of strata 12, and nothing else of the dialog is yellow.
    void ExpectSnapshotWithYellowPreview(const std::string& name) {
        Framebuffer picture;
        ASSERT_NO_FATAL_FAILURE(SnapshotThenCancel(5000, name, picture));
        // An empty or failed picture is caught here, before its pixels are counted.
        EXPECT_GT(picture.width(), 300);
        // The scheme darkens away from height 0, so its darkest shades may fall below the limit of
        // 40. That is why nine tenths of the preview are enough: 114 x 72 is 8208 pixels, and more
        // than 7387 of them must be yellow. The limit on blue keeps out white and grey.
        const int yellow = testing::CountPixels(
            picture, [](COLORREF c) { return RedOf(c) > 40 && GreenOf(c) > 40 && BlueOf(c) < 30; });
        // The smaller preview, of the wave form, is about 114 x 72 pixels at 96 dpi.
        EXPECT_GT(yellow, 114 * 72 * 9 / 10);
    }

    bool waves;
    RandomSource random;
    PatternList4 list;
    SeedText seed;
    ColourRec colours;
    WaveFunction wave = &SineWave;
};

// TEST_F builds its fixture without arguments, so the wave form is chosen by a class of its own.
class WaveFormTest : public GeneratePatternDlgTest {
  protected:
    WaveFormTest() : GeneratePatternDlgTest(true) {}
};

TEST_F(GeneratePatternDlgTest, BothTemplatesAreSoundAndHoldEveryControlTheirFormHandles) {
    struct Form {
        const DialogTemplate* patterns;
        bool waves;
        std::size_t handled;  // 110, 120, 122, 200–202, and 140–142 for the waves
    };
    const Form forms[] = {{&programs::Terrix3PatternsTemplate(), false, 6},
                          {&programs::Terrix4PatternsTemplate(), true, 9}};
    for (const Form& form : forms) {
        SCOPED_TRACE(form.waves ? "waves" : "seeded");
        // Must be set before the dialog is made, since the fixture itself was built for the seeded
        // form.
        waves = form.waves;
        const auto made = MakeDialog();
        EXPECT_EQ(made->hasWaves(), form.waves);
        EXPECT_EQ(made->templateName(), "patterns");
        EXPECT_EQ(form.patterns->cx, 258);
        EXPECT_EQ(form.patterns->cy, 106);
        ExpectSoundTemplate(*made, *form.patterns, "Generate Pattern", form.handled,
                            {100, 130, IDOK, IDCANCEL});
    }
}

TEST_F(GeneratePatternDlgTest, OpeningShowsTheCurrentPatternAndTheCommentsOfTheList) {
    // Differs from the 12 of the first entry, so the 7 expected below can come only from the
    // list's current strata and not from an entry.
    list.strata = 7;
    // The preview does not start with the dialog but some time later: it is still idle at 50 ms
    // and running at 300.
    backend.At(50, [&] { EXPECT_FALSE(dialog->preview().IsRunning()); });
    backend.At(300, [&] {
        EXPECT_EQ(driver.Text(120), "abc123");
        // On opening, a single digit is padded to two characters. Selecting an entry writes it
        // bare, as "6" in the selection test.
        EXPECT_EQ(driver.Text(122), " 7");
        EXPECT_EQ(driver.Text(130), "Selected sample 1");
        EXPECT_EQ(driver.ListItems(110),
                  (std::vector<std::string>{"Selected sample 1", "Selected sample 2"}));
        EXPECT_EQ(driver.ListSelection(110), -1);
        EXPECT_FALSE(driver.Enabled(201));
        EXPECT_FALSE(driver.Enabled(202));
        EXPECT_TRUE(dialog->preview().IsRunning());
    });
    driver.Click(400, 202);  // disabled: nothing happens
    driver.Key(500, VK_ESCAPE);
    EXPECT_EQ(Execute(), IDCANCEL);
    EXPECT_TRUE(backend.messageBoxes().empty());
}

struct StrataCase {
    const char* typed;
    std::int16_t applied;  // by typing
    COLORREF colour;       // of the scheme applied
    bool taken;            // by OK, which refuses what is no number from 1 to 20
};

class StrataTest : public GeneratePatternDlgTest,
                   public ::testing::WithParamInterface<StrataCase> {};

// The rows cover both sides of the range, a letter and an empty edit, which all fall back to
// scheme 1. The leading blank of " 7" has to be accepted, because the dialog writes its own number
// that way when it opens.
INSTANTIATE_TEST_SUITE_P(Typed, StrataTest,
                         ::testing::Values(StrataCase{"0", 1, MakeColour(10, 10, 10), false},
                                           StrataCase{"21", 1, MakeColour(10, 10, 10), false},
                                           StrataCase{"a", 1, MakeColour(10, 10, 10), false},
                                           StrataCase{"", 1, MakeColour(10, 10, 10), false},
                                           StrataCase{" 7", 7, MakeColour(0, 200, 0), true},
                                           StrataCase{"6", 6, MakeColour(200, 0, 0), true}));

TEST_P(StrataTest, TypingAppliesOneToTwentyAndSilentlyOneForAnythingElseWhichOkRefuses) {
    const StrataCase& c = GetParam();
    const PatternList4 listBefore = list;
    const ColourRec coloursBefore = colours;
    Replace(100, 122, c.typed);
    backend.At(250, [&] {
        // The edit keeps what was typed even when scheme 1 is applied in its place; the text is
        // not corrected.
        EXPECT_EQ(driver.Text(122), c.typed);
        EXPECT_EQ(dialog->strata(), c.applied);
        EXPECT_EQ(dialog->workingColours().colour(0), c.colour);
        EXPECT_TRUE(backend.messageBoxes().empty());
    });
    if (c.taken) {
        driver.Click(300, 1);
        EXPECT_EQ(Execute(), IDOK);
        EXPECT_TRUE(backend.messageBoxes().empty());
        EXPECT_EQ(list.strata, c.applied);
        EXPECT_EQ(colours.colour(0), c.colour);
    } else {
        // The refusal leaves the dialog open, so it ends by a cancel, and the scheme 1 it fell
        // back to never reaches the list or the colours.
        ExpectOkRefused(300, 122);
        EXPECT_EQ(Execute(), IDCANCEL);
        EXPECT_EQ(list, listBefore);
        EXPECT_EQ(colours.colours, coloursBefore.colours);
    }
}

// The working seed is cut to the first 20 of the 22 letters, which is enough to draw from, but OK
// judges the whole text of the edit and the stored seed stays as it was.
TEST_F(GeneratePatternDlgTest, ASeedLongerThanTwentyCharactersDrawsItsStartAndOkRefusesIt) {
    // Narrow letters: the edit holds more of them than a seed has.
    const std::string typed(22, 'i');
    Replace(100, 120, typed);
    backend.At(250, [&] {
        EXPECT_EQ(driver.Text(120), typed);
        EXPECT_EQ(dialog->workingSeed().view(), typed.substr(0, 20));
    });
    ExpectOkRefused(300, 120);
    EXPECT_EQ(Execute(), IDCANCEL);
    EXPECT_EQ(seed.view(), "abc123");
}

// The "x" replaces the empty text in the working seed only, and the edit stays empty. Add stores
// the working seed, and OK then makes it the current one as well.
TEST_F(GeneratePatternDlgTest, AnEmptySeedDrawsTheSeedXAndAddStoresIt) {
    Replace(100, 120, "");
    backend.At(400, [&] {
        EXPECT_EQ(driver.Text(120), "");
        EXPECT_EQ(dialog->workingSeed().view(), "x");
        EXPECT_TRUE(dialog->preview().IsRunning());
    });
    driver.Click(500, 200);
    backend.At(600, [&] {
        // The new entry takes the comment still in its edit, so the list now holds "Selected
        // sample 1" twice; comments need not be unique.
        EXPECT_EQ(driver.ListItems(110).back(), "Selected sample 1");
        EXPECT_FALSE(driver.Enabled(201));  // Add leaves the selection state as it was
    });
    driver.Click(700, 1);
    EXPECT_EQ(Execute(), IDOK);
    EXPECT_EQ(list.count, 3);
    EXPECT_EQ(list.entries[2].seed.view(), "x");
    EXPECT_EQ(list.entries[2].strata, 12);
    EXPECT_EQ(seed.view(), "x");
}

// Index 1 is the second entry, with strata 6. The selection fills the edits and enables Delete
// (201) and Update (202); OK then stores seed, strata, comment and the red of scheme 6 together.
TEST_F(GeneratePatternDlgTest, SelectingAnEntryFillsTheEditsAndOkMakesItCurrent) {
    driver.PickListItem(100, 110, 1);
    backend.At(200, [&] {
        EXPECT_EQ(driver.Text(120), "myname2468");
        EXPECT_EQ(driver.Text(122), "6");
        EXPECT_EQ(driver.Text(130), "Selected sample 2");
        EXPECT_TRUE(driver.Enabled(201));
        EXPECT_TRUE(driver.Enabled(202));
    });
    driver.Click(300, 1);
    EXPECT_EQ(Execute(), IDOK);
    EXPECT_EQ(seed.view(), "myname2468");
    EXPECT_EQ(list.strata, 6);
    EXPECT_EQ(list.comment.view(), "Selected sample 2");
    EXPECT_EQ(colours.colour(0), MakeColour(200, 0, 0));
}

TEST_F(GeneratePatternDlgTest, AnEntryOutsideTheTypedRangeIsAppliedUnchangedAndOkRefusesIt) {
    list.entries[1].strata = 33;  // only a hand-edited file holds this
    // Copied after the 33 has been put in, so the comparison at the end shows that the odd value
    // is neither corrected nor dropped.
    const PatternList4 before = list;
    driver.PickListItem(100, 110, 1);
    backend.At(250, [&] {
        EXPECT_EQ(dialog->strata(), 33);
        // No scheme 33: the colours stay those of the scheme typing applied last (1, for "33").
        EXPECT_EQ(dialog->workingColours().colour(0), MakeColour(10, 10, 10));
    });
    ExpectOkRefused(300, 122);
    EXPECT_EQ(Execute(), IDCANCEL);
    EXPECT_EQ(list, before);
}

// Update and Delete both clear the selection and disable their buttons. The entry therefore has to
// be picked again before the delete at 600 ms can work.
TEST_F(GeneratePatternDlgTest, UpdateAndDeleteWorkOnTheSelectedEntryAndLeaveNoSelection) {
    driver.PickListItem(100, 110, 0);
    Replace(200, 130, "Renamed");
    driver.Click(300, 202);
    backend.At(400, [&] {
        EXPECT_EQ(driver.ListItems(110),
                  (std::vector<std::string>{"Renamed", "Selected sample 2"}));
        EXPECT_EQ(driver.ListSelection(110), -1);
        EXPECT_FALSE(driver.Enabled(201));
        EXPECT_FALSE(driver.Enabled(202));
    });
    driver.Click(450, 201);  // nothing selected: nothing happens
    driver.PickListItem(500, 110, 0);
    driver.Click(600, 201);
    backend.At(700, [&] {
        EXPECT_EQ(driver.ListItems(110), std::vector<std::string>{"Selected sample 2"});
        EXPECT_FALSE(driver.Enabled(202));
    });
    driver.Click(800, 1);
    EXPECT_EQ(Execute(), IDOK);
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.entries[0].comment.view(), "Selected sample 2");
    EXPECT_EQ(list.entries[0].seed.view(), "myname2468");
    // Deleting entry 0 moves the second entry down to its place, and the slot freed at the end is
    // reset to an empty record.
    EXPECT_EQ(list.entries[1], PatternRec{});
}

TEST_F(GeneratePatternDlgTest, TheThirtyFirstEntryShowsTheListFullWarning) {
    // From 29 entries the first Add fills index 29, the 30th and last place. The second Add finds
    // the list full, shows the warning and leaves the count at 30.
    list.count = 29;
    for (int i = 0; i < 29; ++i) {
        list.entries[static_cast<std::size_t>(i)] = Entry("s", 1, std::to_string(i));
    }
    driver.Click(100, 200);
    backend.At(150, [&] { EXPECT_TRUE(ListShows(110, 29)) << "the 30th is scrolled into view"; });
    driver.Click(200, 200);
    driver.Click(300, 1);
    EXPECT_EQ(Execute(), IDOK);
    // Fatal, because the checks below read the first message box.
    ASSERT_EQ(backend.messageBoxes().size(), 1u);
    EXPECT_EQ(backend.messageBoxes()[0].request.text,
              "Maximum list size reached, delete some entries.");
    EXPECT_EQ(backend.messageBoxes()[0].request.caption, "WARNING");
    EXPECT_EQ(backend.messageBoxes()[0].request.style, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(list.count, 30);
    EXPECT_EQ(list.entries[29].seed.view(), "abc123");
}

// Goes through typing, Add and Delete before it cancels, so it would fail if any of them wrote to
// the caller's records straight away and not to a working copy.
TEST_F(GeneratePatternDlgTest, CancelLeavesTheListAndTheCurrentRecordsUntouched) {
    const PatternList4 listBefore = list;
    const ColourRec coloursBefore = colours;
    Replace(100, 120, "other");
    Replace(200, 122, "6");
    driver.Click(300, 200);
    driver.PickListItem(400, 110, 0);
    driver.Click(500, 201);
    driver.Click(600, 2);
    EXPECT_EQ(Execute(), IDCANCEL);
    EXPECT_EQ(list, listBefore);
    EXPECT_EQ(seed.view(), "abc123");
    EXPECT_EQ(colours.colours, coloursBefore.colours);
}

TEST_F(GeneratePatternDlgTest, OkDuringADrawingClosesOnTheFirstCloseTickThatFindsItStopped) {
    const testing::OkWhileDrawing ok = ClickOkWhileDrawing(1000);
    ASSERT_NO_FATAL_FAILURE(ExpectClosedOnTheFirstCloseTick(ok, 1000));
    EXPECT_EQ(seed.view(), "abc123");
}

// Picking the entry fills several edits and the typing at 1030 ms changes one of them again, yet
// the count of starts goes only from 1 to 2. The strata typed last, 7, wins over the entry's 6.
TEST_F(GeneratePatternDlgTest, ABurstOfChangesLeadsToOneRestart) {
    std::vector<std::int64_t> starts;
    RecordStarts(starts);
    std::size_t startsBeforeBurst = 0;
    backend.At(1000, [&] { startsBeforeBurst = starts.size(); });
    driver.PickListItem(1010, 110, 1);
    Replace(1030, 122, "7");
    std::size_t startsAfterBurst = 0;
    backend.At(1500, [&] { startsAfterBurst = starts.size(); });
    driver.Click(1600, 1);
    EXPECT_EQ(Execute(), IDOK);
    EXPECT_EQ(startsBeforeBurst, 1u);
    EXPECT_EQ(startsAfterBurst, 2u);
    EXPECT_EQ(list.strata, 7);
}

// The stored kind is a plain byte, so that a case can hold a value that no wave has, such as 9.
struct OpeningWaveCase {
    std::uint8_t stored;
    int radio;
};

class OpeningWaveTest : public WaveFormTest,
                        public ::testing::WithParamInterface<OpeningWaveCase> {};

INSTANTIATE_TEST_SUITE_P(Kinds, OpeningWaveTest,
                         ::testing::Values(OpeningWaveCase{0, 140}, OpeningWaveCase{1, 141},
                                           OpeningWaveCase{2, 142}, OpeningWaveCase{9, 142}));

// A kind past the last shape comes only from a hand-edited file: it reads as a sawtooth.
TEST_P(OpeningWaveTest, OpeningTurnsOnTheWaveOfTheListAndCancelKeepsIt) {
    const OpeningWaveCase& c = GetParam();
    list.waveKind = static_cast<WaveKind>(c.stored);
    backend.At(200, [&] {
        for (int id = 140; id <= 142; ++id) {
            EXPECT_EQ(driver.Checked(id), id == c.radio) << id;
        }
    });
    driver.Key(300, VK_ESCAPE);
    EXPECT_EQ(Execute(), IDCANCEL);
    // The 9 comes back as 9. Showing it as a sawtooth must not turn it into a 2 when the dialog is
    // cancelled.
    EXPECT_EQ(static_cast<int>(list.waveKind), c.stored);
    EXPECT_EQ(wave, &SineWave);
}

// The count of starts stays at 1 from before the click until 500 ms after it. OK has to store the
// kind in the list and the matching function in the wave pointer, so both are checked.
TEST_F(WaveFormTest, SquareWavesDoNotRestartThePreviewAndOkStoresThem) {
    std::vector<std::int64_t> starts;
    RecordStarts(starts);
    std::size_t startsAtClick = 0;
    backend.At(2900, [&] { startsAtClick = starts.size(); });
    driver.Click(3000, 141);
    std::size_t startsAfterClick = 0;
    backend.At(3500, [&] {
        startsAfterClick = starts.size();
        EXPECT_TRUE(driver.Checked(141));
        EXPECT_FALSE(driver.Checked(140));
        EXPECT_EQ(dialog->waveKind(), WaveKind::Square);
    });
    driver.Click(3600, 1);
    EXPECT_EQ(Execute(), IDOK);
    EXPECT_EQ(startsAtClick, 1u);
    EXPECT_EQ(startsAfterClick, 1u);
    EXPECT_EQ(list.waveKind, WaveKind::Square);
    EXPECT_EQ(wave, &SquareWave);
}

TEST_F(WaveFormTest, CancelAfterChoosingAWaveLeavesTheWaveAsItWas) {
    driver.Click(200, 142);
    driver.PickListItem(300, 110, 1);  // a selection keeps the chosen wave
    backend.At(400, [&] { EXPECT_EQ(dialog->waveKind(), WaveKind::Sawtooth); });
    driver.Click(500, 2);
    EXPECT_EQ(Execute(), IDCANCEL);
    EXPECT_EQ(list.waveKind, WaveKind::Sine);
    EXPECT_EQ(wave, &SineWave);
}

TEST_F(WaveFormTest, TypingDuringAGenerationStopsItAfterItsRowAndGeneratesTheNewSeed) {
    // The generation pumps after every row, and no scan is drawn until it ends. A key is
    // posted to the seed edit as the paint that starts the first generation is taken from
    // the queue, so that the pump after the first generated row delivers it; the restart it
    // schedules brings the second paint, while that generation is still on the stack.
    int rowsDrawn = 0;
    std::int64_t firstRowMicros = 0;
    int previewPaints = 0;
    bool generatingAtSecondPaint = false;
    // The preview and its window exist only once the dialog runs, so the observer and the filter
    // are put in by a step at 10 ms, ahead of the first paint.
    backend.At(10, [&] {
        dialog->preview().SetRowObserver([&](int, int) {
            if (rowsDrawn++ == 0) {
                firstRowMicros = backend.ClockMicros();
            }
        });
        system.AddMessageFilter([&](const MSG& m) {
            if (m.message != WM_PAINT || m.hwnd != driver.Item(GeneratePatternDlg::kPreview)) {
                return false;
            }
            ++previewPaints;
            if (previewPaints == 1) {
                // Posted and not sent: the letter waits in the queue until the generation pumps,
                // and so arrives in the middle of it.
                system.PostMessage(driver.Item(GeneratePatternDlg::kSeedEdit), WM_CHAR, 'Z', 0);
            } else if (previewPaints == 2) {
                // Running with no row drawn yet means that the field is still being generated,
                // which is the moment this test is about.
                generatingAtSecondPaint = dialog->preview().IsRunning() && rowsDrawn == 0;
            }
            // False lets the message go on to its window; the filter only watches.
            return false;
        });
    });
    // The click gives the seed edit the focus and End puts the caret behind its text, so the
    // posted letter makes "abc123Z". Both must be done before the first paint posts the letter.
    driver.Click(30, 120);
    driver.Key(40, VK_END);
    // The typing's restart paint stopped the generation: nothing was drawn, and 100 ms on
    // the new seed's field is generated and drawn.
    backend.At(150, [&] {
        EXPECT_FALSE(dialog->preview().IsRunning());
        EXPECT_EQ(rowsDrawn, 0);
        EXPECT_EQ(dialog->workingSeed().view(), "abc123Z");
    });
    driver.Click(3000, 1);
    EXPECT_EQ(Execute(), IDOK);
    EXPECT_TRUE(generatingAtSecondPaint);
    EXPECT_GT(rowsDrawn, 0);
    // Nothing was drawn at the check at 150 ms, so the first row can belong only to the second
    // generation. Had no row been drawn at all, this would still be 0 and fail.
    EXPECT_GE(firstRowMicros, 200'000);
    EXPECT_EQ(seed.view(), "abc123Z");
}

TEST_F(WaveFormTest, OkDuringAGenerationEndsItAndClosesOnTheNextCloseTick) {
    // OK arrives through the pump after the first generated row.
    int rowsDrawn = 0;
    bool okPosted = false;
    std::vector<std::int64_t> closeTicks;
    backend.At(10, [&] {
        dialog->preview().SetRowObserver([&](int, int) { ++rowsDrawn; });
        system.AddMessageFilter([&](const MSG& m) {
            if (m.message == WM_PAINT && m.hwnd == driver.Item(GeneratePatternDlg::kPreview) &&
                !okPosted) {
                // The flag is set so that a later paint does not post a second OK. The message has
                // the form of a click on the button.
                okPosted = true;
                system.PostMessage(driver.Dialog(), WM_COMMAND, IDOK,
                                   CommandParam(driver.Item(IDOK), BN_CLICKED));
            }
            return false;
        });
    });
    RecordCloseTicks(10, closeTicks);
    // Chooses the square wave before the first paint, so that OK has a change to store although
    // the preview never gets to draw.
    driver.Click(30, 141);
    std::int64_t endedMicros = 0;
    const std::optional<int> code = ExecuteUntilEnded(endedMicros);
    EXPECT_EQ(code, IDOK);
    ASSERT_TRUE(okPosted);
    EXPECT_EQ(rowsDrawn, 0);
    // A single tick means that the dialog closed on the first one it got. The check is fatal
    // because the next line reads that tick.
    ASSERT_EQ(closeTicks.size(), 1u);
    EXPECT_EQ(endedMicros, closeTicks[0]);
    EXPECT_FALSE(dialog->preview().IsRunning());
    EXPECT_EQ(list.waveKind, WaveKind::Square);
    EXPECT_EQ(wave, &SquareWave);
}

TEST_F(GeneratePatternDlgTest, ASnapshotShowsTheDialogWithItsFieldDrawn) {
    ExpectSnapshotWithYellowPreview("generate-pattern-seeded.png");
}

// The wave form has the smaller preview, so this is the case that the pixel limit in the shared
// helper is measured for.
TEST_F(WaveFormTest, ASnapshotShowsTheDialogWithItsWavesDrawn) {
    ExpectSnapshotWithYellowPreview("generate-pattern-waves.png");
}

}  // namespace
}  // namespace terrix::editors
