/*
 * Plays a parsed script against a program that runs on a headless backend with a virtual clock.
 * The script is a chain of timed callbacks: RunFrom schedules one line, Perform carries it out and
 * schedules the line after it, so no two lines are pending at once. The chain starts when the
 * program reports its main window and finishes with a request to end the session. Each scheduled
 * step also moves the time limit of the run forward, so the limit has to be extended before a step
 * is queued. What goes wrong in a step is told on the error stream and the script goes on.
 */
#include "session/ScriptedSession.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/backends/headless/ScriptTargets.h"
#include "platform/base/CodePage.h"
#include "platform/controls/MenuPopup.h"

namespace terrix::tool {
namespace {

using platform::HeadlessBackend;
using platform::HWND;
using platform::MouseButton;
using platform::POINT;
using platform::RECT;
using platform::WindowSystem;

// How long a second instance may run before it counts as one that does not end.
constexpr std::int64_t kSecondLimitMs = 10'000;

// Halves are dropped: a span from 10 to 21 has its centre at 15.
POINT Centre(const RECT& r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Rounds up, so that a step is not scheduled before the moment it follows: 12,300 microseconds
// give 13 ms, and an exact 12,000 give 12.
std::int64_t MillisUp(std::int64_t micros) {
    return (micros + 999) / 1000;
}

// Holds one session from start to end. The callbacks handed to the backend and to the program
// capture `this`, so the runner has to stay where it is until Run returns.
class SessionRunner {
  public:
    SessionRunner(const SessionScript& script, const SessionSetup& setup, std::ostream& out,
                  std::ostream& err)
        : script_(script),
          setup_(setup),
          out_(out),
          err_(err),
          backend_(setup.screen.cx, setup.screen.cy),
          system_(backend_) {}

    // Sets up the watchers and the first limit, then blocks in the backend's Run until the program
    // returns or the clock reaches the limit. The steps of the script run as callbacks inside that
    // call.
    int Run() {
        // Nothing here looks at the areas shown, and a long blanking shows a row every frame.
        backend_.KeepPresented(false);
        // Called without a test for null, as `program` is below; of the setup's functions,
        // `endAsked` alone may be left out.
        setup_.prepare(system_);
        if (setup_.timerLimit >= 0) {
            system_.SetTimerLimit(setup_.timerLimit);
        }
        backend_.WatchMessageBoxes(
            [this](const HeadlessBackend::ShownMessageBox& box) { TellBox(box, ""); });
        shell::ProgramEvents events;
        events.started = [this](HWND mainWindow) {
            mainWindow_ = mainWindow;
            // A further report of a main window updates the handle but must not start the script
            // again, or two chains would run side by side. The first line comes strictly later
            // than the report: at 13 ms on the clock it is due at 250, and at exactly 250 it is
            // due at 500.
            if (!started_) {
                started_ = true;
                // At the first pause's end on the clock after the icon came up.
                RunFrom(0, (MillisUp(backend_.ClockMicros()) / kPauseMs + 1) * kPauseMs);
            }
        };
        events.blankingStarted = [this] {
            // Kept for ChooseFromIconMenu, which uses it to explain why a menu did not open.
            blanking_ = true;
            Say("blank start " + Now());
        };
        events.blankingEnded = [this] {
            blanking_ = false;
            Say("blank end " + Now());
        };
        if (setup_.endAsked) {
            backend_.WatchOutside([this]() -> std::optional<platform::SystemRequest> {
                const std::string what = setup_.endAsked();
                // An empty answer means that nobody asks, and the program runs on.
                if (what.empty()) {
                    return std::nullopt;
                }
                err_ << "terrix session: " << what << " at " << Now()
                     << " s: the session ends, as at a logout\n"
                     << std::flush;
                // The request may come when the script's limit is near, so the program gets its
                // full time to close, counted from now.
                ExtendTo(backend_.ClockMs() + kEndLimitMs);
                return platform::SystemRequest{platform::RequestKind::EndSession, mainWindow_};
            });
        }
        // Has to be set before the run begins: no step is scheduled until the main window comes
        // up, so this is what stops a program that never shows one.
        ExtendTo(kStartLimitMs);
        const std::optional<int> code =
            backend_.Run([&] { return setup_.program(system_, events); });
        // No code means that the limit was reached first. `started_` tells apart a program that
        // never came up from one that did not close.
        if (!code) {
            err_ << "terrix session: the program "
                 << (started_ ? "had not ended" : "had not started") << " when the clock reached "
                 << SecondsText(backend_.ClockMs()) << " s\n";
            return kExitUnfinished;
        }
        // The program ended of its own accord with lines left. `performed_` counts the lines
        // begun, so it is also the index of the first one not begun: with 2 of 5 begun, the third
        // line is named. The exit code stays the program's own.
        if (performed_ < script_.actions.size()) {
            const ScriptAction& a = script_.actions[performed_];
            err_ << "terrix session: the program ended at " << SecondsText(backend_.ClockMs())
                 << " s, before line " << a.line << " (" << a.source << ")\n";
        }
        return *code;
    }

  private:
    // Flushed line by line, so that a reader of the output sees an event when it happens and not
    // at the end of the run.
    void Say(const std::string& line) { out_ << line << '\n' << std::flush; }

    // Cuts to whole milliseconds: 12,500,999 microseconds read as "12.500".
    std::string Now() const { return SecondsText(backend_.ClockMicros() / 1000); }

    // `whose` is put before the line as it is, so it brings its own trailing space: "second " for
    // the second instance, nothing for the first.
    void TellBox(const HeadlessBackend::ShownMessageBox& box, const std::string& whose) {
        Say(whose + "box " + QuotedForOutput(box.request.caption) + " " +
            QuotedForOutput(box.request.text));
    }

    // The script stays open at least until `ms`, for the steps still to come.
    void ExtendTo(std::int64_t ms) {
        // The limit moves forward only. A step at 300 ms leaves the 10,000 of the start in force,
        // while one at 20,000 raises it.
        endMs_ = std::max(endMs_, ms);
        backend_.EndAt(endMs_);
    }

    void At(std::int64_t ms, std::function<void()> step) {
        // Extended first, so that the limit is not earlier than the step about to be queued.
        ExtendTo(ms);
        backend_.At(ms, std::move(step));
    }

    // Line `index` of the script, and every one after it, from `ms` on.
    void RunFrom(std::size_t index, std::int64_t ms) {
        // The end of the script is a step of its own, so the pause after the last line still
        // passes before the session is asked to end.
        if (index == script_.actions.size()) {
            At(ms, [this, ms] { EndSession(ms); });
            return;
        }
        At(ms, [this, index, ms] { Perform(index, ms); });
    }

    // Only tells what went wrong. It neither schedules the next line nor changes the exit code, so
    // the caller still has to keep the chain going.
    void Miss(std::size_t index, const std::string& why) {
        const ScriptAction& a = script_.actions[index];
        err_ << "terrix session: line " << a.line << " (" << a.source << "): " << why << '\n'
             << std::flush;
    }

    // The last link of the chain: no further step follows, and the program has kEndLimitMs from
    // here to return.
    void EndSession(std::int64_t ms) {
        backend_.Request(ms,
                         platform::SystemRequest{platform::RequestKind::EndSession, mainWindow_});
        ExtendTo(ms + kEndLimitMs);
    }

    // The innermost modal window running: a dialog, or a message box.
    HWND Dialog() const {
        const auto& modal = system_.ModalWindows();
        return modal.empty() ? HWND{} : modal.back();
    }

    // Looks the control up in the innermost dialog at this moment and reports a failure itself.
    // Callers have only to skip their action when they get a null window, without a message of
    // their own.
    HWND Control(std::size_t index, int id) {
        const HWND dialog = Dialog();
        const HWND control = system_.GetDlgItem(dialog, id);
        if (!dialog) {
            Miss(index, "no dialog is open");
        } else if (!control) {
            Miss(index, "the dialog open has no control " + std::to_string(id));
        }
        return control;
    }

    void Click(std::int64_t ms, MouseButton button, POINT at) {
        backend_.Click(ms, button, at.x, at.y);
    }

    // Each case must lead to exactly one RunFrom, here or in the helper it returns to. Without it
    // the script would stop and the program would run on to the limit; with two, the remaining
    // lines would be played twice. Menu, close and type leave it to their helpers, because they
    // need several steps on the clock.
    void Perform(std::size_t index, std::int64_t ms) {
        performed_ = index + 1;
        const ScriptAction& a = script_.actions[index];
        const std::size_t next = index + 1;
        switch (a.kind) {
            case ActionKind::At:
                // The parser adds up `at` and `idle` but not the pauses after input, so the clock
                // may already be past the time asked for. After `at 1` and four keys it stands at
                // 2000 ms; a following `at 1.5` then runs at once, at 2000.
                RunFrom(next, std::max(ms, a.ms));
                return;
            case ActionKind::TimeOfDay:
                // Remembered as well as set, because a second instance gets a backend of its own
                // and must be given the same time.
                heldTimeOfDay_ = a.timeOfDay;
                backend_.HoldTimeOfDay(a.timeOfDay);
                RunFrom(next, ms);
                return;
            case ActionKind::Idle:
                RunFrom(next, ms + a.ms);
                return;
            case ActionKind::Menu:
                ChooseFromIconMenu(index, ms, static_cast<platform::WPARAM>(a.id));
                return;
            case ActionKind::Close:
                ChooseFromIconMenu(index, ms, platform::SC_CLOSE);
                return;
            case ActionKind::Type:
                // The number of controls plus one is enough to go once round the dialog, and it
                // bounds the search when Tab never gets there.
                TabTo(index, ms, CountOfControls() + 1, true);
                return;
            case ActionKind::Click:
                if (const HWND control = Control(index, a.id)) {
                    Click(ms, MouseButton::Left,
                          Centre(platform::WindowOnScreen(system_, control).value_or(RECT{})));
                }
                RunFrom(next, ms + kPauseMs);
                return;
            case ActionKind::Pick:
                // Pick returns early on a miss and schedules nothing, so the next line is
                // scheduled here either way.
                Pick(index, ms);
                RunFrom(next, ms + kPauseMs);
                return;
            case ActionKind::Key:
                backend_.KeyPress(ms, a.key.virtualKey, a.key.character, a.key.mods);
                RunFrom(next, ms + kPauseMs);
                return;
            case ActionKind::Move:
                backend_.MouseMove(ms, a.point.x, a.point.y);
                RunFrom(next, ms + kPauseMs);
                return;
            case ActionKind::Button:
                Click(ms, a.button, a.point);
                RunFrom(next, ms + kPauseMs);
                return;
            case ActionKind::Snapshot:
                // A picture gives the program no input, so the next line needs no pause and runs
                // at the same time.
                Snapshot(index);
                RunFrom(next, ms);
                return;
            case ActionKind::EndSession:
                // Unlike the end of the script, this leaves the chain running. If the program
                // closes now, the lines still left are reported after the run.
                backend_.Request(
                    ms, platform::SystemRequest{platform::RequestKind::EndSession, mainWindow_});
                RunFrom(next, ms + kPauseMs);
                return;
            case ActionKind::StartSecond:
                // The second instance runs to its end or its limit inside this call, on its own
                // clock. The next line therefore follows at the same time of this session.
                StartSecond();
                RunFrom(next, ms);
                return;
        }
    }

    // A click on the icon opens its system menu; a click on the item chooses it.
    void ChooseFromIconMenu(std::size_t index, std::int64_t ms, platform::WPARAM id) {
        if (!system_.IsWindow(mainWindow_) || !system_.IsIconic(mainWindow_)) {
            Miss(index, "the program shows no icon");
            RunFrom(index + 1, ms + kPauseMs);
            return;
        }
        // Checked before the click, so that the script tells the real obstacle instead of a menu
        // that did not open.
        if (Dialog()) {
            Miss(index, "a dialog is still open, and the icon takes no clicks meanwhile");
            RunFrom(index + 1, ms + kPauseMs);
            return;
        }
        Click(ms, MouseButton::Left,
              Centre(platform::WindowOnScreen(system_, mainWindow_).value_or(RECT{})));
        const std::int64_t chooseMs = ms + kMenuOpenMs;
        // `blanking_` is copied now because the click itself may end the blanking, and the flag
        // would be false by the time the menu is looked for. With the click at 1000 ms, the menu
        // is searched at 1100 and the next line runs at 1350.
        At(chooseMs, [this, index, id, chooseMs, blanked = blanking_] {
            if (const std::optional<RECT> item = platform::MenuItemOnScreen(system_, id)) {
                Click(chooseMs, MouseButton::Left, Centre(*item));
            } else if (platform::MenuPopup::Open(system_) != nullptr) {
                Miss(index, "the icon's menu has no item " + std::to_string(id));
                // Closes the menu that was opened in vain; left open, it would take the input of
                // the lines that follow.
                backend_.KeyPress(chooseMs, platform::VK_ESCAPE, 0x1B);
            } else if (blanked) {
                Miss(index,
                     "the icon's menu did not open: the screen was blanked, and the "
                     "click ended that");
            } else {
                Miss(index, "the icon's menu did not open");
            }
            RunFrom(index + 1, chooseMs + kPauseMs);
        });
    }

    int CountOfControls() const { return static_cast<int>(system_.GetChildren(Dialog()).size()); }

    // Tab until the control has the focus, as a user would, so that it is focused as Tab
    // focuses it (an edit's text all selected); then the text, key by key.
    void TabTo(std::size_t index, std::int64_t ms, int pressesLeft, bool first) {
        const ScriptAction& a = script_.actions[index];
        // Looked up afresh on each round, since the dialog may have closed or changed after the
        // previous Tab.
        const HWND control = Control(index, a.id);
        if (!control) {
            RunFrom(index + 1, ms + kPauseMs);
            return;
        }
        // On the first round the focus does not count, even if the control has it already: at
        // least one Tab is pressed, so that the control is entered by Tab. If 3 presses are needed
        // from 1000 ms, they fall at 1000, 1010 and 1020, the text "ab" is typed at 1030 and 1040,
        // and the next line runs at 1300.
        if (!first && system_.GetFocus() == control) {
            std::int64_t at = ms;
            for (const char c : a.text) {
                // The text is in the code page, one byte per character. The cast keeps bytes above
                // 0x7F from turning negative where char is signed.
                const auto character = static_cast<platform::BYTE>(c);
                const platform::TypingKey key = platform::KeyTyping(character);
                backend_.KeyPress(at, key.virtualKey, character,
                                  platform::KeyModifiers{.shift = key.shift});
                at += kKeyGapMs;
            }
            RunFrom(index + 1, at + kPauseMs);
            return;
        }
        // Comes after the test of the focus, so the result of the last press is still looked at
        // before giving up.
        if (pressesLeft == 0) {
            Miss(index, "Tab does not reach control " + std::to_string(a.id));
            RunFrom(index + 1, ms + kPauseMs);
            return;
        }
        backend_.KeyPress(ms, platform::VK_TAB, '\t');
        const std::int64_t checkMs = ms + kKeyGapMs;
        // The focus is checked in a later step, because the key must first reach the program.
        At(checkMs,
           [this, index, checkMs, pressesLeft] { TabTo(index, checkMs, pressesLeft - 1, false); });
    }

    void Pick(std::size_t index, std::int64_t ms) {
        const ScriptAction& a = script_.actions[index];
        const HWND list = Control(index, a.id);
        if (!list) {
            return;
        }
        const auto count = system_.SendMessage(list, platform::LB_GETCOUNT, 0, 0);
        // Rows count from 0, so a list of 3 rows takes 0 to 2 and row 3 is a miss.
        if (a.index >= count) {
            Miss(index, "list " + std::to_string(a.id) + " has " + std::to_string(count) + " rows");
            return;
        }
        std::optional<POINT> row = platform::ListRowOnScreen(system_, list, a.index);
        if (!row) {
            // Scrolled to it first, as a user would with the scroll bar.
            system_.SendMessage(list, platform::LB_SETTOPINDEX,
                                static_cast<platform::WPARAM>(a.index), 0);
            row = platform::ListRowOnScreen(system_, list, a.index);
        }
        // Still no place on the screen after scrolling, so there is nothing to click.
        if (!row) {
            Miss(index, "row " + std::to_string(a.index) + " of list " + std::to_string(a.id) +
                            " cannot be shown");
            return;
        }
        Click(ms, MouseButton::Left, *row);
    }

    void Snapshot(std::size_t index) {
        // For this action `text` holds the file to write, not something to type.
        const ScriptAction& a = script_.actions[index];
        std::string problem;
        bool written = false;
        if (a.wholeScreen) {
            written = backend_.SnapshotScreen(a.text, problem);
        } else if (const HWND dialog = Dialog()) {
            written = HeadlessBackend::SnapshotWindow(system_, dialog, a.text, problem);
        } else {
            problem = "no dialog is open";
        }
        if (!written) {
            Miss(index, problem);
        }
    }

    // A second instance of the program on a window system of its own, on the same display:
    // it sees this one's windows as another program's, and what it raises is raised here.
    void StartSecond() {
        HeadlessBackend backend(setup_.screen.cx, setup_.screen.cy);
        // The display, the clock and a held time of day are carried over, so that the second
        // instance starts in the same surroundings as the first.
        backend.SetDisplayName(backend_.DisplayName());
        backend.SetClockMs(backend_.ClockMs());
        if (heldTimeOfDay_) {
            backend.HoldTimeOfDay(*heldTimeOfDay_);
        }
        // The handles go along as the ids of the windows, which lets the ids that come back be
        // turned into this system's windows again.
        std::vector<platform::ForeignWindow> ours;
        for (const HWND hwnd : system_.TopLevelOrder()) {
            ours.push_back(
                platform::ForeignWindow{hwnd.value, system_.GetClassName(hwnd),
                                        platform::AnsiToUtf8(system_.GetWindowText(hwnd))});
        }
        backend.SetForeignWindows(ours);
        backend.WatchMessageBoxes(
            [this](const HeadlessBackend::ShownMessageBox& box) { TellBox(box, "second "); });
        backend.EndAt(backend.ClockMs() + kSecondLimitMs);
        std::optional<int> code;
        {
            // The inner scope ends the second window system before its backend, which it refers to
            // and which is read afterwards.
            WindowSystem system(backend);
            setup_.prepare(system);
            shell::ProgramEvents events;
            events.started = [this](HWND) { Say("second started"); };
            code = backend.Run([&] { return setup_.program(system, events); });
        }
        for (const std::uint64_t id : backend.activatedForeign()) {
            // The id is one of the handle values passed in above, so narrowing it to 32 bits gives
            // back the same handle.
            const HWND hwnd{static_cast<std::uint32_t>(id)};
            Say("second raised " + QuotedForOutput(system_.GetClassName(hwnd)));
            system_.BringWindowToTop(hwnd);
        }
        Say(code ? "second exit " + std::to_string(*code) : "second did not end");
    }

    // The script and the setup are referred to, not copied, and must outlive the runner.
    const SessionScript& script_;
    const SessionSetup& setup_;
    std::ostream& out_;
    std::ostream& err_;
    // Declared before `system_`, which is built on it: members are created in this order and
    // destroyed in the reverse one.
    HeadlessBackend backend_;
    WindowSystem system_;
    HWND mainWindow_;
    bool started_ = false;
    bool blanking_ = false;
    std::size_t performed_ = 0;  // lines of the script begun
    std::int64_t endMs_ = 0;
    std::optional<platform::TimeOfDay> heldTimeOfDay_;
};

}  // namespace

int RunScriptedSession(const SessionScript& script, const SessionSetup& setup, std::ostream& out,
                       std::ostream& err) {
    SessionRunner runner(script, setup, out, err);
    return runner.Run();
}

// Keeps a text of several lines on one line of output. Bytes of longer UTF-8 characters pass
// unchanged, as none of them equals a quote, a backslash or a line break.
std::string QuotedForOutput(std::string_view utf8) {
    std::string quoted = "\"";
    for (const char c : utf8) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\n') {
            quoted += "\\n";
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

}  // namespace terrix::tool
