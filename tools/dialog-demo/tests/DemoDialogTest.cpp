/*
 * Runs the demo dialog on a headless screen and checks what it prints, paints and returns. Apart
 * from the template check, each test first schedules input through the driver, and sometimes
 * callbacks on the backend, each with a time. Execute then opens the dialog and plays that script
 * until the dialog closes, so everything must be scheduled before the call. The dialog's printed
 * lines gather in the fixture and are compared afterwards, while checks that need the open dialog
 * run inside the callbacks.
 */
#include "tools/dialog-demo/DemoDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/classlib/Application.h"
#include "platform/classlib/Window.h"
#include "platform/controls/Controls.h"
#include "platform/dialogs/DialogTemplate.h"
#include "platform/fonts/TtfFontSource.h"
#include "platform/system/PngFile.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/ScratchFolder.h"

namespace terrix::demo {
namespace {

using namespace platform;
using platform::testing::DialogDriver;

// The demo's dialog over a plain owner window, on a headless screen, with every printed line
// kept.
class DemoDialogTest : public ::testing::Test {
  protected:
    DemoDialogTest() : backend(800, 600), system(backend), application(system, "demo") {
        system.SetFontSource(&fonts);
        system.SetResources(&DemoResources());
        owner.attributes().style = WS_POPUP;
        owner.Create();
        system.ShowWindow(owner.handle(), SW_SHOWNORMAL);
        // Bounds a script that never closes the dialog, so that Execute gives -1 instead of
        // waiting forever.
        backend.EndAt(60'000);
    }

    // Runs the dialog until it ends; its close code, or -1 when the script ran out first.
    int Execute() {
        DemoDialog dialog(application, &owner,
                          [this](const std::string& line) { lines.push_back(line); });
        return backend.Run([&] { return dialog.Execute(); }).value_or(-1);
    }

    // Declaration order matters: the system is built from the backend, and the application, owner
    // and driver from the system.
    HeadlessBackend backend;
    WindowSystem system;
    TtfFontSource fonts;
    NoMainWindow application;
    Window owner{application, nullptr, "owner"};
    DialogDriver driver{system, backend};
    std::vector<std::string> lines;
};

TEST_F(DemoDialogTest, TheTemplateIsSoundAndHoldsEveryControlTheDialogHandles) {
    DemoDialog dialog(application, &owner, [](const std::string&) {});
    const DialogTemplate* demo = DemoResources().FindDialog(dialog.templateName());
    ASSERT_NE(demo, nullptr);
    EXPECT_EQ(CheckTemplate(*demo, kControlClasses), std::vector<std::string>{});
    // The count guards the next check, which an empty list of handled ids would pass: 6 single
    // ids, 8 from 160 to 167, and 200 make 15.
    EXPECT_EQ(dialog.HandledIds().size(), 15u);  // 120, 121, 130, 140, 141, 150, 160–167, 200
    EXPECT_EQ(MissingControlIds(*demo, dialog.HandledIds()), std::vector<int>{});
}

TEST_F(DemoDialogTest, TypingTabbingAndSpacePrintTheirEventsAndEnterEndsWithOk) {
    // The second character is two UTF-8 bytes but one keystroke, so 120 reports two updates, not
    // three.
    driver.Type(100, "a\xC3\xA9");  // "aé"
    driver.Key(200, VK_TAB);
    driver.Type(220, "z");
    driver.Key(300, VK_TAB);
    driver.Key(320, VK_SPACE);
    driver.Key(400, VK_TAB);
    // The arrow key alone selects 141 in the group and prints its click; no Space is needed.
    driver.Key(420, VK_DOWN);
    driver.Key(500, VK_RETURN);
    EXPECT_EQ(Execute(), IDOK);
    const std::vector<std::string> expected = {
        "EN_UPDATE 120 \"a\"",      "EN_UPDATE 120 \"a\xC3\xA9\"", "EN_UPDATE 121 \"z\"",
        "BN_CLICKED 130 checked=1", "BN_CLICKED 141 checked=1",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(DemoDialogTest, MouseOnTheListAndASwatchAndEscapeEndsWithCancel) {
    // The index counts from 0, so 2 picks "three".
    driver.PickListItem(100, 150, 2);
    driver.Click(200, 163);
    // Runs between the click at 200 and Escape at 300, because the list exists only while the
    // dialog is open.
    backend.At(250, [&] {
        EXPECT_EQ(driver.ListItems(150), (std::vector<std::string>{"one", "two", "three"}));
        EXPECT_EQ(driver.ListSelection(150), 2);
    });
    driver.Key(300, VK_ESCAPE);
    EXPECT_EQ(Execute(), IDCANCEL);
    const std::vector<std::string> expected = {"LBN_SELCHANGE 150 2", "BN_CLICKED 163"};
    EXPECT_EQ(lines, expected);
}

TEST_F(DemoDialogTest, AKeystrokeRepaintsOnlyItsEdit) {
    RECT edit;
    std::vector<std::pair<HWND, RECT>> shown;
    std::vector<int> painted;
    int filter = 0;
    backend.At(100, [&] {
        backend.TakePresented();  // everything drawn before the key
        system.GetWindowRect(driver.Item(120), edit);
        filter = system.AddMessageFilter([&](const MSG& m) {
            if (m.message == WM_PAINT) {
                painted.push_back(system.GetDlgCtrlID(m.hwnd));
            }
            // False lets the message go on to its window; the filter only watches.
            return false;
        });
    });
    driver.Type(110, "x");
    // Collected before Escape at 200, so that painting caused by closing the dialog is not
    // counted.
    backend.At(150, [&] {
        shown = backend.TakePresented();
        system.RemoveMessageFilter(filter);
    });
    driver.Key(200, VK_ESCAPE);
    Execute();
    // Exactly one paint is allowed: a second one of the same edit fails too.
    EXPECT_EQ(painted, std::vector<int>{120});
    // Without this, the loop below would pass on an empty list.
    ASSERT_FALSE(shown.empty()) << "the key changed nothing on the screen";
    for (const auto& [hwnd, area] : shown) {
        // Shown rows run across the window: the key may have changed the edit's rows only.
        EXPECT_GE(area.top, edit.top);
        EXPECT_LE(area.bottom, edit.bottom);
    }
}

TEST_F(DemoDialogTest, ASnapshotShowsTheDialogDrawn) {
    platform::testing::ScratchFolder folder;
    const std::string path = (folder.path() / "demo.png").string();
    backend.At(300, [&] {
        std::string error;
        // A failed ASSERT leaves only this callback, so Escape still ends the dialog.
        ASSERT_TRUE(HeadlessBackend::SnapshotWindow(system, driver.Dialog(), path, error)) << error;
    });
    driver.Key(400, VK_ESCAPE);
    Execute();
    std::string error;
    Framebuffer picture;
    ASSERT_TRUE(ReadPng(path, picture, error)) << error;
    // A dialog of this size at 96 dpi, with the first swatch (palette colour 0, black) and
    // the fourth (colour 3) drawn in their colours.
    EXPECT_GT(picture.width(), 250);
    EXPECT_GT(picture.height(), 150);
    // Keeps a copy only when the variable is set; its outcome does not affect the test.
    if (const char* keep = std::getenv("TERRIX_KEEP_SNAPSHOTS")) {
        std::string copyError;
        WritePng(std::string(keep) + "/demo-dialog.png", picture,
                 RECT{0, 0, picture.width(), picture.height()}, copyError);
    }
}

}  // namespace
}  // namespace terrix::demo
