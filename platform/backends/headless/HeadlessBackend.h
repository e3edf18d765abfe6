#pragma once

// A machine without a display: a virtual clock, an in-memory screen, input from a script and
// message boxes answered from the script. The clock moves when the program waits and by a
// small fixed step at every pump, so scripted input also arrives during long work that only
// pumps. Runs are fully deterministic.

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/Framebuffer.h"
#include "platform/system/Backend.h"
#include "platform/system/WindowSystem.h"

namespace terrix::platform {

// Thrown out of a wait that would take the clock past the end of the script.
class ScriptEnded : public std::exception {
  public:
    const char* what() const noexcept override { return "the input script has ended"; }
};

// Thrown when the program ends where it stands (a quit taken by a pump inside long work), and
// caught by Run, which returns its exit code.
class ProgramEnded : public std::exception {
  public:
    explicit ProgramEnded(int exitCode) : exitCode_(exitCode) {}
    const char* what() const noexcept override { return "the program has ended"; }
    int exitCode() const { return exitCode_; }

  private:
    int exitCode_;
};

struct KeyModifiers {
    bool alt = false;
    bool shift = false;
    bool control = false;
};

class HeadlessBackend final : public Backend {
  public:
    // How far the clock moves at every pump of the queue.
    static constexpr std::int64_t kPumpStepMicros = 100;

    explicit HeadlessBackend(int screenWidth = 640, int screenHeight = 480);

    // The clock, in milliseconds; the tick count reads the same value, so starting near 2^32
    // shows the wrap.
    void SetClockMs(std::int64_t ms) { nowMicros_ = ms * 1000; }
    std::int64_t ClockMs() const { return nowMicros_ / 1000; }
    std::int64_t ClockMicros() const { return nowMicros_; }
    // The time of day at clock 0, from which it runs on with the clock.
    void SetTimeOfDay(const TimeOfDay& t) {
        timeOfDay_ = t;
        heldTimeOfDay_.reset();
    }
    // From now on the time of day reads exactly `t`, whatever the clock does, until it is
    // held at another or set running again: what a program seeds from it is then known.
    void HoldTimeOfDay(const TimeOfDay& t) { heldTimeOfDay_ = t; }
    // The time of day jumps to `t` now and runs on with the clock from there, as a changed
    // time zone or a resume after a suspend moves it while the tick count goes on as it was.
    void JumpTimeOfDay(const TimeOfDay& t);

    // The script: input at given times on the clock (milliseconds), in screen coordinates.
    // Events at the same time keep the order in which they were added.
    void KeyDown(std::int64_t atMs, WPARAM virtualKey, BYTE character = 0, KeyModifiers mods = {});
    void KeyUp(std::int64_t atMs, WPARAM virtualKey, KeyModifiers mods = {});
    // A repeat of a key held down, as the keyboard sends while it is held.
    void KeyRepeat(std::int64_t atMs, WPARAM virtualKey, BYTE character = 0);
    // A key down and its release 1 ms later.
    void KeyPress(std::int64_t atMs, WPARAM virtualKey, BYTE character = 0, KeyModifiers mods = {});
    void MouseMove(std::int64_t atMs, int x, int y);
    // `mods`: the keys held with the button (Shift+click).
    void ButtonDown(std::int64_t atMs, MouseButton button, int x, int y, KeyModifiers mods = {});
    void ButtonUp(std::int64_t atMs, MouseButton button, int x, int y, KeyModifiers mods = {});
    void Click(std::int64_t atMs, MouseButton button, int x, int y, KeyModifiers mods = {});
    // A turn of the wheel over (x, y): 120 to a notch, positive away from the user.
    void Wheel(std::int64_t atMs, int x, int y, int delta);
    // Input elsewhere on the display, for the journal-record hooks: seen only while they
    // watch, as on the desktop.
    void ForeignInput(std::int64_t atMs, InputEvent event);
    // The script ends here; without this, it ends with its last event.
    void EndAt(std::int64_t atMs) { endMicros_ = atMs * 1000; }

    // Runs `program` until it returns or the script ends; the result is what it returned, or
    // nothing when the script ended first.
    std::optional<int> Run(const std::function<int()>& program);

    // Message boxes: the answers for the next boxes, in order (IDOK when none is left), and
    // the log of every box shown.
    void AnswerMessageBoxes(std::vector<int> answers);
    // Boxes wait for scripted input instead, drawn and run as on the desktop.
    void LetMessageBoxesWaitForInput(bool wait) { boxesWaitForInput_ = wait; }
    struct ShownMessageBox {
        MessageBoxRequest request;
        std::int64_t atMs = 0;
        int answer = IDOK;
    };
    const std::vector<ShownMessageBox>& messageBoxes() const { return shownBoxes_; }
    // Told of every box as it is shown, once it is in the log.
    void WatchMessageBoxes(std::function<void(const ShownMessageBox&)> watcher) {
        boxWatcher_ = std::move(watcher);
    }

    // The screen as it looks now: the desktop picture with the visible windows on top.
    Framebuffer Screen() const;
    // What the screen shows where no window is; black unless set.
    void SetDesktop(const Framebuffer& picture) { desktop_ = picture; }
    bool SnapshotScreen(const std::string& path, std::string& error) const;
    // A window's client area as it is drawn, shown or not.
    static bool SnapshotWindow(const WindowSystem& system, HWND hwnd, const std::string& path,
                               std::string& error);
    // How a shown window is shown (role, owner, cursor, place), while it is; the title in
    // the view lives as long as that.
    std::optional<TopLevelView> ViewOf(HWND hwnd) const;
    HWND grabbed() const { return grabbed_; }
    int presentCount() const { return presents_; }
    // The areas shown since the last call, window by window in the order shown: what a
    // change cost on the screen.
    std::vector<std::pair<HWND, RECT>> TakePresented();
    // Whether the areas shown are kept for TakePresented (from the start they are). A run that
    // never takes them turns this off: a long blanking presents a row every frame.
    void KeepPresented(bool keep);
    bool tornDown() const { return tornDown_; }

    // Backend.
    RECT ScreenRect() override { return RECT{0, 0, width_, height_}; }
    int RefreshRate() override { return 60; }
    std::int64_t NowMicros() override { return nowMicros_; }
    TimeOfDay LocalTime() override;
    void Wait(std::int64_t untilMicros) override;
    bool PollInput(InputEvent& event) override;
    void OnPump() override { nowMicros_ += kPumpStepMicros; }
    void ShowTopLevel(const TopLevelView& view, Framebuffer& pixels) override;
    void HideTopLevel(HWND hwnd) override;
    void DestroyTopLevel(HWND hwnd) override;
    void RaiseTopLevel(HWND hwnd) override;
    void Present(HWND hwnd, const Framebuffer& pixels, const RECT& changed) override;
    void Grab(HWND hwnd) override { grabbed_ = hwnd; }
    void ReleaseGrab() override { grabbed_ = HWND{}; }
    bool CaptureScreen(const RECT& area, Framebuffer& pixels) override;
    std::optional<int> AnswerMessageBox(const MessageBoxRequest& request) override;
    void Teardown() override;
    [[noreturn]] void EndProcess(int exitCode) override { throw ProgramEnded(exitCode); }
    void WatchForeignInput(bool on) override { watchingForeign_ = on; }
    bool PollForeignInput(InputEvent& event) override;
    std::string ForeignInputSource() override { return "the script"; }
    bool PollRequest(SystemRequest& request) override;
    int Dpi() override { return dpi_; }
    // Each backend is a display of its own ("headless-<pid>-<n>"), so runs side by side, in
    // one process or in several, never meet; backends given one name share a display, as
    // two programs on one screen do.
    std::string DisplayName() override { return displayName_; }
    void SetDisplayName(std::string name) { displayName_ = std::move(name); }
    bool PrivateDisplay() const override { return true; }
    std::string ClipboardText() override { return clipboard_; }
    void SetClipboardText(const std::string& utf8) override { clipboard_ = utf8; }
    void Beep() override { ++beeps_; }
    POINT IconPlace(SIZE size, const std::vector<RECT>& ours) override;
    std::vector<ForeignWindow> ForeignWindows() override { return foreignWindows_; }
    bool ActivateForeign(std::uint64_t id) override;

    // The other programs' windows on this display, and which of them were activated.
    void SetForeignWindows(std::vector<ForeignWindow> windows) {
        foreignWindows_ = std::move(windows);
    }
    const std::vector<std::uint64_t>& activatedForeign() const { return activatedForeign_; }

    // The display's density, for the dialog font's size.
    void SetDpi(int dpi) { dpi_ = dpi; }
    // A request from the display at a time on the clock (a close button, the session ending).
    void Request(std::int64_t atMs, SystemRequest request);
    // The screen takes a new size when the clock reaches `atMs`, as a window given to a
    // program to draw into is resized: what covered it is asked to follow (ScreenResized).
    void ResizeScreen(std::int64_t atMs, int width, int height);
    // Asked at every poll for requests whether something outside the script asks for one now
    // (a signal to the process that runs it): what it gives is taken at once.
    void WatchOutside(std::function<std::optional<SystemRequest>()> watcher) {
        outside_ = std::move(watcher);
    }
    // Runs `action` when the clock reaches `atMs`, as if input arrived then: a script step that
    // looks at the windows as they are at that moment (where a control lies, say).
    void At(std::int64_t atMs, std::function<void()> action);
    int beepCount() const { return beeps_; }

    // Another program asks the display not to blank from now on, or no longer (nothing): set
    // from a script step, as a video starts or ends at a time on the clock.
    void SetBlankingInhibition(std::optional<Inhibition> inhibition) {
        inhibition_ = std::move(inhibition);
    }
    // A session bus for the program, which a headless run has none of unless a test gives one.
    void SetSessionBusAddress(std::string address) { sessionBus_ = std::move(address); }
    std::string SessionBusAddress() override { return sessionBus_; }
    std::optional<Inhibition> BlankingInhibition() override {
        ++inhibitionQueries_;
        return inhibition_;
    }
    // How often the program has asked whether blanking is inhibited.
    int inhibitionQueries() const { return inhibitionQueries_; }

  private:
    struct Scripted {
        std::int64_t micros = 0;
        InputEvent event;
    };
    struct Timed {
        std::int64_t micros = 0;
        std::function<void()> action;
        std::optional<SystemRequest> request;
    };
    struct Shown {
        TopLevelView view;
        std::string title;
        Framebuffer* pixels = nullptr;
    };
    static void Insert(std::deque<Scripted>& script, std::int64_t micros, const InputEvent& event);
    void Add(std::int64_t atMs, InputEvent event);
    void AddMouse(std::int64_t atMs, InputKind kind, MouseButton button, int x, int y,
                  KeyModifiers mods = {});
    // Screen row y from x = left to right as Screen() shows it; the window whose pixels are
    // `target`, if any, is taken from `targetBefore`.
    void ComposeRow(int y, int left, int right, Pixel* out, const Framebuffer* target = nullptr,
                    const Framebuffer* targetBefore = nullptr) const;
    std::int64_t ScriptEndMicros() const;
    // Runs the steps and takes in the requests that are due by now.
    void RunDueSteps();

    int width_;
    int height_;
    std::int64_t nowMicros_ = 0;
    TimeOfDay timeOfDay_{12, 0, 0, 0};
    std::optional<TimeOfDay> heldTimeOfDay_;
    std::deque<Scripted> script_;
    std::deque<Scripted> foreign_;
    bool watchingForeign_ = false;
    std::int64_t lastEventMicros_ = 0;
    std::optional<std::int64_t> endMicros_;
    std::deque<int> answers_;
    bool boxesWaitForInput_ = false;
    std::vector<ShownMessageBox> shownBoxes_;
    std::function<void(const ShownMessageBox&)> boxWatcher_;
    std::vector<Shown> shown_;  // bottom first
    Framebuffer desktop_;
    HWND grabbed_;
    int presents_ = 0;
    bool keepPresented_ = true;
    std::vector<std::pair<HWND, RECT>> presented_;
    int dpi_ = 96;
    std::string displayName_;
    std::string clipboard_;
    int beeps_ = 0;
    std::deque<Timed> timed_;             // in time order
    std::deque<SystemRequest> requests_;  // due, not yet taken
    std::function<std::optional<SystemRequest>()> outside_;
    bool tornDown_ = false;
    std::vector<ForeignWindow> foreignWindows_;
    std::vector<std::uint64_t> activatedForeign_;
    std::optional<Inhibition> inhibition_;
    std::string sessionBus_;
    int inhibitionQueries_ = 0;
};

}  // namespace terrix::platform
