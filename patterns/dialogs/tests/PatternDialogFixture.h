#pragma once
// What the tests of the pattern dialogs share: the dialog over a plain owner window on a
// headless screen, with its pattern files in a scratch folder, and the steps and checks of a
// session with it that every dialog has (typing, timing the preview, snapshots).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/PatternRecords.h"
#include "engine/core/Settings.h"
#include "patterns/files/ItemCollection.h"
#include "patterns/files/PatternFile.h"
#include "patterns/files/StreamTypeRegistry.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/classlib/Application.h"
#include "platform/classlib/Window.h"
#include "platform/controls/Controls.h"
#include "platform/dialogs/DialogTemplate.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/fonts/TtfFontSource.h"
#include "platform/gdi/StylePainter.h"
#include "platform/system/PngFile.h"
#include "platform/system/Resources.h"
#include "platform/system/StringTable.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/ScratchFolder.h"

namespace terrix::editors::testing {

using platform::NoMainWindow;

// The strings of the programs that the dialogs show.
inline const platform::StringTable kDialogStrings = {
    {1, "Invalid value, please try again."},
    {2, "ERROR"},
    {3, "WARNING"},
    {4, "Maximum list size reached."},
    {6, "Maximum list size reached, delete some entries."},
};

// `colour` at height 0 and `fadePercent` darker with every step away from it, from `first`
// to `last`, so that a snapshot shows the field's shape and tells schemes apart.
inline ColourRec Graded(platform::COLORREF colour, std::int16_t first, std::int16_t last,
                        int fadePercent) {
    ColourRec c;
    for (int h = first; h <= last; ++h) {
        const int keep = 100 - fadePercent * std::abs(h);
        const auto part = [keep](int v) { return static_cast<std::uint8_t>(v * keep / 100); };
        c.colour(h) = MakeColour(part(RedOf(colour)), part(GreenOf(colour)), part(BlueOf(colour)));
    }
    c.first = first;
    c.last = last;
    return c;
}

// The pixels of `picture` whose colour passes `test`.
inline int CountPixels(const platform::Framebuffer& picture,
                       const std::function<bool(platform::COLORREF)>& test) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (test(platform::ColourOfPixel(picture.row(y)[x]))) {
                ++count;
            }
        }
    }
    return count;
}

// What OK while the preview draws came to.
struct OkWhileDrawing {
    std::optional<int> code;
    bool runningAtOk = false;
    std::vector<std::int64_t> closeTicks;  // the clock at each tick of the close timer
    std::int64_t endedMicros = 0;
};

// The fixture of one dialog class; a test's fixture makes the dialog on its own records.
template <class PatternDialog>
class PatternDialogTest : public ::testing::Test {
  protected:
    PatternDialogTest(const char* programName, const platform::DialogTemplate& patterns,
                      std::string_view folderLabel)
        : backend(800, 600),
          system(backend),
          application(system, programName),
          folder(folderLabel) {
        system.SetFontSource(&fonts);
        resources.strings = &kDialogStrings;
        resources.dialogs = {{"PATTERNS", &patterns}};
        system.SetResources(&resources);
        owner.attributes().style = platform::WS_POPUP;
        owner.Create();
        system.ShowWindow(owner.handle(), platform::SW_SHOWNORMAL);
        backend.EndAt(60'000);
    }

    virtual std::unique_ptr<PatternDialog> MakeDialog() = 0;

    // Runs the dialog until it ends; its close code, or -1 when the script ran out first.
    int Execute() {
        dialog = MakeDialog();
        return backend.Run([&] { return dialog->Execute(); }).value_or(-1);
    }

    // Runs the dialog until it ends, and the clock then.
    std::optional<int> ExecuteUntilEnded(std::int64_t& endedMicros) {
        return backend.Run([&] {
            dialog = MakeDialog();
            const int result = dialog->Execute();
            endedMicros = backend.ClockMicros();
            return result;
        });
    }

    // Replaces the text of an edit as a user does: a click into it, the whole text selected
    // with Shift+Home from its end, then the keys (Delete for an empty text). Takes 30 ms
    // plus 2 ms a character.
    void Replace(std::int64_t atMs, int id, std::string_view text) {
        driver.Click(atMs, id);
        driver.Key(atMs + 10, platform::VK_END);
        driver.Key(atMs + 20, platform::VK_HOME, platform::KeyModifiers{.shift = true});
        if (text.empty()) {
            driver.Key(atMs + 30, platform::VK_DELETE);
        } else {
            driver.Type(atMs + 30, text);
        }
    }

    // OK at `atMs` refuses what edit `id` shows: one more invalid-value message, owned by the
    // dialog, which stays open with the focus on that edit until the Escape 100 ms on.
    void ExpectOkRefused(std::int64_t atMs, int id) {
        auto boxesBefore = std::make_shared<std::size_t>(0);
        backend.At(atMs - 10,
                   [this, boxesBefore] { *boxesBefore = backend.messageBoxes().size(); });
        driver.Click(atMs, platform::IDOK);
        backend.At(atMs + 60, [this, boxesBefore, id] {
            ASSERT_TRUE(dialog->handle()) << "OK closed the dialog";
            EXPECT_EQ(driver.Dialog(), dialog->handle());
            EXPECT_EQ(driver.FocusId(), id);
            ASSERT_EQ(backend.messageBoxes().size(), *boxesBefore + 1);
            const platform::MessageBoxRequest& box = backend.messageBoxes().back().request;
            EXPECT_EQ(box.text, "Invalid value, please try again.");
            EXPECT_EQ(box.caption, "ERROR");
            EXPECT_EQ(box.style, platform::MB_OK | platform::MB_ICONEXCLAMATION);
            EXPECT_EQ(box.owner, dialog->handle());
        });
        driver.Key(atMs + 100, platform::VK_ESCAPE);
    }

    // A press held as a user holds it, so that the button is drawn pushed in between.
    void Press(std::int64_t atMs, int id) {
        backend.At(atMs, [this, id] {
            const platform::POINT p = driver.Middle(id);
            backend.ButtonDown(backend.ClockMs(), platform::MouseButton::Left, p.x, p.y);
            backend.ButtonUp(backend.ClockMs() + 80, platform::MouseButton::Left, p.x, p.y);
        });
    }

    // The clock at the start of every drawing from the dialog's opening on: the first row of
    // its first scan.
    void RecordStarts(std::vector<std::int64_t>& starts) {
        backend.At(10, [this, &starts] {
            dialog->preview().SetRowObserver([this, &starts](int scan, int rows) {
                if (scan == 1 && rows == 1) {
                    starts.push_back(backend.ClockMicros());
                }
            });
        });
    }

    // The clock at every tick of the close timer from `fromMs` on.
    void RecordCloseTicks(std::int64_t fromMs, std::vector<std::int64_t>& ticks) {
        backend.At(fromMs, [this, &ticks] {
            system.AddMessageFilter([this, &ticks](const platform::MSG& m) {
                if (m.message == platform::WM_TIMER && m.wParam == PatternDialog::kCloseTimer) {
                    ticks.push_back(backend.ClockMicros());
                }
                return false;
            });
        });
    }

    // Clicks OK at `atMs`, when the preview draws, and runs the dialog until it ends.
    OkWhileDrawing ClickOkWhileDrawing(std::int64_t atMs) {
        OkWhileDrawing result;
        backend.At(atMs, [this, &result] { result.runningAtOk = dialog->preview().IsRunning(); });
        RecordCloseTicks(atMs, result.closeTicks);
        driver.Click(atMs, platform::IDOK);
        result.code = ExecuteUntilEnded(result.endedMicros);
        return result;
    }

    // OK stopped the drawing, which returned at its next row; the first tick of the close
    // timer, 100 ms on, found it stopped and ended the dialog.
    void ExpectClosedOnTheFirstCloseTick(const OkWhileDrawing& ok, std::int64_t okAtMs) {
        EXPECT_EQ(ok.code, platform::IDOK);
        ASSERT_TRUE(ok.runningAtOk);
        ASSERT_EQ(ok.closeTicks.size(), 1u);
        EXPECT_EQ(ok.endedMicros, ok.closeTicks[0]);
        EXPECT_GE(ok.endedMicros - okAtMs * 1000, 100'000);
        // The click waits up to two frames.
        EXPECT_LE(ok.endedMicros - okAtMs * 1000, 100'000 + 34'000);
        EXPECT_FALSE(dialog->preview().IsRunning());
    }

    // Snapshots the dialog at `atMs` and cancels it 100 ms later; the picture is kept as
    // `name` in the folder that TERRIX_KEEP_SNAPSHOTS names, when it names one.
    void SnapshotThenCancel(std::int64_t atMs, const std::string& name,
                            platform::Framebuffer& picture) {
        platform::testing::ScratchFolder pictures;
        const std::string path = (pictures.path() / name).string();
        backend.At(atMs, [&] {
            std::string error;
            ASSERT_TRUE(
                platform::HeadlessBackend::SnapshotWindow(system, driver.Dialog(), path, error))
                << error;
        });
        driver.Key(atMs + 100, platform::VK_ESCAPE);
        EXPECT_EQ(Execute(), platform::IDCANCEL);
        std::string error;
        ASSERT_TRUE(platform::ReadPng(path, picture, error)) << error;
        if (const char* keep = std::getenv("TERRIX_KEEP_SNAPSHOTS")) {
            std::string copyError;
            platform::WritePng(std::string(keep) + "/" + name, picture,
                               platform::RECT{0, 0, picture.width(), picture.height()}, copyError);
        }
    }

    // The dialog's template is sound, holds every control the dialog handles (`handled` of
    // them) and the controls in `alsoUsed`.
    void ExpectSoundTemplate(const PatternDialog& made, const platform::DialogTemplate& patterns,
                             std::string_view caption, std::size_t handled,
                             const std::vector<int>& alsoUsed) {
        EXPECT_EQ(patterns.caption, caption);
        EXPECT_EQ(patterns.className, "bordlg");
        EXPECT_EQ(platform::CheckTemplate(patterns, platform::kControlClasses),
                  std::vector<std::string>{});
        EXPECT_EQ(made.HandledIds().size(), handled);
        EXPECT_EQ(platform::MissingControlIds(patterns, made.HandledIds()), std::vector<int>{});
        EXPECT_EQ(platform::MissingControlIds(patterns, alsoUsed), std::vector<int>{});
    }

    // Writes `items` as the pattern file `fileName` into the folder; a stream error fails.
    void WritePatternItems(std::string_view fileName, const ItemCollection& items) {
        StreamTypeRegistry types;
        RegisterPatternTypes(types);
        const StreamErrorReporter fail = [](int code, int info) {
            FAIL() << "stream error " << code << " " << info;
        };
        ASSERT_TRUE(WritePatternFile(types, fileName, items, fail, folder.path().string()));
    }

    // Whether item `index` of list box `id` shows whole: between the top item and the last
    // row that fits.
    bool ListShows(int id, int index) {
        const platform::HWND list = driver.Item(id);
        platform::RECT r;
        system.GetClientRect(list, r);
        const auto rowHeight = system.SendMessage(list, platform::LB_GETITEMHEIGHT, 0, 0);
        const auto top = system.SendMessage(list, platform::LB_GETTOPINDEX, 0, 0);
        const auto rows = platform::StylePainter::ListBoxInside(r).height() / rowHeight;
        return index >= top && index < top + rows;
    }

    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (const auto& box : backend.messageBoxes()) {
            captions.push_back(box.request.caption);
        }
        return captions;
    }

    platform::HeadlessBackend backend;
    platform::WindowSystem system;
    platform::TtfFontSource fonts;
    platform::Resources resources;
    NoMainWindow application;
    platform::Window owner{application, nullptr, "owner"};
    platform::testing::DialogDriver driver{system, backend};
    platform::testing::ScratchFolder folder;
    Settings settings;
    std::unique_ptr<PatternDialog> dialog;
};

}  // namespace terrix::editors::testing
