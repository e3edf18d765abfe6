// `terrix dialog`: the pictures of the programs' dialogs, made by running the tool as a user
// does, and the arguments it refuses before it opens anything.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/dialogs/DialogFrame.h"
#include "platform/dialogs/DialogTemplate.h"
#include "platform/dialogs/DialogUnits.h"
#include "platform/fonts/TtfFont.h"
#include "platform/system/PngFile.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/ScratchFolder.h"
#include "programs/Programs.h"
#include "programs/terrix1/Terrix1Dialogs.h"
#include "programs/terrix2/Terrix2Dialogs.h"
#include "programs/terrix3/Terrix3Dialogs.h"
#include "programs/terrix4/Terrix4Dialogs.h"
#include "shell/AboutTemplate.h"
#include "shell/OptionsTemplate.h"
#include "tools/terrix/DialogCommand.h"
#include "tools/terrix/tests/RunTerrix.h"

namespace terrix::tool {
namespace {

using platform::Framebuffer;

// The owner-drawn button that shows the preview, in both patterns dialogs.
constexpr int kPreviewId = 100;

// Takes pictures by running the built tool as a child process and works out from the dialog's
// template how large they should be. The expected size comes from the same font and layout
// functions that the dialogs are built on, so no pixel numbers are written down that a change of
// font would make stale.
class DialogCommandTest : public ::testing::Test {
  protected:
    // Runs the built tool (which becomes terrix-dialog) and reads the picture it wrote.
    bool Picture(std::vector<std::string> arguments, const std::string& name,
                 Framebuffer& picture) {
        const std::string path = (folder.path() / name).string();
        // The arguments are a copy, so a caller's list stays as it was. The program and its
        // command go in front and the output path behind, which leaves the tests to give just the
        // options they are about.
        arguments.insert(arguments.begin(), {TERRIX_TOOL, "dialog"});
        arguments.insert(arguments.end(), {"--output", path});
        // Failures are recorded here, with the picture's name, and also returned, so a caller can
        // skip the rest of one case without reporting it again.
        if (!platform::testing::RunToEnd(arguments)) {
            ADD_FAILURE() << "terrix dialog failed for " << name;
            return false;
        }
        std::string error;
        if (!platform::ReadPng(path, picture, error)) {
            ADD_FAILURE() << error;
            return false;
        }
        // Names a folder that gets a copy of each picture, for looking at by eye. The result of
        // this write does not count towards the test.
        if (const char* keep = std::getenv("TERRIX_KEEP_SNAPSHOTS")) {
            platform::WritePng(std::string(keep) + "/" + name, picture,
                               platform::RECT{0, 0, picture.width(), picture.height()}, error);
        }
        return true;
    }

    // Where a dialog of this template lies at this density: its window, its frame and caption
    // around a client area of the template's size in the dialog font's units, and control
    // `id` in that window.
    struct Layout {
        // Both are in pixels and measured from the window's top left corner, as the picture is,
        // and not from the client area's. The control stays an empty rectangle when no id was
        // asked for or the template has no such item.
        platform::SIZE window;
        platform::RECT control;
    };
    static Layout ExpectedLayout(const platform::DialogTemplate& dialog, int dpi, int id = -1) {
        std::string error;
        // The font is opened for the given density, and the dialog units are derived from it, so
        // one template gives a larger window at 192 dpi than at 96.
        const auto font = platform::TtfFont::Open(8, dpi, error);
        EXPECT_NE(font, nullptr) << error;
        // An ASSERT cannot be used in a function that returns a value, so the failed expectation
        // is followed by an empty layout, which then fails the size checks too.
        if (font == nullptr) {
            return {};
        }
        const platform::DialogBaseUnits base = platform::BaseUnitsOf(*font);
        const platform::DialogFrameLayout frame = platform::LayOutDialogFrame(
            *font, platform::SIZE{platform::DialogUnitsToPixelsX(base, dialog.cx),
                                  platform::DialogUnitsToPixelsY(base, dialog.cy)});
        Layout layout{platform::SIZE{frame.width, frame.height}, {}};
        for (const platform::DialogItem& item : dialog.items) {
            // Since -1 means that no control is wanted, items that carry -1 as their own id must
            // not match it.
            if (item.id == id && id != -1) {
                // The far edges are converted as positions, x + cx and y + cy, and not as a
                // separately converted width and height, which could round to another pixel.
                const platform::RECT r = platform::MapDialogRect(
                    base, platform::RECT{item.x, item.y, item.x + item.cx, item.y + item.cy});
                layout.control =
                    platform::RECT{r.left + frame.client.left, r.top + frame.client.top,
                                   r.right + frame.client.left, r.bottom + frame.client.top};
            }
        }
        return layout;
    }

    // How many colours the picture holds: a few for a blank, dozens for controls and text,
    // hundreds more for a drawn preview.
    static std::size_t Colours(const Framebuffer& picture) {
        // Counts distinct pixel values, however often each occurs, so a large plain background
        // adds just one.
        std::unordered_set<platform::Pixel> seen;
        for (int y = 0; y < picture.height(); ++y) {
            seen.insert(picture.row(y), picture.row(y) + picture.width());
        }
        return seen.size();
    }

    platform::testing::ScratchFolder folder;
};

TEST_F(DialogCommandTest, TheOptionsAndAboutDialogsOfEveryProgramHaveTheirTemplatesSize) {
    struct Case {
        const char* name;
        const platform::DialogTemplate& dialog;
    };
    const Case cases[] = {{"options", shell::OptionsTemplate()}, {"about", shell::AboutTemplate()}};
    for (const Case& c : cases) {
        // The expected size is worked out again for each density and not scaled from the first,
        // because it follows the font's measurements.
        for (const int dpi : {96, 192}) {
            // Both programs are held to the one shared template, so their windows must have the
            // same size at the same density.
            for (const char* program : {"1", "4"}) {
                SCOPED_TRACE(std::string(c.name) + " of program " + program + " at " +
                             std::to_string(dpi) + " dpi");
                Framebuffer picture;
                // The name holds all three things that vary, as in "options-4-192.png", so no
                // picture overwrites another.
                const std::string name =
                    std::string(c.name) + "-" + program + "-" + std::to_string(dpi) + ".png";
                if (!Picture({"--program", program, "--name", c.name, "--dpi", std::to_string(dpi)},
                             name, picture)) {
                    continue;
                }
                const platform::SIZE size = ExpectedLayout(c.dialog, dpi).window;
                EXPECT_EQ(picture.width(), size.cx);
                EXPECT_EQ(picture.height(), size.cy);
                // The right size alone would also fit an empty window; more than two colours shows
                // that something was drawn in it.
                EXPECT_GT(Colours(picture), 2u);
            }
        }
    }
}

TEST_F(DialogCommandTest, ThePatternsDialogsShowTheirPreviewsDrawnFromThePatternFiles) {
    struct Case {
        const char* program;
        const platform::DialogTemplate& dialog;
    };
    const Case cases[] = {{"1", programs::Terrix1PatternsTemplate()},
                          {"2", programs::Terrix2PatternsTemplate()},
                          {"3", programs::Terrix3PatternsTemplate()},
                          {"4", programs::Terrix4PatternsTemplate()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("program ") + c.program);
        const std::string name = std::string("patterns-") + c.program;
        Framebuffer drawn;
        // Without --after the tool is left to its own waiting time, in which the preview has to be
        // finished.
        if (!Picture({"--program", c.program, "--name", "patterns", "--data", TERRIX_DATA_DIR},
                     name + ".png", drawn)) {
            continue;
        }
        // No --dpi is given above, so this also holds the tool to 96 as its default.
        const Layout layout = ExpectedLayout(c.dialog, 96, kPreviewId);
        EXPECT_EQ(drawn.width(), layout.window.cx);
        EXPECT_EQ(drawn.height(), layout.window.cy);

        // At once, before the preview has drawn, the controls are there and the preview not:
        // the two pictures differ inside the preview only, over most of it.
        Framebuffer early;
        if (!Picture({"--program", c.program, "--name", "patterns", "--data", TERRIX_DATA_DIR,
                      "--after", "0"},
                     name + "-early.png", early)) {
            continue;
        }
        // The loop below walks both pictures with the bounds of one, so a difference in size has
        // to stop the test here.
        ASSERT_EQ(early.width(), drawn.width());
        ASSERT_EQ(early.height(), drawn.height());
        EXPECT_GT(Colours(early), 2u) << "the controls are drawn even at once";
        const platform::RECT preview = layout.control;
        int differentInside = 0;
        int differentOutside = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                if (drawn.row(y)[x] != early.row(y)[x]) {
                    // Right and bottom lie just outside the rectangle: a preview from 10 to 110
                    // covers the columns 10 to 109.
                    const bool inside = x >= preview.left && x < preview.right &&
                                        y >= preview.top && y < preview.bottom;
                    // The conditional picks one of the two counters, and the increment acts on the
                    // counter itself.
                    ++(inside ? differentInside : differentOutside);
                }
            }
        }
        // This needs the rest of the dialog to be finished at once and to stay still; a control
        // drawn late or changing with time would be counted here.
        EXPECT_EQ(differentOutside, 0);
        // More than half of the area has to change. For a preview of 200 by 100 pixels that means
        // more than 10000 pixels; the rest may happen to have the colour it had before.
        EXPECT_GT(differentInside,
                  (preview.right - preview.left) * (preview.bottom - preview.top) / 2);
    }
}

TEST_F(DialogCommandTest, BadArgumentsAreRefusedWithOneLineAndNoPicture) {
    // One path for all the cases. None of them may create it, so a picture written by one case
    // would make the later ones fail too.
    const std::string out = (folder.path() / "refused.png").string();
    struct Case {
        std::vector<std::string> arguments;
        int code;
        std::string message;  // a part of the one line on standard error
    };
    // Each row has one fault and is otherwise complete, so the option found in the message is the
    // one at fault. The second row leaves out the output path itself.
    const std::vector<Case> cases = {
        {{"--program", "1", "--name", "colours", "--output", out}, 2, "--name"},
        {{"--program", "1", "--name", "options"}, 2, "--output"},
        {{"--program", "5", "--name", "options", "--output", out}, 2, "--program"},
        {{"--name", "options", "--output", out}, 2, "--program"},
        {{"--program", "1", "--name", "options", "--dpi", "0", "--output", out}, 2, "--dpi"},
        {{"--program", "1", "--name", "options", "--after", "-1", "--output", out}, 2, "--after"},
        {{"--program", "1", "--name", "options", "--colour", "--output", out}, 2, "--colour"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.begin(), "dialog");
        const Result result = Terrix(arguments);
        SCOPED_TRACE(result.err);
        EXPECT_EQ(result.code, c.code);
        const std::vector<std::string> lines = Lines(result.err);
        // Must hold before lines[0] is read, as an empty message would have no first line.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.message), std::string::npos);
        EXPECT_TRUE(result.out.empty());
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST(DialogProblemTest, AProgramWithoutTheDialogAskedForIsNamed) {
    // A program as the programs were before their dialogs: no templates at all.
    const shell::ProgramDescriptor bare{.name = "Bare"};
    // A real program with all three dialogs, used to show that the same request passes once the
    // templates exist.
    const shell::ProgramDescriptor& full = *programs::ProgramNumbered(2);
    for (const char* name : {"patterns", "options", "about"}) {
        SCOPED_TRACE(name);
        DialogArguments arguments;
        arguments.name = name;
        arguments.program = ProgramChoice{2, &bare};
        // The message takes its number from the choice and not from the descriptor, whose name
        // "Bare" does not appear in it.
        EXPECT_EQ(DialogProblem(arguments),
                  "program 2 has no " + std::string(name) + " dialog yet");
        arguments.program = ProgramChoice{2, &full};
        // An empty text means that there is no problem.
        EXPECT_EQ(DialogProblem(arguments), "");
    }
}

TEST_F(DialogCommandTest, TheOptionsDialogShowsWhatItsConfigurationHolds) {
    // The defaults with another delay and without shadowing.
    const Result defaults = Terrix({"config", "defaults", "--program", "1"});
    ASSERT_EQ(defaults.code, 0);
    std::vector<std::string> lines = Lines(defaults.out);
    // The lines may still end in a carriage return. It is taken off so that they compare with
    // plain numbers and do not get a second one when they are written back.
    for (std::string& line : lines) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
    }
    ASSERT_GT(lines.size(), 2u);
    // The two settings are changed by their position. These checks stop the test if the order or
    // the defaults ever change, before it edits some other setting.
    ASSERT_EQ(lines[0], "5");
    ASSERT_EQ(lines[1], "1");
    // Two digits in place of one, so the text in the delay's edit is certain to look different.
    lines[0] = "12";
    lines[1] = "0";
    const std::string config = (folder.path() / "terrix1.ini").string();
    {
        // Binary mode keeps the line ends exactly as written, where a text stream could turn the
        // line feed into a pair of its own. The enclosing block closes the file before the tool
        // reads it.
        std::ofstream file(config, std::ios::binary);
        for (const std::string& line : lines) {
            file << line << "\r\n";
        }
    }
    // Makes sure that the tool accepts the edited file, so that a failure further down is about
    // the dialog and not about the configuration.
    ASSERT_EQ(Terrix({"config", "check", "--program", "1", config}).code, 0);

    Framebuffer standard;
    Framebuffer configured;
    ASSERT_TRUE(Picture({"--program", "1", "--name", "options"}, "options-default.png", standard));
    ASSERT_TRUE(Picture({"--program", "1", "--name", "options", "--config", config},
                        "options-config.png", configured));
    ASSERT_EQ(configured.width(), standard.width());
    ASSERT_EQ(configured.height(), standard.height());
    // The delay's edit and the shadowing box differ, nothing below the shadowing box.
    int firstDifferentRow = -1;
    int lastDifferentRow = -1;
    for (int y = 0; y < standard.height(); ++y) {
        // Rows are compared whole. The first differing row is kept once it is set, since -1 means
        // none so far, and the last one moves on with each further difference.
        if (!std::equal(standard.row(y), standard.row(y) + standard.width(), configured.row(y))) {
            firstDifferentRow = firstDifferentRow < 0 ? y : firstDifferentRow;
            lastDifferentRow = y;
        }
    }
    ASSERT_GE(firstDifferentRow, 0) << "the configuration changed nothing";
    // With a height of 300 the last differing row may be 149 at most. A change further down would
    // mean that a setting other than the two edited had altered.
    EXPECT_LT(lastDifferentRow, standard.height() / 2);
}

TEST_F(DialogCommandTest, AConfigurationThatCannotBeReadWritesNoPicture) {
    const std::string out = (folder.path() / "none.png").string();
    const std::string missing = (folder.path() / "missing.ini").string();
    // Runs the tool directly, because Picture would record the expected failure as a failure of
    // the test.
    EXPECT_FALSE(platform::testing::RunToEnd({TERRIX_TOOL, "dialog", "--program", "1", "--name",
                                              "options", "--config", missing, "--output", out}));
    // The tool must not leave an empty or partial picture behind when it gives up.
    EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace terrix::tool
