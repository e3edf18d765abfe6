/*
 * Plays a script of timed input, requests and actions against a virtual clock, and keeps a stack
 * of shown windows from which screen pictures are composed on demand. Scripting calls file entries
 * in time-ordered queues, and Wait moves the clock straight to the earliest entry or deadline
 * without sleeping. The polls then hand out whatever is due at the current clock value, so a
 * program has to alternate waiting and polling to see its input. A wait beyond the script's end,
 * or a call to end the process, leaves the program by an exception that Run turns into a result.
 * Window pixels are borrowed by pointer and read only when a picture is composed.
 */
#include "platform/backends/headless/HeadlessBackend.h"

#include <unistd.h>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/system/PngFile.h"

namespace terrix::platform {

namespace {

// The modifier keys held with an event.
void WithModifiers(InputEvent& e, KeyModifiers mods) {
    e.alt = mods.alt;
    e.shift = mods.shift;
    e.control = mods.control;
}

}  // namespace

HeadlessBackend::HeadlessBackend(int screenWidth, int screenHeight)
    : width_(screenWidth), height_(screenHeight) {
    // Counts over all instances in the process, while the process id separates processes: the
    // third backend made in process 4711 is named headless-4711-3.
    static int made = 0;
    displayName_ =
        "headless-" + std::to_string(static_cast<long>(getpid())) + "-" + std::to_string(++made);
}

// The binary search needs the deque sorted already, which holds because entries are added only
// here. That order lets Wait and the polls look at the front entry alone.
void HeadlessBackend::Insert(std::deque<Scripted>& script, std::int64_t micros,
                             const InputEvent& event) {
    // Keep the script in time order; equal times keep the order of adding.
    auto it = std::upper_bound(script.begin(), script.end(), micros,
                               [](std::int64_t t, const Scripted& s) { return t < s.micros; });
    script.insert(it, Scripted{micros, event});
}

// Stamps the event with its script time and pushes the script's end out to it. The end never moves
// back, even after the event is taken. An event added for a time already past is delivered at the
// next poll.
void HeadlessBackend::Add(std::int64_t atMs, InputEvent event) {
    const std::int64_t micros = atMs * 1000;
    event.micros = micros;
    Insert(script_, micros, event);
    lastEventMicros_ = std::max(lastEventMicros_, micros);
}

// Kept in a queue of its own, so PollInput never returns it. It still extends the script's end,
// even when nobody watches for it.
void HeadlessBackend::ForeignInput(std::int64_t atMs, InputEvent event) {
    const std::int64_t micros = atMs * 1000;
    event.micros = micros;
    Insert(foreign_, micros, event);
    lastEventMicros_ = std::max(lastEventMicros_, micros);
}

void HeadlessBackend::KeyDown(std::int64_t atMs, WPARAM virtualKey, BYTE character,
                              KeyModifiers mods) {
    InputEvent e;
    e.kind = InputKind::KeyDown;
    e.virtualKey = virtualKey;
    e.character = character;
    WithModifiers(e, mods);
    Add(atMs, e);
}

// Differs from a first press only by the repeat flag and carries no modifiers. No release is
// added, so the script must supply the KeyUp itself.
void HeadlessBackend::KeyRepeat(std::int64_t atMs, WPARAM virtualKey, BYTE character) {
    InputEvent e;
    e.kind = InputKind::KeyDown;
    e.virtualKey = virtualKey;
    e.character = character;
    e.repeat = true;
    Add(atMs, e);
}

void HeadlessBackend::KeyUp(std::int64_t atMs, WPARAM virtualKey, KeyModifiers mods) {
    InputEvent e;
    e.kind = InputKind::KeyUp;
    e.virtualKey = virtualKey;
    WithModifiers(e, mods);
    Add(atMs, e);
}

// The release is a separate later event, so the program can find the key held in between: a press
// at 100 ms queues events at 100,000 and 101,000 microseconds, and the script then lasts at least
// until the second.
void HeadlessBackend::KeyPress(std::int64_t atMs, WPARAM virtualKey, BYTE character,
                               KeyModifiers mods) {
    KeyDown(atMs, virtualKey, character, mods);
    KeyUp(atMs + 1, virtualKey, mods);
}

void HeadlessBackend::AddMouse(std::int64_t atMs, InputKind kind, MouseButton button, int x, int y,
                               KeyModifiers mods) {
    InputEvent e;
    e.kind = kind;
    e.button = button;
    e.x = x;
    e.y = y;
    WithModifiers(e, mods);
    Add(atMs, e);
}

void HeadlessBackend::MouseMove(std::int64_t atMs, int x, int y) {
    AddMouse(atMs, InputKind::MouseMove, MouseButton::Left, x, y);
}

void HeadlessBackend::ButtonDown(std::int64_t atMs, MouseButton button, int x, int y,
                                 KeyModifiers mods) {
    AddMouse(atMs, InputKind::ButtonDown, button, x, y, mods);
}

void HeadlessBackend::ButtonUp(std::int64_t atMs, MouseButton button, int x, int y,
                               KeyModifiers mods) {
    AddMouse(atMs, InputKind::ButtonUp, button, x, y, mods);
}

void HeadlessBackend::Click(std::int64_t atMs, MouseButton button, int x, int y,
                            KeyModifiers mods) {
    ButtonDown(atMs, button, x, y, mods);
    ButtonUp(atMs + 1, button, x, y, mods);
}

void HeadlessBackend::Wheel(std::int64_t atMs, int x, int y, int delta) {
    InputEvent e;
    e.kind = InputKind::Wheel;
    e.x = x;
    e.y = y;
    e.wheel = delta;
    Add(atMs, e);
}

// An end set explicitly wins even when it is earlier than the last event: with EndAt(200) and an
// event at 500 ms, the script ends at 200 ms.
std::int64_t HeadlessBackend::ScriptEndMicros() const {
    return endMicros_ ? *endMicros_ : lastEventMicros_;
}

// Only the two ending exceptions are caught; others pass through to the caller. The backend's
// state is left as it was when the program stopped, so its logs and screen can be examined
// afterwards.
std::optional<int> HeadlessBackend::Run(const std::function<int()>& program) {
    try {
        return program();
    } catch (const ScriptEnded&) {
        return std::nullopt;
    } catch (const ProgramEnded& ended) {
        return ended.exitCode();
    }
}

void HeadlessBackend::JumpTimeOfDay(const TimeOfDay& t) {
    // The time at clock 0 that makes the clock read `t` now, within the day.
    constexpr std::int64_t kDay = 24LL * 60 * 60 * 100;
    const std::int64_t wanted =
        ((t.hours * 60LL + t.minutes) * 60 + t.seconds) * 100 + t.hundredths;
    // Works in hundredths of a second, 10,000 microseconds each. The remainder can be negative in
    // C++, hence the added day and second remainder. Jumping to 01:00 (360,000) when the clock
    // stands at two hours (720,000) gives -360,000, which becomes 8,280,000, or 23:00 at clock 0;
    // LocalTime adds the two hours and reads 01:00.
    const std::int64_t atZero = ((wanted - nowMicros_ / 10'000) % kDay + kDay) % kDay;
    SetTimeOfDay(TimeOfDay{static_cast<int>(atZero / 360'000), static_cast<int>(atZero / 6000 % 60),
                           static_cast<int>(atZero / 100 % 60), static_cast<int>(atZero % 100)});
}

TimeOfDay HeadlessBackend::LocalTime() {
    if (heldTimeOfDay_) {
        return *heldTimeOfDay_;
    }
    constexpr std::int64_t kDay = 24LL * 60 * 60 * 100;
    const std::int64_t start =
        ((timeOfDay_.hours * 60LL + timeOfDay_.minutes) * 60 + timeOfDay_.seconds) * 100 +
        timeOfDay_.hundredths;
    // The remainder wraps the time at midnight. An hour is 360,000 hundredths, a minute 6,000 and
    // a second 100, which the divisions below take apart.
    const std::int64_t now = (start + nowMicros_ / 10'000) % kDay;
    return TimeOfDay{static_cast<int>(now / 360'000), static_cast<int>(now / 6000 % 60),
                     static_cast<int>(now / 100 % 60), static_cast<int>(now % 100)};
}

// Goes to the earliest of the deadline, the next input, the next timed step and, while watched,
// the next foreign input. A negative deadline means waiting for the queues alone. Reaching the
// script's end exactly still returns; only a target beyond it throws. With the last event at 500
// ms and already taken, Wait(-1) sets the clock to 500 ms and ends the script.
void HeadlessBackend::Wait(std::int64_t untilMicros) {
    constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();
    std::int64_t target = untilMicros < 0 ? kNever : untilMicros;
    if (!script_.empty()) {
        target = std::min(target, script_.front().micros);
    }
    if (watchingForeign_ && !foreign_.empty()) {
        target = std::min(target, foreign_.front().micros);
    }
    if (!timed_.empty()) {
        target = std::min(target, timed_.front().micros);
    }
    if (target > ScriptEndMicros()) {
        // The clock is set before throwing so that it reads the script's end afterwards. Taking
        // the maximum keeps it from running backwards when pumps have already carried it further.
        nowMicros_ = std::max(nowMicros_, ScriptEndMicros());
        throw ScriptEnded();
    }
    nowMicros_ = std::max(nowMicros_, target);
}

// Shares one queue with Request, so actions and requests due at the same time are handled in the
// order they were added.
void HeadlessBackend::At(std::int64_t atMs, std::function<void()> action) {
    const std::int64_t micros = atMs * 1000;
    auto it = std::upper_bound(timed_.begin(), timed_.end(), micros,
                               [](std::int64_t t, const Timed& s) { return t < s.micros; });
    timed_.insert(it, Timed{micros, std::move(action), std::nullopt});
    lastEventMicros_ = std::max(lastEventMicros_, micros);
}

void HeadlessBackend::Request(std::int64_t atMs, SystemRequest request) {
    const std::int64_t micros = atMs * 1000;
    auto it = std::upper_bound(timed_.begin(), timed_.end(), micros,
                               [](std::int64_t t, const Timed& s) { return t < s.micros; });
    timed_.insert(it, Timed{micros, nullptr, request});
    lastEventMicros_ = std::max(lastEventMicros_, micros);
}

void HeadlessBackend::ResizeScreen(std::int64_t atMs, int width, int height) {
    // The size changes when the step runs, not when it is scheduled, and before the request is
    // queued, so a program answering the request already reads the new ScreenRect.
    At(atMs, [this, width, height] {
        width_ = width;
        height_ = height;
        requests_.push_back(SystemRequest{RequestKind::ScreenResized, HWND{}});
    });
}

void HeadlessBackend::RunDueSteps() {
    while (!timed_.empty() && timed_.front().micros <= nowMicros_) {
        // The step is moved out and removed before it runs, because its action may insert into
        // this same queue. The loop looks at the front afresh each time, so a step added for a
        // time already reached runs in the same pass.
        Timed step = std::move(timed_.front());
        timed_.pop_front();
        if (step.request) {
            requests_.push_back(*step.request);
        }
        if (step.action) {
            step.action();  // may add to the script
        }
    }
}

// Hands out one request a call, oldest first. A request from outside is queued behind those
// already due, so it may take several calls to come through.
bool HeadlessBackend::PollRequest(SystemRequest& request) {
    RunDueSteps();
    if (outside_) {
        if (const std::optional<SystemRequest> asked = outside_()) {
            requests_.push_back(*asked);
        }
    }
    if (requests_.empty()) {
        return false;
    }
    request = requests_.front();
    requests_.pop_front();
    return true;
}

POINT HeadlessBackend::IconPlace(SIZE size, const std::vector<RECT>& ours) {
    // Along the bottom from the left: the first place that no icon covers.
    for (int x = 0; x + size.cx <= width_ || x == 0; x += size.cx) {
        const RECT place{x, height_ - size.cy, x + size.cx, height_};
        if (std::none_of(ours.begin(), ours.end(),
                         [&](const RECT& r) { return !Intersect(r, place).empty(); })) {
            return POINT{place.left, place.top};
        }
    }
    return POINT{0, height_ - size.cy};
}

bool HeadlessBackend::PollInput(InputEvent& event) {
    // Steps run before the queue is examined, so input that an action adds for the present moment
    // can be taken by this very poll.
    RunDueSteps();
    if (script_.empty() || script_.front().micros > nowMicros_) {
        return false;
    }
    event = script_.front().event;
    script_.pop_front();
    return true;
}

// Due events are used up whether watched or not, while later ones stay queued and can still be
// seen if watching starts in time.
bool HeadlessBackend::PollForeignInput(InputEvent& event) {
    while (!foreign_.empty() && foreign_.front().micros <= nowMicros_) {
        event = foreign_.front().event;
        foreign_.pop_front();
        // What happens while nobody watches is not seen.
        if (watchingForeign_) {
            return true;
        }
    }
    return false;
}

// Removing an earlier entry first keeps each window in the list once and puts it on top; it also
// drops a grab the window held. The title is copied and the view's pointer cleared, so the
// caller's string need not outlive the call. The framebuffer is not copied and must live as long
// as the window is shown.
void HeadlessBackend::ShowTopLevel(const TopLevelView& view, Framebuffer& pixels) {
    HideTopLevel(view.hwnd);
    Shown shown{view, view.title, &pixels};
    shown.view.title = nullptr;
    shown_.push_back(std::move(shown));
}

void HeadlessBackend::HideTopLevel(HWND hwnd) {
    std::erase_if(shown_, [&](const Shown& s) { return s.view.hwnd == hwnd; });
    if (grabbed_ == hwnd) {
        grabbed_ = HWND{};
    }
}

void HeadlessBackend::DestroyTopLevel(HWND hwnd) {
    HideTopLevel(hwnd);
}

void HeadlessBackend::RaiseTopLevel(HWND hwnd) {
    auto it = std::find_if(shown_.begin(), shown_.end(),
                           [&](const Shown& s) { return s.view.hwnd == hwnd; });
    if (it != shown_.end()) {
        // Moves the window to the end, which is the top, and keeps the others in order: raising A
        // in A, B, C gives B, C, A.
        std::rotate(it, it + 1, shown_.end());
    }
}

std::optional<TopLevelView> HeadlessBackend::ViewOf(HWND hwnd) const {
    for (const Shown& s : shown_) {
        if (s.view.hwnd == hwnd) {
            TopLevelView view = s.view;
            // The stored view has no title pointer, so the copy is pointed at the string kept
            // beside it.
            view.title = s.title.c_str();
            return view;
        }
    }
    return std::nullopt;
}

bool HeadlessBackend::ActivateForeign(std::uint64_t id) {
    const bool known = std::any_of(foreignWindows_.begin(), foreignWindows_.end(),
                                   [&](const ForeignWindow& f) { return f.id == id; });
    if (known) {
        activatedForeign_.push_back(id);
    }
    return known;
}

// No pixels are copied here, since composing reads the window's framebuffer directly. The count
// goes on even when the areas are not kept.
void HeadlessBackend::Present(HWND hwnd, const Framebuffer&, const RECT& changed) {
    ++presents_;
    if (keepPresented_) {
        presented_.emplace_back(hwnd, changed);
    }
}

void HeadlessBackend::KeepPresented(bool keep) {
    keepPresented_ = keep;
    if (!keep) {
        presented_ = {};
    }
}

std::vector<std::pair<HWND, RECT>> HeadlessBackend::TakePresented() {
    return std::exchange(presented_, {});
}

// Paints from back to front: black, the desktop, then the windows bottom first, each overwriting
// what lies under it. `out` must hold right - left pixels. When a shown window draws from
// `target`, `targetBefore` must not be null.
void HeadlessBackend::ComposeRow(int y, int left, int right, Pixel* out, const Framebuffer* target,
                                 const Framebuffer* targetBefore) const {
    std::fill(out, out + (right - left), Pixel{0});
    if (y < 0 || y >= height_) {
        return;
    }
    // Pixel sx of a source row lies at screen x = sourceLeft + sx.
    const auto place = [&](const Pixel* source, int sourceLeft, int sourceWidth) {
        // Clips to the wanted span and to the screen, so whatever lies off the screen stays black.
        // For a span of 100 to 200 and a window 100 wide at 150, source pixels 0 to 49 go to out +
        // 50.
        const int from = std::max({left, sourceLeft, 0});
        const int to = std::min({right, sourceLeft + sourceWidth, width_});
        if (from < to) {
            std::copy(source + (from - sourceLeft), source + (to - sourceLeft),
                      out + (from - left));
        }
    };
    if (y < desktop_.height()) {
        place(desktop_.row(y), 0, desktop_.width());
    }
    for (const Shown& s : shown_) {
        const Framebuffer& pixels = s.pixels == target ? *targetBefore : *s.pixels;
        const RECT& r = s.view.screenRect;
        // A framebuffer smaller than the window's rectangle covers only its own extent; beyond it,
        // what lies underneath shows through.
        if (y < r.top || y >= r.bottom || y - r.top >= pixels.height()) {
            continue;
        }
        place(pixels.row(y - r.top), r.left, std::min(r.width(), pixels.width()));
    }
}

Framebuffer HeadlessBackend::Screen() const {
    Framebuffer screen(width_, height_, 0);
    for (int y = 0; y < height_; ++y) {
        ComposeRow(y, 0, width_, screen.row(y));
    }
    return screen;
}

bool HeadlessBackend::SnapshotScreen(const std::string& path, std::string& error) const {
    // Composed a row at a time, so that a snapshot holds no second screen.
    std::vector<Pixel> row(static_cast<std::size_t>(std::max(width_, 0)));
    return WritePng(
        path, width_, height_,
        [&](int y) {
            // Every call reuses the same buffer, so a returned row holds only until the next one
            // is composed.
            ComposeRow(y, 0, width_, row.data());
            return row.data();
        },
        error);
}

bool HeadlessBackend::SnapshotWindow(const WindowSystem& system, HWND hwnd, const std::string& path,
                                     std::string& error) {
    RECT area;
    const Framebuffer* pixels = system.PixelsOf(hwnd, &area);
    if (pixels == nullptr) {
        error = path + ": there is no such window to take a picture of";
        return false;
    }
    return WritePng(path, *pixels, area, error);
}

bool HeadlessBackend::CaptureScreen(const RECT& area, Framebuffer& pixels) {
    // Composed straight into the window's pixels. A window that is on the screen already is
    // part of what it captures, so then its pixels are read from a copy made before.
    std::optional<Framebuffer> before;
    if (std::any_of(shown_.begin(), shown_.end(),
                    [&](const Shown& s) { return s.pixels == &pixels; })) {
        // The copy has to come before Resize, which would otherwise change the pixels still to be
        // read.
        before = pixels;
    }
    pixels.Resize(area.width(), area.height(), 0);
    for (int y = 0; y < area.height(); ++y) {
        ComposeRow(area.top + y, area.left, area.right, pixels.row(y), &pixels,
                   before ? &*before : nullptr);
    }
    pixels.MarkAllChanged();
    return true;
}

void HeadlessBackend::AnswerMessageBoxes(std::vector<int> answers) {
    answers_.assign(answers.begin(), answers.end());
}

// Logs the box before telling the watcher, then returns the next scripted answer. When boxes wait
// for input, the log shows 0, nothing is returned and the scripted answers stay unused.
std::optional<int> HeadlessBackend::AnswerMessageBox(const MessageBoxRequest& request) {
    const auto log = [&](int answer) {
        shownBoxes_.push_back(ShownMessageBox{request, ClockMs(), answer});
        if (boxWatcher_) {
            boxWatcher_(shownBoxes_.back());
        }
    };
    if (boxesWaitForInput_) {
        log(0);
        return std::nullopt;
    }
    int answer = IDOK;
    if (!answers_.empty()) {
        answer = answers_.front();
        answers_.pop_front();
    }
    log(answer);
    return answer;
}

// Forgets the windows and the grab, but keeps the logs and counters readable.
void HeadlessBackend::Teardown() {
    shown_.clear();
    grabbed_ = HWND{};
    tornDown_ = true;
}

}  // namespace terrix::platform
