#include <gtest/gtest.h>

#include "platform/classlib/Application.h"
#include "platform/classlib/Window.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/system/StringTable.h"
#include "platform/testing/BlockFont.h"

namespace terrix::platform::testing {
namespace {

struct Trace {
    std::vector<std::string> events;
};

class TickingWindow : public Window {
  public:
    TickingWindow(Application& app, Trace& trace) : Window(app, nullptr, "Ticking"), trace_(trace) {
        OnMessage(WM_CREATE, [this](WPARAM, LPARAM) {
            trace_.events.push_back(handle() ? "create with handle" : "create without handle");
            return LRESULT{0};
        });
        OnMessage(WM_TIMER, [this](WPARAM id, LPARAM) {
            trace_.events.push_back("tick " + std::to_string(id));
            if (++ticks_ == 2) {
                system().PostMessage(handle(), WM_CLOSE, 0, 0);
            }
            return LRESULT{0};
        });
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
    backend.EndAt(5000);
    const auto code = backend.Run([&] { return app.Run(); });
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 0);
    EXPECT_EQ(trace.events, (std::vector<std::string>{"create with handle", "timer", "tick 4",
                                                      "tick 4", "destroyed"}));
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
    system.DestroyWindow(window.handle());
    EXPECT_FALSE(window.handle());
}

TEST(StringTableTest, LoadStringCopiesCutsAndReportsMissingStrings) {
    const StringTable table{{1, "Invalid value, please try again."}, {2, "ERROR"}};
    char buffer[8];
    EXPECT_EQ(LoadString(table, 2, buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "ERROR");
    EXPECT_EQ(LoadString(table, 1, buffer, sizeof buffer), 7);
    EXPECT_STREQ(buffer, "Invalid");
    EXPECT_EQ(LoadString(table, 3, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
}

TEST(ApplicationTest, AProgramsMessageBoxesAreThePlatformsOwn) {
    HeadlessBackend backend;
    WindowSystem system(backend);
    const BlockFontSource fonts;
    system.SetFontSource(&fonts);
    backend.LetMessageBoxesWaitForInput(true);
    backend.KeyPress(100, VK_RETURN);
    backend.EndAt(1000);
    Trace trace;
    TickingApp app(system, trace);
    // The box is shown and waits for its answer.
    EXPECT_EQ(system.MessageBox(HWND{}, "Invalid value", "ERROR", MB_OK), IDOK);
    EXPECT_GE(backend.ClockMs(), 100);
    EXPECT_FALSE(system.FindWindow("#MessageBox"));
    system.SetFontSource(nullptr);
}

}  // namespace
}  // namespace terrix::platform::testing
