/*
 * Drives dialogs of the class library through scripted time: a test queues callbacks and key
 * presses on the headless backend, Execute runs the dialog until one of them closes it, and the
 * log and the close code are compared. An options dialog serves as the base; it sets itself up,
 * counts timer ticks and checks its edit on OK, and some tests put further handlers on it. The
 * script has to be queued before Execute, which holds control while the dialog is open. The last
 * two tests run a whole program with loops inside loops and end it from outside.
 */
#include "platform/classlib/Dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/classlib/Application.h"
#include "platform/classlib/MessagePump.h"
#include "platform/controls/Controls.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/fonts/TtfFontSource.h"
#include "platform/system/Resources.h"
#include "platform/testing/HeadlessFixture.h"

namespace terrix::platform::testing {
namespace {

// The edit is the first control with a tab stop, so it gets the focus when the dialog opens. OK is
// the default button, which is why Enter in the edit presses it.
constexpr DialogItem kOptionsItems[] = {
    {.className = "static", .text = "&Delay (minutes)", .x = 6, .y = 8, .cx = 60, .cy = 8},
    {.id = 100,
     .className = "edit",
     .x = 70,
     .y = 6,
     .cx = 24,
     .cy = 12,
     .style = WS_TABSTOP | WS_GROUP},
    {.id = 110,
     .className = "button",
     .text = "&Shadowing",
     .x = 6,
     .y = 24,
     .cx = 80,
     .cy = 10,
     .style = BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP},
    {.id = IDOK,
     .className = "button",
     .text = "OK",
     .x = 6,
     .y = 44,
     .cx = 40,
     .cy = 14,
     .style = BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {.id = IDCANCEL,
     .className = "button",
     .text = "Cancel",
     .x = 54,
     .y = 44,
     .cx = 40,
     .cy = 14,
     .style = WS_TABSTOP},
};
constexpr DialogTemplate kOptions{
    .caption = "Options", .x = 10, .y = 10, .cx = 100, .cy = 64, .items = kOptionsItems};

// An edit's selection as "start-end".
std::string Selection(WindowSystem& system, HWND edit) {
    // EM_GETSEL packs the start into the low word and the end into the high word; " 5" selected as
    // a whole reads "0-2".
    const LRESULT sel = system.SendMessage(edit, EM_GETSEL, 0, 0);
    return std::to_string(LOWORD(sel)) + "-" + std::to_string(HIWORD(sel));
}

struct Log {
    std::vector<std::string> events;
    int ticks = 0;
};

// An options dialog as the programs have one: set up from its settings, OK refusing a value
// that is no number.
class OptionsDialog : public Dialog {
  public:
    OptionsDialog(Application& application, Window* parent, Log& log)
        : Dialog(application, parent, "options"), log_(log) {
        // The edit sends other notifications as well, such as those for the focus; they come here
        // too but leave no entry in the log.
        OnCommand(100, [this](WORD notification) {
            if (notification == EN_UPDATE) {
                log_.events.push_back("update");
            }
        });
        OnMessage(WM_TIMER, [this](WPARAM, LPARAM) {
            ++log_.ticks;
            return LRESULT{0};
        });
    }

  protected:
    void SetupWindow() override {
        Dialog::SetupWindow();
        log_.events.push_back(Item(100) && Item(IDCANCEL) ? "setup with the controls"
                                                          : "setup without them");
        // Setting the text makes the edit send EN_UPDATE at once, so "update" is logged before the
        // selection. That is still 0-0 here, because the edit gets the focus, and with it has its
        // text selected, only after the set-up.
        SetDlgItemText(system(), handle(), 100, " 5");
        CheckDlgButton(system(), handle(), 110, BST_CHECKED);
        log_.events.push_back("selected " + Selection(system(), Item(100)));
        system().SetTimer(handle(), 1, 50);
    }
    void Ok() override {
        // Room for four characters and the NUL, so "12ab5" is read as "12ab".
        char text[5];
        GetDlgItemText(system(), handle(), 100, text, sizeof text);
        log_.events.push_back(std::string("ok \"") + text + "\"");
        // Blanks are accepted, so the " 5" of the set-up passes; an empty text passes too.
        if (std::string(text).find_first_not_of(" 0123456789") != std::string::npos) {
            system().MessageBox(handle(), "Invalid value, please try again.", "ERROR",
                                MB_OK | MB_ICONEXCLAMATION);
            system().SetFocus(Item(100));
            // Returning without Dialog::Ok means that nothing ends the dialog, so it stays open
            // with the focus in the edit.
            return;
        }
        Dialog::Ok();
    }

  private:
    Log& log_;
};

// Gives each test a main window as the dialog's parent, without running an application loop: the
// dialog's own loop is the one that dispatches.
class ClassLibraryDialogTest : public HeadlessTest {
  protected:
    ClassLibraryDialogTest() : application(system, "Test"), main(application, nullptr, "Main") {
        // The control classes named in the template must be registered before a dialog creates its
        // controls.
        RegisterControls(system);
        system.SetFontSource(&fonts_);
        // The dialog asks for "options", so each test also relies on the lookup ignoring case.
        resources.dialogs = {{"OPTIONS", &kOptions}};
        system.SetResources(&resources);
        main.Create();
        system.ShowWindow(main.handle(), SW_SHOWNORMAL);
    }
    // The system belongs to the base class and outlives fonts_, so its pointer is cleared before
    // the members go.
    ~ClassLibraryDialogTest() override { system.SetFontSource(nullptr); }

    // An empty result equals no close code, so a dialog that did not end by itself fails the
    // comparison in the test.
    std::optional<int> Execute(Dialog& dialog) {
        return backend.Run([&] { return dialog.Execute(); });
    }

    TtfFontSource fonts_;
    Resources resources;
    // Declared before main, which refers to it, and so destroyed after it.
    NoMainWindow application;
    Window main;
    Log log;
};

TEST_F(ClassLibraryDialogTest, SetsUpOnceAfterItsControlsAndClosesWithOkOnEnter) {
    OptionsDialog dialog(application, &main, log);
    std::vector<bool> mainEnabled;
    std::string text;
    // Runs inside the dialog's loop at 100 ms, when the focus has already selected both characters
    // of " 5".
    backend.At(100, [&] {
        mainEnabled.push_back(system.IsWindowEnabled(main.handle()));
        char buffer[16];
        GetDlgItemText(system, dialog.handle(), 100, buffer, sizeof buffer);
        text = buffer;
        log.events.push_back("selected " + Selection(system, dialog.Item(100)));
    });
    backend.KeyPress(300, VK_RETURN, '\r');
    EXPECT_EQ(Execute(dialog), IDOK);
    EXPECT_EQ(log.events, (std::vector<std::string>{"setup with the controls", "update",
                                                    "selected 0-0", "selected 0-2", "ok \" 5\""}));
    EXPECT_EQ(text, " 5");
    EXPECT_EQ(mainEnabled, std::vector<bool>{false});
    EXPECT_TRUE(system.IsWindowEnabled(main.handle()));
    // With a tick every 50 ms and Enter at 300 ms there is time for about five; four leaves some
    // slack.
    EXPECT_GE(log.ticks, 4);  // the handlers of Window::OnMessage run in a dialog too
    EXPECT_FALSE(dialog.Item(100));
    EXPECT_FALSE(dialog.handle());
}

TEST_F(ClassLibraryDialogTest, OkThatRefusesKeepsTheDialogOpenAndCancelStoresNothing) {
    OptionsDialog dialog(application, &main, log);
    int focused = 0;
    backend.At(100, [&] { SetDlgItemText(system, dialog.handle(), 100, "12ab5"); });
    // OK refuses "12ab". The backend records the message box and answers it without input, so the
    // dialog is back in its loop by 300 ms.
    backend.KeyPress(200, VK_RETURN, '\r');
    backend.At(300, [&] {
        focused = system.GetDlgCtrlID(system.GetFocus());
        // This text would pass, but Escape closes the dialog without calling Ok, so no second "ok"
        // entry appears.
        SetDlgItemText(system, dialog.handle(), 100, "42");
    });
    backend.KeyPress(400, VK_ESCAPE, 0x1B);
    EXPECT_EQ(Execute(dialog), IDCANCEL);
    ASSERT_EQ(backend.messageBoxes().size(), 1u);
    EXPECT_EQ(backend.messageBoxes()[0].request.text, "Invalid value, please try again.");
    EXPECT_EQ(focused, 100);
    // Four characters of five, the NUL counted; the later text never reached OK.
    const std::vector<std::string> oks = [&] {
        std::vector<std::string> out;
        for (const std::string& e : log.events) {
            if (e.rfind("ok", 0) == 0) {
                out.push_back(e);
            }
        }
        return out;
    }();
    EXPECT_EQ(oks, std::vector<std::string>{"ok \"12ab\""});
}

TEST_F(ClassLibraryDialogTest, AHandlerForCancelTakesItsPlaceForEscapeAndTheCloseBox) {
    struct Handled : OptionsDialog {
        using OptionsDialog::OptionsDialog;
        // OnCommand is protected and the constructors are inherited, so the registration goes
        // through a method of the struct, called before Execute.
        void Install() {
            OnCommand(IDCANCEL, [this](WORD) {
                // Escape at 100 ms makes this 1 and the dialog stays open; the WM_CLOSE posted at
                // 200 ms makes it 2 and ends the dialog with 7, a code that the built-in Cancel
                // would not give.
                if (++cancels == 2) {
                    EndDialog(7);
                }
            });
        }
        int cancels = 0;
    };
    Handled handled(application, &main, log);
    handled.Install();
    std::vector<bool> open;
    backend.KeyPress(100, VK_ESCAPE, 0x1B);
    backend.At(200, [&] {
        open.push_back(system.IsWindow(handled.handle()));
        system.PostMessage(handled.handle(), WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(Execute(handled), 7);
    EXPECT_EQ(handled.cancels, 2);
    EXPECT_EQ(open, std::vector<bool>{true});
}

TEST_F(ClassLibraryDialogTest, ClickAndNotificationHandlersTakeTheirOwnCodeAndDropTheRest) {
    struct Handled : OptionsDialog {
        using OptionsDialog::OptionsDialog;
        void Install() {
            OnClick(110, [this] { ++clicks; });
            // Replaces the handler of the edit's EN_UPDATE, which the set-up would log.
            OnNotification(100, EN_KILLFOCUS, [this] { ++focusLosses; });
            // Replaced by the next registration for the same id, so the count stays 0 although
            // Enter presses OK.
            OnClick(IDOK, [this] { ++replacedOks; });
            OnClick(IDOK, [this] { EndDialog(5); });
        }
        int clicks = 0;
        int focusLosses = 0;
        int replacedOks = 0;
    };
    Handled handled(application, &main, log);
    handled.Install();
    // Sends a notification as the control itself would: the id in wParam, the control's handle and
    // the code packed into lParam.
    const auto send = [&](int id, WORD code) {
        system.SendMessage(handled.handle(), WM_COMMAND, static_cast<WPARAM>(id),
                           CommandParam(handled.Item(id), code));
    };
    std::vector<std::string> steps;
    backend.At(100, [&] {
        system.SendMessage(handled.Item(110), BM_CLICK, 0, 0);
        // Not BN_CLICKED, so it is dropped and the count of clicks stays at 1.
        send(110, LBN_DBLCLK);
        send(100, EN_UPDATE);
        send(100, EN_KILLFOCUS);
        // OK has a handler for the click alone and Cancel has none registered; in neither case may
        // another code close the dialog.
        send(IDOK, EN_UPDATE);
        send(IDCANCEL, EN_UPDATE);
        steps.push_back(system.IsWindow(handled.handle()) ? "open" : "closed");
        steps.push_back(std::to_string(handled.clicks) + " clicks, " +
                        std::to_string(handled.focusLosses) + " focus losses");
    });
    backend.KeyPress(200, VK_RETURN, '\r');
    EXPECT_EQ(Execute(handled), 5);
    EXPECT_EQ(steps, (std::vector<std::string>{"open", "1 clicks, 1 focus losses"}));
    EXPECT_EQ(handled.replacedOks, 0);
    // The dialog's own Ok never ran, and the edit's first handler was gone before the set-up.
    EXPECT_EQ(log.events, (std::vector<std::string>{"setup with the controls", "selected 0-0"}));
    // The ids come in the order of their first registration. The constructor registered 100, and
    // replacing its handler kept its place; IDOK appears once although it was registered twice.
    EXPECT_EQ(handled.HandledIds(), (std::vector<int>{100, 110, IDOK}));
}

// The options dialog, asking a question in a message box when told to (by a message of its
// own, above the dialog messages).
constexpr UINT kAsk = WM_USER + 100;

// The kAsk handler stays on the stack while the box is open, so "box answered" shows that the
// box's loop has returned. The log and the answer are captured by reference and must outlive the
// dialog.
class AskingDialog : public OptionsDialog {
  public:
    AskingDialog(Application& application, Window* parent, Log& log, int& answer)
        : OptionsDialog(application, parent, log) {
        OnMessage(kAsk, [this, &log, &answer](WPARAM, LPARAM) {
            answer = system().MessageBox(handle(), "Sure?", "Question", MB_OK | MB_ICONEXCLAMATION);
            log.events.push_back("box answered");
            return LRESULT{0};
        });
    }
};

// A program whose main window opens a dialog from its loop, which opens a message box: the
// state in which the session may end.
class DialogProgram : public Application {
  public:
    DialogProgram(WindowSystem& system, Log& log)
        : Application(system, "DialogProgram"), log_(log) {}

  protected:
    // Says when it goes, which must be after every loop that runs inside it has ended.
    class MainWindow : public Window {
      public:
        MainWindow(Application& application, Log& log)
            : Window(application, nullptr, "Main"), log_(log) {}
        ~MainWindow() override { log_.events.push_back("main window gone"); }

      private:
        Log& log_;
    };

    std::unique_ptr<Window> InitMainWindow() override {
        auto main = std::make_unique<MainWindow>(*this, log_);
        // Create reads the attributes, and it runs after this method has handed the window over,
        // so the style has to be set here.
        main->attributes().style = WS_POPUP;
        return main;
    }

  private:
    Log& log_;
};

// The window manager's close of the main window, whose handler runs the dialog, ends the
// program the same way: not under the loops' feet.
TEST_F(ClassLibraryDialogTest, TheSessionsEndClosesTheBoxAndTheDialogThenTheMainWindow) {
    const std::pair<RequestKind, const char*> kinds[] = {
        {RequestKind::EndSession, "session end"},
        {RequestKind::DisplayLost, "display lost"},
        {RequestKind::Close, "the main window closed by the window manager"}};
    for (const auto& [kind, what] : kinds) {
        SCOPED_TRACE(what);
        HeadlessBackend headless;
        WindowSystem programSystem(headless);
        RegisterControls(programSystem);
        programSystem.SetFontSource(&fonts_);
        programSystem.SetResources(&resources);
        // No key is queued for the box, so it stays open until the request at 300 ms.
        headless.LetMessageBoxesWaitForInput(true);
        Log events;
        DialogProgram program(programSystem, events);
        int dialogCode = 0;
        int boxAnswer = 0;
        // Runs from the program's loop and stays on the stack while the dialog is open. Once the
        // box is up there are three loops, one inside the other, and they have to end from the
        // innermost outwards.
        headless.At(50, [&] {
            // What a menu command of the main window does: a dialog, and a box over it.
            AskingDialog dialog(program, program.mainWindow(), events, boxAnswer);
            // Queued before Execute, which does not return while the dialog is open. The handle is
            // read when the callback fires, as there is none yet at this point.
            headless.At(headless.ClockMs() + 50,
                        [&] { programSystem.PostMessage(dialog.handle(), kAsk, 0, 0); });
            dialogCode = dialog.Execute();
            events.events.push_back("dialog ended");
        });
        // A callback, because the main window's handle exists only after Run has created the
        // window. The copy of kind is needed since C++17 does not let a lambda capture a
        // structured binding.
        headless.At(300, [&, kind = kind] {
            const HWND target =
                kind == RequestKind::Close ? program.mainWindow()->handle() : HWND{};
            headless.Request(headless.ClockMs(), SystemRequest{kind, target});
        });
        headless.EndAt(5000);
        const auto exit = headless.Run([&] { return program.Run(); });
        ASSERT_TRUE(exit.has_value()) << "the program did not end";
        EXPECT_EQ(*exit, 0);
        // The dialog ends as if cancelled, while a box with nothing but an OK button answers IDOK.
        // Both variables start at 0, which is neither code.
        EXPECT_EQ(dialogCode, IDCANCEL);
        EXPECT_EQ(boxAnswer, IDOK);
        const auto& e = events.events;
        // The dialog's set-up has logged entries of its own before these, so the list is compared
        // from its end.
        ASSERT_GE(e.size(), 3u);
        EXPECT_EQ(e[e.size() - 3], "box answered");
        EXPECT_EQ(e[e.size() - 2], "dialog ended");
        EXPECT_EQ(e.back(), "main window gone");
        programSystem.SetFontSource(nullptr);
    }
}

// A handler that runs a loop of its own inside the dialog's, which does not end when asked (as
// a preview that draws for ever would), here for ten times the deadline: the session's end
// does not wait for it, and the main window's shutdown runs all the same.
TEST_F(ClassLibraryDialogTest, TheSessionsEndDoesNotWaitForALoopThatDoesNotEnd) {
    HeadlessBackend headless;
    WindowSystem programSystem(headless);
    RegisterControls(programSystem);
    programSystem.SetFontSource(&fonts_);
    programSystem.SetResources(&resources);
    Log events;
    DialogProgram program(programSystem, events);
    headless.At(50, [&] {
        OptionsDialog dialog(program, program.mainWindow(), events);
        headless.At(headless.ClockMs() + 50, [&] {
            events.events.push_back("long loop");
            // Ten deadlines in microseconds, divided by the time that one pump counts for, give
            // the number of pumps.
            const std::int64_t pumps =
                10 * WindowSystem::kModalCloseDeadlineMs * 1000 / HeadlessBackend::kPumpStepMicros;
            for (std::int64_t i = 0; i < pumps; ++i) {
                // The loop takes messages but never looks at whether the dialog has been told to
                // close, so asking the dialog to end does not stop it.
                PumpMessages(programSystem);
            }
            events.events.push_back("long loop ended");
        });
        dialog.Execute();
        events.events.push_back("dialog ended");
    });
    // The long loop starts at 100 ms, so the request finds it already running.
    headless.Request(300, SystemRequest{RequestKind::EndSession, HWND{}});
    headless.EndAt(5000);
    const auto exit = headless.Run([&] { return program.Run(); });
    ASSERT_TRUE(exit.has_value()) << "the program did not end";
    EXPECT_EQ(*exit, 0);
    // The deadline counts from the request at 300 ms, with 100 ms of slack; waiting for the loop
    // would take about ten deadlines.
    EXPECT_LE(headless.ClockMs(), 300 + WindowSystem::kModalCloseDeadlineMs + 100);
    const auto& e = events.events;
    ASSERT_FALSE(e.empty());
    EXPECT_EQ(e.back(), "main window gone");
    EXPECT_EQ(std::count(e.begin(), e.end(), "long loop"), 1);
    // Control never returned to either callback: the lines after the loop and after Execute did
    // not run, and still the main window's destructor made the last entry.
    EXPECT_EQ(std::count(e.begin(), e.end(), "long loop ended"), 0);
    EXPECT_EQ(std::count(e.begin(), e.end(), "dialog ended"), 0);
    programSystem.SetFontSource(nullptr);
}

}  // namespace
}  // namespace terrix::platform::testing
