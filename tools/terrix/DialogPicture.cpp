#include "tools/terrix/DialogPicture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/classlib/Application.h"
#include "platform/classlib/Window.h"
#include "platform/controls/Controls.h"
#include "platform/fonts/TtfFontSource.h"
#include "shell/AboutDlg.h"
#include "shell/OptionsDlg.h"
#include "shell/ProgramState.h"
#include "tools/terrix/ConfigCommand.h"

namespace terrix::tool {
namespace {

using namespace platform;

constexpr int kExitNoDialog = 1;
constexpr int kExitFailed = 2;
// After the picture the dialog is cancelled; a preview that is drawing closes it within a
// few timer ticks, and this is the most the clock waits for that.
constexpr std::int64_t kClosingMs = 10'000;

// The plain window the dialog opens over; its timer takes the picture.
class OwnerWindow : public Window {
  public:
    OwnerWindow(Application& application, std::function<void()> onTimer)
        : Window(application, nullptr, "owner") {
        attributes().style = WS_POPUP;
        OnMessage(WM_TIMER, [action = std::move(onTimer)](WPARAM, LPARAM) -> LRESULT {
            action();
            return 0;
        });
    }
};

std::unique_ptr<Dialog> MakeDialog(const DialogArguments& a, Application& application,
                                   Window& owner, shell::ProgramState& state) {
    const shell::ProgramDescriptor& program = *a.program.descriptor;
    if (a.name == "options") {
        return std::make_unique<shell::OptionsDlg>(
            application, &owner, shell::SettingsOf(state.config), *program.strings);
    }
    if (a.name == "about") {
        return std::make_unique<shell::AboutDlg>(application, &owner);
    }
    if (program.patternsDialogMaker == nullptr) {
        return nullptr;
    }
    // The wave is current as the program's blank window makes it at start.
    state.currentWave = shell::ListedWave(state.config);
    return program.patternsDialogMaker(application, &owner, state, *program.strings, a.data);
}

}  // namespace

int DrawDialogPicture(const DialogArguments& a, std::ostream& err) {
    auto fail = [&](const std::string& problem) {
        err << "terrix: " << problem << '\n';
        return kExitFailed;
    };
    const shell::ProgramDescriptor& program = *a.program.descriptor;
    if (const std::string problem = DialogProblem(a); !problem.empty()) {
        err << "terrix: " << problem << '\n';
        return kExitNoDialog;
    }
    std::optional<shell::ProgramConfig> config;
    if (a.config.empty()) {
        config = shell::DefaultConfig(program);
    } else {
        std::string problem;
        bool unreadable = false;
        config = ReadConfigPath(program, a.config, problem, unreadable);
        if (!config) {
            return fail("--config: " + problem);
        }
    }
    shell::ProgramState state{*config, {}, nullptr, {}};

    // A screen that holds the dialog at any density, so that it is placed as on a real one.
    const int scale = std::max(1, (a.dpi + 95) / 96);
    HeadlessBackend backend(1024 * scale, 768 * scale);
    backend.SetDpi(a.dpi);
    WindowSystem system(backend);
    TtfFontSource fonts;
    system.SetFontSource(&fonts);
    const Resources resources = shell::ResourcesOf(program);
    system.SetResources(&resources);
    RegisterControls(system);
    std::string fontProblem;
    if (system.DialogFont(fontProblem) == nullptr) {
        system.SetFontSource(nullptr);
        return fail("the dialog font: " + fontProblem);
    }

    NoMainWindow application(system, std::string(program.name));
    // The picture is taken by a timer of the owner: a timer comes only when no window has
    // anything left to paint, so even a picture taken at once shows the dialog drawn.
    constexpr UINT kPictureTimer = 1;
    std::unique_ptr<Dialog> dialog;
    std::string snapshotProblem = "the dialog did not open";
    bool written = false;
    OwnerWindow owner(application, [&] {
        system.KillTimer(owner.handle(), kPictureTimer);
        const HWND shown = dialog->handle();
        if (shown && !written) {
            written = HeadlessBackend::SnapshotWindow(system, shown, a.output, snapshotProblem);
            system.PostMessage(shown, WM_COMMAND, IDCANCEL, 0);
        }
    });
    owner.Create();
    system.ShowWindow(owner.handle(), SW_SHOWNORMAL);
    dialog = MakeDialog(a, application, owner, state);
    if (dialog == nullptr) {
        system.SetFontSource(nullptr);
        return fail("program " + std::to_string(a.program.number) + " cannot open its " + a.name +
                    " dialog here yet");
    }

    const auto afterMs = static_cast<std::int64_t>(std::llround(a.after * 1000.0));
    system.SetTimer(owner.handle(), kPictureTimer,
                    static_cast<UINT>(std::max<std::int64_t>(afterMs, 1)));
    backend.EndAt(afterMs + kClosingMs);
    backend.Run([&] { return dialog->Execute(); });
    dialog.reset();
    system.SetFontSource(nullptr);
    // A box the dialog showed (a pattern file that cannot be read, say) was answered with
    // OK, as a user would; it is told here, since the picture does not show it.
    for (const HeadlessBackend::ShownMessageBox& box : backend.messageBoxes()) {
        err << "terrix: warning: the dialog showed \"" << box.request.caption << ": "
            << box.request.text << "\"\n";
    }
    if (!written) {
        return fail("--output: " + snapshotProblem);
    }
    return 0;
}

}  // namespace terrix::tool
