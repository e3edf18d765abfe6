#include "patterns/dialogs/SelectPatternDlg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "patterns/dialogs/tests/PatternDialogFixture.h"
#include "programs/terrix1/Terrix1Dialogs.h"

namespace terrix::editors {
namespace {

using namespace platform;
using testing::Graded;

// A profile that starts at `height` and climbs in steps of one, so that tests can tell
// profiles apart and the preview shows stripes.
ProfileRec SteppedProfile(std::int16_t height, std::int16_t lastIndex) {
    ProfileRec p;
    for (std::size_t i = 0; i < p.heights.size(); ++i) {
        p.heights[i] = static_cast<std::int16_t>(height + static_cast<int>(i % 6));
    }
    p.lastIndex = lastIndex;
    p.kind = 0;
    return p;
}

// `colour` at height 0, darker with every step away from it.
ColourRec Scheme(COLORREF colour, std::int16_t first, std::int16_t last) {
    return Graded(colour, first, last, 3);
}

// The dialog with pattern files of profiles 2, 3 and 5 and strata 0, 2, 6 and 12.
class SelectPatternDlgTest : public testing::PatternDialogTest<SelectPatternDlg> {
  protected:
    SelectPatternDlgTest()
        : PatternDialogTest("terrix1", programs::Terrix1PatternsTemplate(), "select-pattern") {
        WriteFiles();

        list.xProfile = 3;
        list.yProfile = 3;
        list.strata = 12;
        list.comment.Set("Selected sample 1");
        list.count = 1;
        list.entries[0].text.Set("P02P05S06: Second");
        currentX = SteppedProfile(1, 0);
        currentY = SteppedProfile(1, 0);
        currentColours = Scheme(MakeColour(0, 0, 255), -10, 10);
    }

    void WriteFiles() {
        ItemCollection profiles(4, 4);
        for (const std::int16_t id : {std::int16_t{2}, std::int16_t{3}, std::int16_t{5}}) {
            profiles.Add(std::make_unique<ProfileItem>(
                id, SteppedProfile(id, static_cast<std::int16_t>(4 * id))));
        }
        ItemCollection strata(4, 4);
        strata.Add(std::make_unique<StrataItem>(0, Scheme(MakeColour(10, 10, 10), -30, 30)));
        strata.Add(std::make_unique<StrataItem>(2, Scheme(MakeColour(0, 200, 0), -30, 30)));
        strata.Add(std::make_unique<StrataItem>(6, Scheme(MakeColour(200, 0, 0), -30, 30)));
        strata.Add(std::make_unique<StrataItem>(12, Scheme(MakeColour(200, 200, 0), -30, 30)));
        ASSERT_NO_FATAL_FAILURE(WritePatternItems(kProfileFileName, profiles));
        ASSERT_NO_FATAL_FAILURE(WritePatternItems(kStrataFileName, strata));
    }

    // A box that comes up at `boxAtMs`, while the preview's restart is due, stays open across the
    // restart until the Return at `boxAtMs` + 300 answers it; no drawing starts meanwhile, one
    // starts once it has closed. `mend` then makes every edit valid again (from `boxAtMs` + 600),
    // and OK ends the dialog.
    void ExpectTheBoxClosesAtReturnAndThePreviewWaits(
        std::int64_t boxAtMs, const std::function<void(std::int64_t)>& mend) {
        std::vector<std::int64_t> starts;
        RecordStarts(starts);
        std::size_t startsWithTheBox = 0;
        backend.At(boxAtMs + 10, [&] {
            ASSERT_EQ(backend.messageBoxes().size(), 1u);
            EXPECT_EQ(system.ModalWindows().size(), 2u);
            startsWithTheBox = starts.size();
        });
        backend.At(boxAtMs + 290, [&] { EXPECT_EQ(starts.size(), startsWithTheBox); });
        backend.KeyPress(boxAtMs + 300, VK_RETURN);
        backend.At(boxAtMs + 320, [&] { EXPECT_EQ(system.ModalWindows().size(), 1u); });
        std::size_t startsAfterTheBox = 0;
        backend.At(boxAtMs + 500, [&] { startsAfterTheBox = starts.size(); });
        mend(boxAtMs + 600);
        driver.Click(boxAtMs + 900, 1);
        EXPECT_EQ(Execute(), IDOK);
        EXPECT_EQ(startsAfterTheBox, startsWithTheBox + 1);
    }

    std::unique_ptr<SelectPatternDlg> MakeDialog() override {
        return std::make_unique<SelectPatternDlg>(application, &owner, list, currentX, currentY,
                                                  currentColours, settings, testing::kDialogStrings,
                                                  folder.path());
    }

    PatternList1 list;
    ProfileRec currentX;
    ProfileRec currentY;
    ColourRec currentColours;
};

TEST_F(SelectPatternDlgTest, TheTemplateIsSoundAndHoldsEveryControlTheDialogHandles) {
    const auto made = MakeDialog();
    const DialogTemplate* patterns = resources.FindDialog(made->templateName());
    ASSERT_NE(patterns, nullptr);
    // 110, 120–122, 200–202 (and OK and Cancel, which the dialog handles as its own).
    ExpectSoundTemplate(*made, *patterns, "Select Pattern", 7, {100, 130, IDOK, IDCANCEL});
}

TEST_F(SelectPatternDlgTest, OpeningShowsTheCurrentNumbersTheListAndNoSelection) {
    // The numbers set at opening schedule the first drawing, 100 ms on: until then the
    // preview shows the button's own face.
    backend.At(50, [&] { EXPECT_FALSE(dialog->preview().IsRunning()); });
    backend.At(300, [&] {
        EXPECT_EQ(driver.Text(120), " 3");
        EXPECT_EQ(driver.Text(121), " 3");
        EXPECT_EQ(driver.Text(122), "12");
        EXPECT_EQ(driver.Text(130), "Selected sample 1");
        EXPECT_EQ(driver.ListItems(110), std::vector<std::string>{"P02P05S06: Second"});
        EXPECT_EQ(driver.ListSelection(110), -1);
        EXPECT_FALSE(driver.Enabled(201));
        EXPECT_FALSE(driver.Enabled(202));
        EXPECT_FALSE(driver.Enabled(100));
        EXPECT_TRUE(dialog->preview().IsRunning());
    });
    driver.Click(400, 201);  // disabled: nothing happens
    driver.Key(500, VK_ESCAPE);
    EXPECT_EQ(Execute(), IDCANCEL);
    EXPECT_TRUE(backend.messageBoxes().empty());
}

TEST_F(SelectPatternDlgTest, AnAddedEntryReadsBackIntoTheEditsWhenSelected) {
    // The numbers as they are (3, 3, 12), the comment as it is.
    driver.Click(100, 200);
    backend.At(200, [&] {
        EXPECT_EQ(driver.ListItems(110),
                  (std::vector<std::string>{"P02P05S06: Second", "P03P03S12: Selected sample 1"}));
    });
    // Another entry first, so that reading back changes every edit.
    driver.PickListItem(300, 110, 0);
    backend.At(400, [&] {
        EXPECT_EQ(driver.Text(120), "02");
        EXPECT_EQ(driver.Text(121), "05");
        EXPECT_EQ(driver.Text(122), "06");
        EXPECT_EQ(driver.Text(130), "Second");
        EXPECT_TRUE(driver.Enabled(201));
        EXPECT_TRUE(driver.Enabled(202));
    });
    driver.PickListItem(500, 110, 1);
    backend.At(600, [&] {
        EXPECT_EQ(driver.Text(120), "03");
        EXPECT_EQ(driver.Text(121), "03");
        EXPECT_EQ(driver.Text(122), "12");
        EXPECT_EQ(driver.Text(130), "Selected sample 1");
    });
    driver.PickListItem(700, 110, 0);
    driver.Click(800, 1);
    EXPECT_EQ(Execute(), IDOK);
    EXPECT_TRUE(backend.messageBoxes().empty());
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(list.entries[1].text.view(), "P03P03S12: Selected sample 1");
    // The selected entry is what OK hands back: profiles 2 and 5, strata 6, from the files.
    EXPECT_EQ(list.xProfile, 2);
    EXPECT_EQ(list.yProfile, 5);
    EXPECT_EQ(list.strata, 6);
    EXPECT_EQ(list.comment.view(), "Second");
    EXPECT_EQ(currentX.heights[0], 2);
    EXPECT_EQ(currentX.lastIndex, 8);
    EXPECT_EQ(currentY.heights[0], 5);
    EXPECT_EQ(currentColours.colour(0), MakeColour(200, 0, 0));
}

struct TypingCase {
    const char* typed;
    int messages;              // while typing
    std::optional<int> taken;  // by OK; none: OK refuses the text
};

class TypingTest : public SelectPatternDlgTest, public ::testing::WithParamInterface<TypingCase> {};

// Each key is its own EN_UPDATE: "21" is "2" accepted, then "21" refused; " 6" is " " refused,
// then " 6" accepted. OK reads the whole text again: "21" leaves 2 in force, which OK does not
// take.
INSTANTIATE_TEST_SUITE_P(Strata, TypingTest,
                         ::testing::Values(TypingCase{"21", 1, std::nullopt}, TypingCase{"0", 0, 0},
                                           TypingCase{"20", 0, 20}, TypingCase{" 6", 1, 6},
                                           TypingCase{"6 ", 1, std::nullopt},
                                           TypingCase{"x", 1, std::nullopt}, TypingCase{"-0", 1, 0},
                                           TypingCase{"-", 1, std::nullopt}));

TEST_P(TypingTest, TheStrataEditAcceptsZeroToTwentyAndOkTakesOnlyWhatItShows) {
    const TypingCase& c = GetParam();
    const PatternList1 before = list;
    HWND shown;
    backend.At(50, [&] { shown = driver.Dialog(); });
    Replace(100, 122, c.typed);
    driver.Click(300, 130);  // the focus away, to see that the message brings it back
    std::size_t typingMessages = 0;
    backend.At(290, [&] {
        typingMessages = backend.messageBoxes().size();
        EXPECT_EQ(driver.Text(122), c.typed);
        if (c.messages > 0) {
            EXPECT_EQ(driver.FocusId(), 122);
        }
    });
    if (c.taken) {
        driver.Click(400, 1);
        EXPECT_EQ(Execute(), IDOK);
        EXPECT_EQ(list.strata, *c.taken);
    } else {
        ExpectOkRefused(400, 122);
        EXPECT_EQ(Execute(), IDCANCEL);
        EXPECT_EQ(list, before);
    }
    EXPECT_EQ(typingMessages, static_cast<std::size_t>(c.messages));
    ASSERT_EQ(backend.messageBoxes().size(),
              static_cast<std::size_t>(c.messages) + (c.taken ? 0 : 1));
    for (const auto& box : backend.messageBoxes()) {
        EXPECT_EQ(box.request.text, "Invalid value, please try again.");
        EXPECT_EQ(box.request.caption, "ERROR");
        EXPECT_EQ(box.request.style, MB_OK | MB_ICONEXCLAMATION);
        EXPECT_EQ(box.request.owner, shown);
    }
}

TEST_F(SelectPatternDlgTest, AddWithMinusOneInTheYEditShowsTheMessageOnThatEditAndAddsNothing) {
    Replace(100, 121, "-1");
    std::size_t boxesBeforeAdd = 0;
    backend.At(200, [&] { boxesBeforeAdd = backend.messageBoxes().size(); });
    driver.Click(250, 200);
    backend.At(300, [&] {
        ASSERT_EQ(backend.messageBoxes().size(), boxesBeforeAdd + 1);
        EXPECT_EQ(backend.messageBoxes().back().request.caption, "ERROR");
        EXPECT_EQ(driver.FocusId(), 121);
        EXPECT_EQ(driver.ListItems(110), std::vector<std::string>{"P02P05S06: Second"});
    });
    Replace(400, 121, "5");
    driver.Click(600, 1);
    EXPECT_EQ(Execute(), IDOK);
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.yProfile, 5);
}

TEST_F(SelectPatternDlgTest, NumbersAboveTwentyAreStoredByAddAndRefusedWhenSelectedAndByOk) {
    Replace(100, 120, "25");  // "2" accepted, "25" refused by typing
    driver.Click(200, 200);
    backend.At(250,
               [&] { EXPECT_EQ(driver.ListItems(110).back(), "P25P03S12: Selected sample 1"); });
    driver.PickListItem(300, 110, 1);
    backend.At(390, [&] { EXPECT_EQ(driver.Text(120), "25"); });
    ExpectOkRefused(400, 120);
    EXPECT_EQ(Execute(), IDCANCEL);
    // Typing "25", reading it back from the entry, and OK.
    EXPECT_EQ(backend.messageBoxes().size(), 3u);
    EXPECT_EQ(list.xProfile, 3);
    EXPECT_EQ(list.count, 1);
}

TEST_F(SelectPatternDlgTest, TheThirtyFirstEntryShowsTheListFullWarning) {
    list.count = 29;
    for (int i = 0; i < 29; ++i) {
        list.entries[static_cast<std::size_t>(i)].text.Set("P02P02S02: " + std::to_string(i));
    }
    driver.Click(100, 200);  // the 30th
    backend.At(150, [&] { EXPECT_TRUE(ListShows(110, 29)) << "the 30th is scrolled into view"; });
    driver.Click(200, 200);  // the 31st
    driver.Click(300, 1);
    EXPECT_EQ(Execute(), IDOK);
    ASSERT_EQ(backend.messageBoxes().size(), 1u);
    EXPECT_EQ(backend.messageBoxes()[0].request.text, "Maximum list size reached.");
    EXPECT_EQ(backend.messageBoxes()[0].request.caption, "WARNING");
    EXPECT_EQ(backend.messageBoxes()[0].request.style, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(list.count, 30);
    EXPECT_EQ(list.entries[29].text.view(), "P03P03S12: Selected sample 1");
}

TEST_F(SelectPatternDlgTest, DeletingTheOnlyEntryThenOkStoresAnEmptyListThatReopensEmpty) {
    driver.PickListItem(100, 110, 0);
    driver.Click(200, 201);
    backend.At(300, [&] {
        EXPECT_TRUE(driver.ListItems(110).empty());
        EXPECT_FALSE(driver.Enabled(201));
        EXPECT_FALSE(driver.Enabled(202));
    });
    driver.Click(400, 1);
    backend.At(1000, [&] {
        EXPECT_TRUE(driver.ListItems(110).empty());
        EXPECT_FALSE(driver.Enabled(201));
    });
    driver.Click(1100, 202);  // nothing to update
    driver.Key(1200, VK_ESCAPE);
    int second = 0;
    const std::optional<int> first = backend.Run([&] {
        {
            const auto one = MakeDialog();
            EXPECT_EQ(one->Execute(), IDOK);
        }
        EXPECT_EQ(list.count, 0);
        const auto two = MakeDialog();
        second = two->Execute();
        return 0;
    });
    EXPECT_TRUE(first.has_value());
    EXPECT_EQ(second, IDCANCEL);
    EXPECT_EQ(list.count, 0);
}

TEST_F(SelectPatternDlgTest, UpdateReplacesTheSelectedEntryInItsPlace) {
    list.count = 3;
    list.entries[1].text.Set("P03P03S12: Middle");
    list.entries[2].text.Set("P05P05S00: Last");
    driver.PickListItem(100, 110, 1);
    Replace(200, 122, "6");
    driver.Click(300, 202);
    backend.At(400, [&] {
        EXPECT_EQ(driver.ListItems(110),
                  (std::vector<std::string>{"P02P05S06: Second", "P03P03S06: Middle",
                                            "P05P05S00: Last"}));
        EXPECT_EQ(driver.ListSelection(110), -1);
        EXPECT_FALSE(driver.Enabled(202));
    });
    driver.Click(500, 1);
    EXPECT_EQ(Execute(), IDOK);
    EXPECT_EQ(list.entries[1].text.view(), "P03P03S06: Middle");
}

TEST_F(SelectPatternDlgTest, DeleteMovesTheLaterEntriesDownAndFreesTheLastPlace) {
    list.count = 3;
    list.entries[1].text.Set("P03P03S12: Middle");
    list.entries[2].text.Set("P05P05S00: Last");
    driver.PickListItem(100, 110, 1);
    driver.Click(200, 201);
    backend.At(300, [&] {
        EXPECT_EQ(driver.ListItems(110),
                  (std::vector<std::string>{"P02P05S06: Second", "P05P05S00: Last"}));
    });
    driver.Click(400, 201);  // no item selected any more: nothing happens
    driver.Click(500, 1);
    EXPECT_EQ(Execute(), IDOK);
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(list.entries[0].text.view(), "P02P05S06: Second");
    EXPECT_EQ(list.entries[1].text.view(), "P05P05S00: Last");
    EXPECT_EQ(list.entries[2].text.view(), "");
}

TEST_F(SelectPatternDlgTest, ALongCommentLosesItsEndAndTheEntryKeepsSeventyNineCharacters) {
    // A comment this long comes only from a file: the edit shows no more than its width.
    const std::string comment(80, 'c');
    list.comment.Set(comment);
    driver.Click(200, 200);
    driver.Click(300, 1);
    EXPECT_EQ(Execute(), IDOK);
    const std::string expected = "P03P03S12: " + std::string(79 - 11, 'c');
    EXPECT_EQ(list.entries[1].text.view(), expected);
    EXPECT_EQ(list.comment.view(), comment);
}

TEST_F(SelectPatternDlgTest, CancelLeavesTheListAndTheCurrentRecordsUntouched) {
    const PatternList1 listBefore = list;
    const ProfileRec xBefore = currentX;
    const ColourRec coloursBefore = currentColours;
    Replace(100, 120, "5");
    driver.Click(200, 200);
    driver.PickListItem(300, 110, 0);
    driver.Click(400, 201);
    driver.Click(500, 2);
    EXPECT_EQ(Execute(), IDCANCEL);
    EXPECT_EQ(list, listBefore);
    EXPECT_EQ(currentX.heights, xBefore.heights);
    EXPECT_EQ(currentX.lastIndex, xBefore.lastIndex);
    EXPECT_EQ(currentColours.colours, coloursBefore.colours);
}

TEST_F(SelectPatternDlgTest, MissingPatternFilesGiveOneStreamErrorEachAndTheDialogStillWorks) {
    std::filesystem::remove(folder.path() / kProfileFileName);
    std::filesystem::remove(folder.path() / kStrataFileName);
    Replace(100, 120, "5");
    driver.Click(200, 200);
    driver.Click(300, 1);
    EXPECT_EQ(Execute(), IDOK);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Stream Error", "Stream Error"}));
    EXPECT_EQ(list.xProfile, 5);
    EXPECT_EQ(list.entries[1].text.view(), "P05P03S12: Selected sample 1");
    // Nothing found: the working records stay the copies of the current ones.
    EXPECT_EQ(currentX.heights[0], 1);
    EXPECT_EQ(currentColours.colour(0), MakeColour(0, 0, 255));
}

TEST_F(SelectPatternDlgTest, OkDuringADrawingClosesOnTheFirstCloseTickThatFindsItStopped) {
    const testing::OkWhileDrawing ok = ClickOkWhileDrawing(1000);
    ASSERT_NO_FATAL_FAILURE(ExpectClosedOnTheFirstCloseTick(ok, 1000));
    EXPECT_EQ(list.xProfile, 3);
}

TEST_F(SelectPatternDlgTest, ABurstOfChangesLeadsToOneRestart) {
    std::vector<std::int64_t> starts;
    RecordStarts(starts);
    std::size_t startsBeforeBurst = 0;
    backend.At(1000, [&] { startsBeforeBurst = starts.size(); });
    // Within 100 ms: a list pick (three edits set) and a key.
    driver.PickListItem(1010, 110, 0);
    Replace(1030, 122, "2");
    std::size_t startsAfterBurst = 0;
    backend.At(1500, [&] { startsAfterBurst = starts.size(); });
    // A change on its own later: one more.
    Replace(2000, 120, "3");
    driver.Click(2500, 1);
    EXPECT_EQ(Execute(), IDOK);
    EXPECT_EQ(startsBeforeBurst, 1u);
    EXPECT_EQ(startsAfterBurst, 2u);
    EXPECT_EQ(starts.size(), 3u);
}

TEST_F(SelectPatternDlgTest, ABoxFromTypingClosesAtItsFirstReturnAndThePreviewWaitsForIt) {
    backend.LetMessageBoxesWaitForInput(true);
    // "2" schedules a restart 100 ms on; "21", typed 50 ms later, is refused.
    Replace(1000, SelectPatternDlg::kStrataEdit, "2");
    driver.Type(1080, "1");
    // OK takes only what the edit shows: "21" is taken back to "2" first.
    ExpectTheBoxClosesAtReturnAndThePreviewWaits(1080,
                                                 [&](std::int64_t at) { driver.Key(at, VK_BACK); });
    EXPECT_EQ(list.strata, 2);
}

TEST_F(SelectPatternDlgTest, ABoxFromAPickedEntryClosesAtItsFirstReturnAndThePreviewWaitsForIt) {
    backend.LetMessageBoxesWaitForInput(true);
    list.count = 2;
    list.entries[1].text.Set("P25P03S12: Far");
    // The first entry schedules a restart 100 ms on; Down, 50 ms later, reads back 25.
    driver.PickListItem(1000, SelectPatternDlg::kList, 0);
    driver.Key(1050, VK_DOWN);
    // OK refuses the 25 it reads back: the first entry is picked again first.
    ExpectTheBoxClosesAtReturnAndThePreviewWaits(
        1050, [&](std::int64_t at) { driver.PickListItem(at, SelectPatternDlg::kList, 0); });
}

TEST_F(SelectPatternDlgTest, ASnapshotShowsTheDialogWithItsPreviewDrawn) {
    // The preview draws a row a frame: its first scan is whole after about 2.5 s.
    Framebuffer picture;
    ASSERT_NO_FATAL_FAILURE(SnapshotThenCancel(3000, "select-pattern-dialog.png", picture));
    EXPECT_GT(picture.width(), 300);
    EXPECT_GT(picture.height(), 150);
    // The preview (about 114 x 138 pixels at 96 dpi) in the yellows of strata 12; nothing
    // else of the dialog is yellow.
    const int yellow = testing::CountPixels(
        picture, [](COLORREF c) { return RedOf(c) > 80 && GreenOf(c) > 80 && BlueOf(c) < 40; });
    EXPECT_GT(yellow, 114 * 138 * 9 / 10);
    EXPECT_LT(yellow, 114 * 138 * 11 / 10);
}

}  // namespace
}  // namespace terrix::editors
