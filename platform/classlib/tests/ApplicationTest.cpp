/*
 * Runs applications and windows of the class library on a headless backend, whose clock and input
 * follow a script, and checks the order in which their parts go. A small window writes what
 * happens to it into a trace, its application makes it the main window, and backend.Run drives the
 * loop until the quit or the time set by EndAt. Traces are declared before the applications and
 * windows that refer to them, so they can still be read when a window has been deleted. Two
 * further tests cover the string table and a program's message box.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/classlib/Application.h"
#include "platform/classlib/MessagePump.h"
#include "platform/classlib/PlainWindow.h"
#include "platform/classlib/Window.h"
#include "platform/system/StringTable.h"
#include "platform/testing/BlockFont.h"
#include "platform/testing/QueueDrain.h"

namespace terrix::platform::testing {
namespace {

struct Trace {
    std::vector<std::string> events;
};

// Ends itself at its second tick: the timer posts WM_CLOSE, which has no handler here and so
// reaches DefaultProcessing. As a main window it is then deleted by CloseMainWindow; made by
// Create alone, it would lose its window and the object would stay.
class TickingWindow : public Window {
  public:
    TickingWindow(Application& app, Trace& trace) : Window(app, nullptr, "Ticking"), trace_(trace) {
        OnMessage(WM_CREATE, [this](WPARAM, LPARAM) {
            // WM_CREATE arrives while CreateWindow is still running, before Create has stored the
            // result. The handle is there because Procedure takes it from the first message that
            // reaches the object.
            trace_.events.push_back(handle() ? "create with handle" : "create without handle");
            return LRESULT{0};
        });
        OnMessage(WM_TIMER, [this](WPARAM id, LPARAM) {
            trace_.events.push_back("tick " + std::to_string(id));
            if (++ticks_ == 2) {
                // Posted, not sent: a sent WM_CLOSE would delete a main window while this handler
                // still runs.
                system().PostMessage(handle(), WM_CLOSE, 0, 0);
            }
            return LRESULT{0};
        });
        // Zero refuses to open the icon, so a window shown minimised stays so.
        OnMessage(WM_QUERYOPEN, [](WPARAM, LPARAM) { return LRESULT{0}; });
    }
    ~TickingWindow() override { trace_.events.push_back("destroyed"); }

  protected:
    ClassInfo GetClassInfo() const override {
        ClassInfo info;
        info.name = "Ticking";
        return info;
    }
    void SetupWindow() override {
        Window::SetupWindow();
        // The timer needs the handle, so it cannot be started in the constructor. Its id comes
        // back as the WPARAM of WM_TIMER, which gives "tick 4".
        trace_.events.push_back(system().SetTimer(handle(), 4, 500) != 0 ? "timer" : "no timer");
    }

  private:
    Trace& trace_;
    int ticks_ = 0;
};

class TickingApp : public Application {
  public:
    TickingApp(WindowSystem& system, Trace& trace)
        : Application(system, "Ticking"), trace_(trace) {}

  protected:
    std::unique_ptr<Window> InitMainWindow() override {
        return std::make_unique<TickingWindow>(*this, trace_);
    }

  private:
    Trace& trace_;
};

TEST(ApplicationTest, RunsTheLoopUntilClosingTheMainWindowPostsQuit) {
    HeadlessBackend backend;
    WindowSystem system(backend);
    Trace trace;
    TickingApp app(system, trace);
    app.SetShowCommand(SW_SHOWMINIMIZED);
    // A bound for a loop that never quits: Run then returns no exit code, and the assertion below
    // fails.
    backend.EndAt(5000);
    const auto code = backend.Run([&] { return app.Run(); });
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(trace.events, (std::vector<std::string>{"create with handle", "timer", "tick 4",
                                                      "tick 4", "destroyed"}));
    // The ticks come at 500 and 1000 ms, and the second one closes the window.
    EXPECT_EQ(backend.ClockMs(), 1000);
    EXPECT_EQ(app.mainWindow(), nullptr);
    EXPECT_FALSE(system.FindWindow("Ticking"));
}

TEST(ApplicationTest, HandlersAreChosenByMessageAndTheRestGoesToDefaultProcessing) {
    HeadlessBackend backend;
    WindowSystem system(backend);
    Trace trace;
    TickingApp app(system, trace);
    TickingWindow window(app, trace);
    ASSERT_EQ(app.MakeWindow(window), &window);
    // SendMessage passes through Procedure and Dispatch to the handler, which answers 0. The
    // DefWindowProc call below goes round the handlers.
    EXPECT_EQ(system.SendMessage(window.handle(), WM_QUERYOPEN, 0, 0), 0);
    EXPECT_EQ(system.GetClassName(window.handle()), "Ticking");
    // No handler: the default answer lets an icon open.
    EXPECT_EQ(system.DefWindowProc(window.handle(), WM_QUERYOPEN, 0, 0), 1);
}

TEST(ApplicationTest, DestroyingTheObjectDestroysItsWindowAndItsTimers) {
    HeadlessBackend backend;
    WindowSystem system(backend);
    Trace trace;
    TickingApp app(system, trace);
    HWND hwnd;
    {
        TickingWindow window(app, trace);
        ASSERT_TRUE(window.Create());
        hwnd = window.handle();
        EXPECT_TRUE(system.IsWindow(hwnd));
    }
    // ~Window detaches the object before it destroys the window, so no message of the destruction
    // reaches the object. The timer goes with the window, which leaves KillTimer nothing to stop.
    EXPECT_FALSE(system.IsWindow(hwnd));
    EXPECT_FALSE(system.KillTimer(hwnd, 4));
}

TEST(ApplicationTest, AWindowDestroyedFromOutsideLeavesItsObjectWithoutAHandle) {
    HeadlessBackend backend;
    WindowSystem system(backend);
    Trace trace;
    TickingApp app(system, trace);
    TickingWindow window(app, trace);
    ASSERT_TRUE(window.Create());
    // WM_DESTROY makes Procedure detach the object. As its handle is then empty, ~Window does not
    // destroy the window a second time.
    system.DestroyWindow(window.handle());
    EXPECT_FALSE(window.handle());
}

// A main window whose destruction is the program's shutdown (in the programs: the hook
// removed, the configuration written). At its first tick something ends its window, and a
// pump runs straight after, as a renderer's would inside a handler.
enum class Ending { OwnHandlerDestroysIt, AnotherWindowDestroysIt, ItIsClosed };

class ShutdownWindow : public Window {
  public:
    ShutdownWindow(Application& app, Trace& trace, Ending ending, const std::function<void()>& pump)
        : Window(app, nullptr, "Shutdown"), trace_(trace) {
        OnMessage(WM_TIMER, [this, ending, pump](WPARAM, LPARAM) {
            if (ending == Ending::OwnHandlerDestroysIt) {
                // Only the window goes here: Procedure notes the loss through MainWindowDestroyed
                // and the object stays. The pump below therefore runs before the shutdown, when a
                // quit posted too early would be taken.
                system().DestroyWindow(handle());
            } else if (ending == Ending::ItIsClosed) {
                system().SendMessage(handle(), WM_CLOSE, 0, 0);  // deletes this object
            }
            // After a close the object is gone, but Dispatch runs a copy of the handler, and that
            // copy holds its own pump. No member may be used from here on.
            pump();
            return LRESULT{0};
        });
    }
    ~ShutdownWindow() override {
        MSG msg;
        // Looks for WM_QUIT alone and leaves it in the queue, so the loop still gets it.
        const bool quitWaiting = system().PeekMessage(msg, HWND{}, WM_QUIT, WM_QUIT, PM_NOREMOVE);
        trace_.events.push_back(quitWaiting ? "shutdown after the quit" : "shutdown");
    }

  protected:
    // Fires at 100 ms, after the 50 ms timer of the other window in the case where that one
    // destroys this window.
    void SetupWindow() override { system().SetTimer(handle(), 1, 100); }

  private:
    Trace& trace_;
};

class ShutdownApp : public Application {
  public:
    ShutdownApp(WindowSystem& system, Trace& trace, Ending ending, std::function<void()> pump)
        : Application(system, "Shutdown"), trace_(trace), ending_(ending), pump_(std::move(pump)) {}

  protected:
    std::unique_ptr<Window> InitMainWindow() override {
        return std::make_unique<ShutdownWindow>(*this, trace_, ending_, pump_);
    }

  private:
    Trace& trace_;
    Ending ending_;
    std::function<void()> pump_;
};

TEST(ApplicationTest, TheQuitComesOnlyAfterTheMainWindowObjectHasGoneOnEveryPath) {
    const std::pair<Ending, const char*> endings[] = {
        {Ending::OwnHandlerDestroysIt, "its own handler destroys its window"},
        {Ending::AnotherWindowDestroysIt, "another window's handler destroys it"},
        {Ending::ItIsClosed, "it is closed"},
    };
    for (const auto& [ending, name] : endings) {
        SCOPED_TRACE(name);
        HeadlessBackend backend;
        WindowSystem system(backend);
        Trace trace;
        // A pump that reports a quit it takes and hands it on to the loop, as a modal loop does.
        const auto pump = [&] {
            if (testing::DrainQueue(system)) {
                trace.events.push_back("quit taken by the pump");
                system.PostQuitMessage(0);
            }
        };
        ShutdownApp app(system, trace, ending, pump);
        HWND other;
        if (ending == Ending::AnotherWindowDestroysIt) {
            WNDCLASS wc;
            wc.lpszClassName = "Other";
            wc.lpfnWndProc = [&](HWND h, UINT m, WPARAM w, LPARAM l) {
                if (m == WM_TIMER) {
                    // ShutdownWindow does not override GetClassInfo, so its window has the default
                    // class name.
                    system.DestroyWindow(system.FindWindow("TerrixWindow"));
                    pump();
                    return LRESULT{0};
                }
                return system.DefWindowProc(h, m, w, l);
            };
            system.RegisterClass(wc);
            other = system.CreateWindow("Other", "", WS_POPUP, 0, 0, 10, 10, HWND{});
            system.SetTimer(other, 1, 50);
        }
        backend.EndAt(5000);
        const auto code = backend.Run([&] { return app.Run(); });
        EXPECT_EQ(code, 0);
        EXPECT_EQ(app.mainWindow(), nullptr);
        ASSERT_FALSE(trace.events.empty());
        // Only the first entry is compared, since a pump that takes the quit adds its own entry
        // later.
        EXPECT_EQ(trace.events[0], "shutdown");
        EXPECT_LT(backend.ClockMs(), 5000);
    }
}

using ApplicationDeathTest = ::testing::Test;

// PumpMessages would end the process with the quit's code, which is 0 too, so the exit code cannot
// tell the two endings apart. The line on stderr can: it is written only after the loop has
// returned.
TEST(ApplicationDeathTest, AMainWindowDestroyedFromOutsideShutsDownBeforeARendererPumpEndsIt) {
    // In this style the child process runs the test binary again from its start instead of going
    // on from a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            HeadlessBackend backend;
            WindowSystem system(backend);
            Trace trace;
            // The program's own pump: a WM_QUIT taken there ends the process at once.
            ShutdownApp app(system, trace, Ending::OwnHandlerDestroysIt,
                            [&] { PumpMessages(system); });
            backend.EndAt(5000);
            const auto code = backend.Run([&] { return app.Run(); });
            std::fprintf(stderr, "%s, then the loop ended with %d\n", trace.events.at(0).c_str(),
                         code.value_or(-1));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^shutdown, then the loop ended with 0\n$");
}

TEST(StringTableTest, LoadStringCopiesCutsAndReportsMissingStrings) {
    const StringTable table{{1, "Invalid value, please try again."}, {2, "ERROR"}};
    char buffer[8];
    EXPECT_EQ(LoadString(table, 2, buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "ERROR");
    // Eight bytes hold seven characters and the NUL, so the text is cut to "Invalid"; the returned
    // count leaves the NUL out.
    EXPECT_EQ(LoadString(table, 1, buffer, sizeof buffer), 7);
    EXPECT_STREQ(buffer, "Invalid");
    // A missing id also empties the buffer, so "Invalid" from the call before does not remain.
    EXPECT_EQ(LoadString(table, 3, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
}

TEST(ApplicationTest, AProgramsMessageBoxesAreThePlatformsOwn) {
    HeadlessBackend backend;
    WindowSystem system(backend);
    const BlockFontSource fonts;
    system.SetFontSource(&fonts);
    // Makes the box wait for the Enter at 100 ms; the clock checked below shows that it did.
    backend.LetMessageBoxesWaitForInput(true);
    backend.KeyPress(100, VK_RETURN);
    backend.EndAt(1000);
    Trace trace;
    TickingApp app(system, trace);
    // The box is shown and waits for its answer.
    EXPECT_EQ(system.MessageBox(HWND{}, "Invalid value", "ERROR", MB_OK), IDOK);
    EXPECT_GE(backend.ClockMs(), 100);
    EXPECT_FALSE(system.FindWindow("#MessageBox"));
    // fonts is declared after system and so is destroyed before it; the pointer must be cleared
    // first.
    system.SetFontSource(nullptr);
}

}  // namespace
}  // namespace terrix::platform::testing
