// The desktop's smoke test of dialogs, controls, menus and icons: the main window shows as an
// icon titled "dialog-demo" whose system menu opens the dialog "Demo". Every event is one line
// on standard output, flushed at once, so that a test outside can drive the demo and read it.

#include <cstdio>
#include <memory>
#include <string>

#include "platform/backends/x11/DesktopBackend.h"
#include "platform/classlib/Application.h"
#include "platform/classlib/Window.h"
#include "platform/fonts/FontconfigFontSource.h"
#include "tools/dialog-demo/DemoDialog.h"

using namespace terrix::platform;
using terrix::demo::DemoDialog;

namespace {

constexpr const char* kName = "dialog-demo";
constexpr WPARAM kOpenDialog = 101;

void Print(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class DemoWindow : public Window {
  public:
    explicit DemoWindow(Application& application) : Window(application, nullptr, kName) {
        OnMessage(WM_SYSCOMMAND, [this](WPARAM wParam, LPARAM lParam) {
            Print("WM_SYSCOMMAND " + std::to_string(wParam));
            if (wParam == kOpenDialog) {
                DemoDialog dialog(this->application(), this, Print);
                Print("EndDialog " + std::to_string(dialog.Execute()));
            }
            return DefaultProcessing(WM_SYSCOMMAND, wParam, lParam);
        });
        OnMessage(WM_QUERYOPEN, [](WPARAM, LPARAM) -> LRESULT {
            Print("WM_QUERYOPEN");
            return 0;  // it stays an icon
        });
        OnMessage(WM_CLOSE, [this](WPARAM wParam, LPARAM lParam) {
            Print("WM_CLOSE");
            return DefaultProcessing(WM_CLOSE, wParam, lParam);
        });
    }

  protected:
    ClassInfo GetClassInfo() const override {
        ClassInfo info;
        info.name = kName;
        return info;
    }

    void SetupWindow() override {
        const HMENU menu = system().GetSystemMenu(handle(), FALSE);
        system().AppendMenu(menu, MF_SEPARATOR, 0, "");
        system().AppendMenu(menu, MF_STRING, kOpenDialog, "&Open Dialog...");
    }
};

class DemoApplication : public Application {
  public:
    using Application::Application;

  protected:
    std::unique_ptr<Window> InitMainWindow() override {
        return std::make_unique<DemoWindow>(*this);
    }
};

}  // namespace

int main() {
    std::string error;
    auto backend = DesktopBackend::Open(error);
    if (!backend) {
        std::fprintf(stderr, "%s: %s\n", kName, error.c_str());
        return 1;
    }
    WindowSystem system(*backend);
    FontconfigFontSource fonts(kName);
    system.SetFontSource(&fonts);
    system.SetResources(&terrix::demo::DemoResources());

    if (system.AnotherInstanceRuns(kName)) {
        if (const HWND other = system.FindWindow(kName)) {
            system.BringWindowToTop(other);
        }
        Print("already running");
        return 0;
    }
    DemoApplication application(system, kName);
    application.SetShowCommand(SW_SHOWMINIMIZED);
    return application.Run();
}
