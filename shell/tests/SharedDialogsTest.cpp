// The options and about dialogs on the templates the four programs share, driven as a user
// would.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/classlib/Application.h"
#include "platform/classlib/Window.h"
#include "platform/controls/Controls.h"
#include "platform/fonts/TtfFontSource.h"
#include "platform/system/PngFile.h"
#include "platform/system/Resources.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/ScratchFolder.h"
#include "shell/AboutDlg.h"
#include "shell/AboutTemplate.h"
#include "shell/OptionsDlg.h"
#include "shell/OptionsTemplate.h"

namespace terrix {

// For the comparisons of the tests: every field counts.
static bool operator==(const Settings& a, const Settings& b) {
    return a.delay == b.delay && a.shadowing == b.shadowing && a.invertColours == b.invertColours &&
           a.invertContours == b.invertContours;
}

// GoogleTest finds PrintTo through the namespace of the printed type, so it has to stay in terrix.
// Without it a failed comparison of Settings would print raw bytes instead of the four fields.
static void PrintTo(const Settings& s, std::ostream* out) {
    *out << "{delay " << s.delay << ", shadowing " << s.shadowing << ", colours " << s.invertColours
         << ", contours " << s.invertContours << "}";
}

}  // namespace terrix

namespace terrix::shell {
namespace {

using namespace platform;
using platform::testing::DialogDriver;

const StringTable kStrings = {{1, "Invalid value, please try again."}, {2, "ERROR"}};

class SharedDialogsTest : public ::testing::Test {
  protected:
    // The members are already built when the body runs, so the body only wires them: fonts and
    // resources go into the system before the owner is created and any dialog can ask for them.
    // The end set at 60,000 ms of the backend's clock bounds a dialog that no input closes.
    SharedDialogsTest() : backend(800, 600), system(backend), application(system, "Terrix1") {
        system.SetFontSource(&fonts);
        resources.strings = &kStrings;
        resources.dialogs = {{"OPTIONS", &OptionsTemplate()}, {"ABOUT", &AboutTemplate()}};
        // The icon resource is a view into iconPng, so that vector must stay alive and unchanged
        // for as long as the resources are used. It is declared before resources and therefore
        // outlives them.
        resources.icons = {IconResource{"Terrix1", {MakeIconPng()}}};
        system.SetResources(&resources);
        owner.attributes().style = WS_POPUP;
        owner.Create();
        system.ShowWindow(owner.handle(), SW_SHOWNORMAL);
        backend.EndAt(60'000);
    }
    // The fonts are declared after the system and so are destroyed before it. Taking the pointer
    // back here keeps the system from holding a dead font source while the later members and the
    // system itself are torn down.
    ~SharedDialogsTest() override { system.SetFontSource(nullptr); }

    // Execute holds the call until the dialog closes, so a test queues its clicks, keys and checks
    // on the backend first and calls this last. A run that ends without a result gives -1, which
    // is neither IDOK (1) nor IDCANCEL (2), and the test's comparison fails.
    int RunOptions() {
        OptionsDlg dialog(application, &owner, settings, kStrings);
        return backend.Run([&] { return dialog.Execute(); }).value_or(-1);
    }
    int RunAbout() {
        AboutDlg dialog(application, &owner);
        return backend.Run([&] { return dialog.Execute(); }).value_or(-1);
    }

    // Replaces the text of edit 100 key by key: to its end, four backspaces, then the text.
    void Retype(std::int64_t atMs, const std::string& text) {
        // The steps are spaced in time to keep their order: at 100 the click comes at 100, End at
        // 110, the backspaces at 120 to 150 and the text from 170. The initial \" 5\" needs only
        // two of the four backspaces; a text longer than four characters would not be cleared
        // completely.
        driver.Click(atMs, OptionsDlg::kDelayId);
        driver.Key(atMs + 10, VK_END);
        for (int k = 0; k < 4; ++k) {
            driver.Key(atMs + 20 + 10 * k, VK_BACK);
        }
        driver.Type(atMs + 70, text);
    }

    // The program's icon: 32 pixels square, all of kIconColour.
    std::span<const std::uint8_t> MakeIconPng() {
        const std::string path = (iconFolder.path() / "icon.png").string();
        std::string error;
        // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and does not
        // compile in a function that returns one.
        EXPECT_TRUE(WritePng(path, Framebuffer(32, 32, kIconColour), RECT{0, 0, 32, 32}, error))
            << error;
        // Binary mode keeps the PNG's bytes unchanged on platforms that translate line ends in
        // text files.
        std::ifstream in(path, std::ios::binary);
        iconPng.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return iconPng;
    }

    // The snapshot of the dialog, kept when TERRIX_KEEP_SNAPSHOTS names a folder.
    Framebuffer Snapshot(HWND dialog, const std::string& name) {
        platform::testing::ScratchFolder folder;
        const std::string path = (folder.path() / name).string();
        std::string error;
        Framebuffer picture;
        // The picture takes the way through a PNG file, and is read back while the scratch folder
        // is still in scope.
        EXPECT_TRUE(HeadlessBackend::SnapshotWindow(system, dialog, path, error)) << error;
        EXPECT_TRUE(ReadPng(path, picture, error)) << error;
        if (const char* keep = std::getenv("TERRIX_KEEP_SNAPSHOTS")) {
            // The result is not checked: the kept copy is a convenience, and a folder that cannot
            // be written does not fail the test.
            WritePng(std::string(keep) + "/" + name, picture,
                     RECT{0, 0, picture.width(), picture.height()}, error);
        }
        return picture;
    }

    static constexpr Pixel kIconColour = 0xC02020;
    platform::testing::ScratchFolder iconFolder;
    std::vector<std::uint8_t> iconPng;

    // The order of these members matters: the system takes the backend, the application takes the
    // system, the owner takes the application, and the driver takes both system and backend. Each
    // must be declared after what it refers to.
    HeadlessBackend backend;
    WindowSystem system;
    TtfFontSource fonts;
    Resources resources;
    NoMainWindow application;
    Window owner{application, nullptr, "owner"};
    DialogDriver driver{system, backend};
    // The dialog is handed this object, and the tests compare it after the run to see what was
    // stored.
    Settings settings{
        .delay = 5, .shadowing = false, .invertColours = true, .invertContours = false};
};

TEST_F(SharedDialogsTest, TheTemplatesAreSoundAndHoldEveryControlTheDialogsUse) {
    OptionsDlg options(application, &owner, settings, kStrings);
    AboutDlg about(application, &owner);
    // The dialogs are never executed here. They are built only to be asked for their template's
    // name and the ids they handle, which are then looked up in the template.
    const struct {
        const char* name;
        const Dialog& dialog;
        // A vector, so that id lists of different lengths fit the same struct.
        std::vector<int> used;
    } cases[] = {
        {"options", options, {OptionsDlg::kUsedIds.begin(), OptionsDlg::kUsedIds.end()}},
        {"about", about, {AboutDlg::kUsedIds.begin(), AboutDlg::kUsedIds.end()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DialogTemplate* found = resources.FindDialog(c.dialog.templateName());
        ASSERT_NE(found, nullptr);
        // Comparing with an empty vector, instead of asking for empty(), makes a failure print the
        // problems found.
        EXPECT_EQ(CheckTemplate(*found, kControlClasses), std::vector<std::string>{});
        EXPECT_EQ(MissingControlIds(*found, c.dialog.HandledIds()), std::vector<int>{});
        EXPECT_EQ(MissingControlIds(*found, c.used), std::vector<int>{});
    }
    EXPECT_EQ(OptionsTemplate().caption, "Options");
    EXPECT_EQ(AboutTemplate().caption, "Terrix - about");
}

TEST_F(SharedDialogsTest, SetUpShowsTheDelayRightAlignedAndTheSwitches) {
    // The check is only queued here and runs inside RunOptions, at 100 ms, before Escape closes
    // the dialog at 200.
    backend.At(100, [&] {
        EXPECT_EQ(driver.Text(100), " 5");
        EXPECT_FALSE(driver.Checked(110));
        EXPECT_TRUE(driver.Checked(120));
        EXPECT_FALSE(driver.Checked(121));
    });
    driver.Key(200, VK_ESCAPE);
    EXPECT_EQ(RunOptions(), IDCANCEL);
}

struct ValidDelay {
    const char* typed;  // nullptr: OK without editing
    int delay;
};

class ValidDelayTest : public SharedDialogsTest,
                       public ::testing::WithParamInterface<ValidDelay> {};

// Each box is clicked once, so each switch ends as the opposite of its initial value: false, true,
// false becomes true, false, true. Leading blanks and a sign are accepted, so \"  42\" stores 42
// and \"-0\" stores 0.
TEST_P(ValidDelayTest, IsStoredWithTheCheckBoxesOnOk) {
    const ValidDelay& c = GetParam();
    if (c.typed != nullptr) {
        Retype(100, c.typed);
        backend.At(400, [&] { EXPECT_EQ(driver.Text(100), c.typed); });
    }
    driver.Click(500, 110);
    driver.Click(520, 120);
    driver.Click(540, 121);
    driver.Click(600, IDOK);
    EXPECT_EQ(RunOptions(), IDOK);
    EXPECT_EQ(settings, (Settings{.delay = static_cast<std::int16_t>(c.delay),
                                  .shadowing = true,
                                  .invertColours = false,
                                  .invertContours = true}));
    EXPECT_TRUE(backend.messageBoxes().empty());
}

// Every digit counts, up to the longest delay a configuration holds.
INSTANTIATE_TEST_SUITE_P(Delays, ValidDelayTest,
                         ::testing::Values(ValidDelay{nullptr, 5}, ValidDelay{"0", 0},
                                           ValidDelay{"12345", 12345}, ValidDelay{"9999", 9999},
                                           ValidDelay{"32767", 32767}, ValidDelay{"  42", 42},
                                           ValidDelay{"+7", 7}, ValidDelay{"-0", 0}));

class DelayFromTheFileTest : public SharedDialogsTest,
                             public ::testing::WithParamInterface<std::int16_t> {};

TEST_P(DelayFromTheFileTest, IsShownWholeAndOkWithoutAnEditKeepsIt) {
    settings.delay = GetParam();
    const Settings before = settings;
    backend.At(100, [&] { EXPECT_EQ(driver.Text(100), std::to_string(GetParam())); });
    driver.Click(200, IDOK);
    EXPECT_EQ(RunOptions(), IDOK);
    EXPECT_EQ(settings, before);
    EXPECT_TRUE(backend.messageBoxes().empty());
}

// The values start at 10 because a single digit is padded on the left, as 5 is shown as \" 5\",
// and would not equal the plain std::to_string text.
INSTANTIATE_TEST_SUITE_P(Delays, DelayFromTheFileTest,
                         ::testing::Values(std::int16_t{10}, std::int16_t{9999},
                                           std::int16_t{10000}, std::int16_t{32767}));

class InvalidDelayTest : public SharedDialogsTest,
                         public ::testing::WithParamInterface<const char*> {};

// Two boxes are changed along with the bad text, so unchanged settings show that a refused OK
// stores none of the fields, not just no delay.
TEST_P(InvalidDelayTest, IsAnsweredWithTheMessageAndTheFocusOnTheEdit) {
    const char* typed = GetParam();
    const Settings before = settings;
    Retype(100, typed);
    driver.Click(500, 110);
    driver.Click(520, 121);
    driver.Click(600, IDOK);
    HWND dialog{};
    backend.At(700, [&] {
        dialog = driver.Dialog();
        // A failed ASSERT leaves only this lambda; the run goes on to the Cancel at 800 and the
        // checks after it.
        ASSERT_NE(dialog, owner.handle()) << "the dialog closed";
        EXPECT_EQ(driver.FocusId(), 100);
        EXPECT_EQ(driver.Text(100), typed);
    });
    driver.Click(800, IDCANCEL);
    EXPECT_EQ(RunOptions(), IDCANCEL);
    EXPECT_EQ(settings, before);
    // ASSERT, because the next line reads the first entry.
    ASSERT_EQ(backend.messageBoxes().size(), 1u);
    const auto& box = backend.messageBoxes()[0].request;
    EXPECT_EQ(box.caption, "ERROR");
    EXPECT_EQ(box.text, "Invalid value, please try again.");
    EXPECT_EQ(box.style, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(box.owner, dialog);
}

// These border on the accepted texts: 32768 is one above the largest std::int16_t, \"-1\" is
// refused where \"-0\" passes, and \"5 \" fails for its trailing blank although leading ones are
// allowed.
INSTANTIATE_TEST_SUITE_P(Delays, InvalidDelayTest,
                         ::testing::Values("-1", "", "5 ", "ab", "5x", "-", " ", "1 2", "32768",
                                           "99999"));

TEST_F(SharedDialogsTest, TheKeyboardAloneEditsTheOptions) {
    // The focus starts on the delay with its text selected: typing replaces it.
    driver.Type(100, "15");
    // Alt+S switches the shadowing on and Alt+O the contours, while Alt+D moves the focus back to
    // the delay. The colours are left alone and keep their initial true.
    driver.Key(200, 'S', KeyModifiers{.alt = true});
    driver.Key(300, 'O', KeyModifiers{.alt = true});
    driver.Key(400, 'D', KeyModifiers{.alt = true});
    backend.At(450, [&] { EXPECT_EQ(driver.FocusId(), 100); });
    driver.Key(500, VK_RETURN);
    EXPECT_EQ(RunOptions(), IDOK);
    EXPECT_EQ(
        settings,
        (Settings{.delay = 15, .shadowing = true, .invertColours = true, .invertContours = true}));
}

TEST_F(SharedDialogsTest, CancelAfterChangingEverythingStoresNothing) {
    const Settings before = settings;
    Retype(100, "30");
    driver.Click(300, 110);
    driver.Click(320, 120);
    driver.Click(340, 121);
    driver.Click(400, IDCANCEL);
    EXPECT_EQ(RunOptions(), IDCANCEL);
    EXPECT_EQ(settings, before);
}

TEST_F(SharedDialogsTest, TheAboutDialogShowsTheVersionAndOkClosesIt) {
    backend.At(100, [&] { EXPECT_EQ(driver.Text(100), "1.00"); });
    driver.Click(200, IDOK);
    EXPECT_EQ(RunAbout(), IDOK);
}

class SnapshotTest : public SharedDialogsTest, public ::testing::WithParamInterface<int> {};

TEST_P(SnapshotTest, ShowsBothDialogsDrawn) {
    const int dpi = GetParam();
    backend.SetDpi(dpi);
    const std::string suffix = "-" + std::to_string(dpi) + ".png";
    // The pictures and the rectangle are taken while the dialogs are open and examined after the
    // run, when the windows are closed.
    Framebuffer options;
    Framebuffer about;
    RECT icon{};
    backend.At(300, [&] { options = Snapshot(driver.Dialog(), "options" + suffix); });
    driver.Key(400, VK_ESCAPE);
    backend.At(800, [&] {
        about = Snapshot(driver.Dialog(), "about" + suffix);
        // A child's place is given in its dialog's client area, as the snapshot shows it.
        system.GetWindowRect(driver.Item(AboutDlg::kIconId), icon);
    });
    driver.Key(900, VK_ESCAPE);
    OptionsDlg optionsDlg(application, &owner, settings, kStrings);
    AboutDlg aboutDlg(application, &owner);
    const int result =
        backend.Run([&] { return optionsDlg.Execute() * 10 + aboutDlg.Execute(); }).value_or(-1);
    // IDCANCEL is 2, so 22 means that both dialogs were cancelled, one in each decimal digit.
    EXPECT_EQ(result, IDCANCEL * 10 + IDCANCEL);
    // Dialogs of their size, twice as large at twice the density.
    const int scale = dpi / 96;
    // The scale is a whole-number division, exact for the tested 96 and 192: at 192 it is 2, and
    // the options must be wider than 400 pixels.
    EXPECT_GT(options.width(), 200 * scale);
    EXPECT_GT(options.height(), 180 * scale);
    EXPECT_GT(about.width(), 250 * scale);
    EXPECT_GT(about.height(), 200 * scale);
    // The icon fills the middle of its button.
    ASSERT_GT(icon.right, icon.left);
    // The icon is of one colour throughout, so its middle pixel keeps that exact colour even when
    // the icon is drawn larger. The check above rules out an empty rectangle, whose middle would
    // say nothing about the icon.
    EXPECT_EQ(about.at((icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2), kIconColour);
}

INSTANTIATE_TEST_SUITE_P(Densities, SnapshotTest, ::testing::Values(96, 192));

}  // namespace
}  // namespace terrix::shell
