#include "tools/terrix/DialogPicture.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <variant>

#include "editors/dialogs/SelectPatternDlg.h"
#include "platform/classlib/Application.h"
#include "platform/classlib/Window.h"
#include "platform/controls/Controls.h"
#include "platform/fonts/TtfFontSource.h"
#include "platform/headless/HeadlessBackend.h"
#include "shell/AboutDlg.h"
#include "shell/OptionsDlg.h"
#include "tools/terrix/ConfigCommand.h"

namespace terrix::tool {
namespace {

using namespace platform;

constexpr int kExitNoDialog = 1;
constexpr int kExitFailed = 2;
// After the picture the dialog is cancelled; a preview that is drawing closes it within a
// few timer ticks, and this is the most the clock waits for that.
constexpr std::int64_t kClosingMs = 10'000;

// The dialogs run over an owner of their own; the application has no main window.
class PictureApplication : public Application {
  public:
    using Application::Application;

  protected:
    std::unique_ptr<Window> InitMainWindow() override { return nullptr; }
};

// The configuration's records that the dialog edits, kept alive while it runs.
struct Records {
    shell::ProgramConfig config;
    Settings settings;
};

std::unique_ptr<Dialog> MakeDialog(const DialogArguments& a, Application& application,
                                   Window& owner, Records& records) {
    const shell::ProgramDescriptor& program = *a.program.descriptor;
    if (a.name == "options") {
        return std::make_unique<shell::OptionsDlg>(application, &owner, records.settings,
                                                   *program.strings);
    }
    if (a.name == "about") {
        return std::make_unique<shell::AboutDlg>(application, &owner);
    }
    auto* terrix1 = std::get_if<shell::Terrix1Config>(&records.config);
    if (terrix1 == nullptr) {
        return nullptr;  // refused before: only program 1 has a patterns dialog so far
    }
    return std::make_unique<editors::SelectPatternDlg>(
        application, &owner, terrix1->patterns, terrix1->xProfile, terrix1->yProfile,
        terrix1->colours, records.settings, *program.strings, a.data);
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
    Records records{*config, shell::SettingsOf(*config)};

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

    PictureApplication application(system, std::string(program.name));
    Window owner(application, nullptr, "owner");
    owner.attributes().style = WS_POPUP;
    owner.Create();
    system.ShowWindow(owner.handle(), SW_SHOWNORMAL);

    std::unique_ptr<Dialog> dialog = MakeDialog(a, application, owner, records);
    const auto afterMs = static_cast<std::int64_t>(std::llround(a.after * 1000.0));
    std::string snapshotProblem = "the dialog did not open";
    bool written = false;
    backend.At(afterMs, [&] {
        const HWND shown = dialog->handle();
        if (!shown) {
            return;
        }
        written = HeadlessBackend::SnapshotWindow(system, shown, a.output, snapshotProblem);
        system.PostMessage(shown, WM_COMMAND, IDCANCEL, 0);
    });
    backend.EndAt(afterMs + kClosingMs);
    backend.Run([&] { return dialog->Execute(); });
    dialog.reset();
    system.SetFontSource(nullptr);
    if (!written) {
        return fail("--output: " + snapshotProblem);
    }
    return 0;
}

}  // namespace terrix::tool
