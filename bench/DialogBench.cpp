// Opening and painting the demo dialog beside opening and painting a message box, and one
// keystroke into an edit beside opening the dialog: a keystroke repaints its edit alone.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/RatioReporter.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/classlib/Application.h"
#include "platform/classlib/Window.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/fonts/TtfFontSource.h"
#include "platform/testing/QueueDrain.h"
#include "tools/dialog-demo/DemoDialog.h"

namespace terrix {
namespace {

using namespace platform;

// Long enough for every paint of an opening to be done on the virtual clock.
constexpr std::int64_t kSettleMs = 100;

// A window system with the dialog font and the demo's resources, and an owner to open on.
struct Desk {
    Desk() : system(backend), application(system, "bench") {
        system.SetFontSource(&fonts);
        system.SetResources(&demo::DemoResources());
        owner.attributes().style = WS_POPUP;
        owner.Create();
        system.ShowWindow(owner.handle(), SW_SHOWNORMAL);
        backend.LetMessageBoxesWaitForInput(true);
        // Presentation waits for frames on the virtual clock: room for all of them.
        backend.EndAt(1'000'000'000'000);
    }
    // The innermost modal window, ended with `code` once it has been painted.
    void EndSoon(int code) {
        backend.At(backend.ClockMs() + kSettleMs, [this, code] {
            const HWND top = system.ModalWindows().back();
            if (system.GetClassName(top) == "bordlg") {
                EndDialog(system, top, code);
            } else {
                system.PostMessage(top, WM_CLOSE, 0, 0);
            }
        });
    }

    HeadlessBackend backend{800, 600};
    WindowSystem system;
    TtfFontSource fonts;
    NoMainWindow application;
    Window owner{application, nullptr, "owner"};
};

void MessageBoxOpen(benchmark::State& state) {
    Desk desk;
    for (auto _ : state) {
        desk.EndSoon(IDOK);
        desk.system.MessageBox(desk.owner.handle(), "Invalid value, please try again.", "ERROR",
                               MB_OK | MB_ICONEXCLAMATION);
    }
}
BENCHMARK(MessageBoxOpen)->Unit(benchmark::kMicrosecond);

void DemoDialogOpen(benchmark::State& state) {
    Desk desk;
    for (auto _ : state) {
        demo::DemoDialog dialog(desk.application, &desk.owner, [](const std::string&) {});
        desk.EndSoon(IDOK);
        benchmark::DoNotOptimize(dialog.Execute());
    }
}
BENCHMARK(DemoDialogOpen)->Unit(benchmark::kMicrosecond);

// A letter typed and taken back again: two keystrokes, each shown.
void EditKeystroke(benchmark::State& state) {
    Desk desk;
    demo::DemoDialog dialog(desk.application, &desk.owner, [](const std::string&) {});
    desk.backend.At(kSettleMs, [&] {
        const HWND edit = dialog.Item(120);
        for (auto _ : state) {
            desk.system.DispatchMessage(MSG{edit, WM_CHAR, 'x', 0, 0});
            testing::DrainQueue(desk.system);
            desk.system.DispatchMessage(MSG{edit, WM_KEYDOWN, VK_BACK, 0, 0});
            testing::DrainQueue(desk.system);
        }
        dialog.EndDialog(IDOK);
    });
    desk.backend.Run([&] { return dialog.Execute(); });
}
BENCHMARK(EditKeystroke)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace terrix

int main(int argc, char** argv) {
    return terrix::bench::RunWithRatios(
        argc, argv, {{"DemoDialogOpen", "MessageBoxOpen"}, {"EditKeystroke", "DemoDialogOpen"}});
}
