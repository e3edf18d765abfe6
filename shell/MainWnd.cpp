/*
 * Answers the system menu of the program's icon and keeps the blank window's delay in step with
 * the settings. The dialogs, the blank window and the configuration file work on the one
 * ProgramState, so what a dialog stores there is what the destructor writes. Set-up has a fixed
 * order: the configuration is read before the blank window is made, and the delay is set once that
 * window exists. blankWindow_ stays null when the window could not be made, so calls through it
 * are guarded by a test.
 */
#include "shell/MainWnd.h"

#include "idlehook/IdleHook.h"
#include "platform/classlib/Application.h"
#include "shell/AboutDlg.h"
#include "shell/FirstStartPattern.h"
#include "shell/OptionsDlg.h"

namespace terrix::shell {

using namespace platform;

MainWnd::MainWnd(Application& application, const ProgramDescriptor& program, ProgramState& state,
                 const ProgramPlaces& places, const ProgramEvents& events,
                 std::unique_ptr<BlankWnd>& blankHome)
    : Window(application, nullptr, std::string(program.name)),
      program_(program),
      state_(state),
      places_(places),
      events_(events),
      blankHome_(blankHome),
      icon_(application.system().LoadIcon(program.name)),
      configFile_(application.system(), program, places.configFolder.string()) {
    // Answering 0 refuses the request to open the icon into a window, so the program stays an
    // icon.
    OnMessage(WM_QUERYOPEN, [](WPARAM, LPARAM) -> LRESULT { return 0; });
    // The program's own command runs first; the message then goes on to the default processing,
    // which carries out standard items such as Close.
    OnMessage(WM_SYSCOMMAND, [this](WPARAM wParam, LPARAM lParam) {
        Command(wParam);
        return DefaultProcessing(WM_SYSCOMMAND, wParam, lParam);
    });
    OnMessage(kEndBlankingMessage, [this](WPARAM, LPARAM) -> LRESULT {
        // The message may find no blank window, and is then dropped.
        if (blankWindow_ != nullptr) {
            blankWindow_->EndBlanking();
        }
        return 0;
    });
}

MainWnd::~MainWnd() {
    // Only a hook that SetupWindow installed is removed, so an object whose window was never set
    // up leaves the hook alone.
    if (hookInstalled_) {
        REMOVEHOOK();
        hookInstalled_ = false;
    }
    // What was never read is not written over.
    if (configRead_) {
        configFile_.WriteConfig(state_.config);
    }
    // The records stay with the program's state, which outlives every window; the blank
    // window's timer does not tick again, since the quit comes first.
}

Window::ClassInfo MainWnd::GetClassInfo() const {
    ClassInfo info;
    info.name = std::string(program_.name);
    info.icon = icon_;
    return info;
}

void MainWnd::SetupWindow() {
    // The records are the program state's, made before the application.
    EditSystemMenu();
    INSTALLHOOK();
    hookInstalled_ = true;
    // Without a file the defaults' current pattern is read from the pattern files, so that
    // the first blanking shows what the PATTERNS dialog calls current.
    if (configFile_.ReadConfig(state_.config) == ConfigSource::NoFile) {
        LoadFirstStartPattern(state_.config, places_.dataFolder);
    }
    // Set with or without a file, so a first start also ends with its configuration written.
    configRead_ = true;

    auto blank = std::make_unique<BlankWnd>(
        application(), program_, state_,
        BlankWnd::Observer{events_.blankingStarted, events_.blankingEnded, events_.idleTick});
    if (application().MakeWindow(*blank) != nullptr) {
        // Ownership moves out of this window, and blankWindow_ keeps a plain pointer for the
        // calls. On failure the local owner destroys the object instead.
        blankHome_ = std::move(blank);
        blankWindow_ = blankHome_.get();
    } else {
        system().MessageBox(handle(),
                            "The blank window could not be made. Blanking will not occur.", "ERROR",
                            MB_ICONSTOP | MB_OK);
    }
    // SetDelay does nothing without a blank window, so this must come after it is made.
    SetDelay(SettingsOf(state_.config).delay);
    if (events_.started) {
        events_.started(handle());
    }
}

void MainWnd::EditSystemMenu() {
    const HMENU menu = system().GetSystemMenu(handle(), FALSE);
    // These items would give the icon a size as a window. MF_BYCOMMAND makes the values command
    // numbers, not positions in the menu.
    for (const UINT removed : {SC_MAXIMIZE, SC_MINIMIZE, SC_SIZE, SC_RESTORE}) {
        system().RemoveMenu(menu, removed, MF_BYCOMMAND);
    }
    system().AppendMenu(menu, MF_SEPARATOR, 0, "");
    system().AppendMenu(menu, MF_STRING, kPatternsCommand, program_.patternsCommand);
    system().AppendMenu(menu, MF_STRING, kOptionsCommand, "&Options...");
    system().AppendMenu(menu, MF_STRING, kTriggerNowCommand, "&Trigger Now");
    system().AppendMenu(menu, MF_STRING, kAboutCommand, "&About Terrix...");
}

void MainWnd::Command(WPARAM command) {
    switch (command) {
        case kPatternsCommand:
            if (program_.patternsDialogMaker != nullptr) {
                const std::unique_ptr<Dialog> dialog = program_.patternsDialogMaker(
                    application(), this, state_, *program_.strings, places_.dataFolder);
                RunWithDialogDelay(*dialog);
            }
            break;
        case kOptionsCommand: {
            OptionsDlg dialog(application(), this, SettingsOf(state_.config), *program_.strings);
            RunWithDialogDelay(dialog);
            break;
        }
        case kTriggerNowCommand:
            if (blankWindow_ != nullptr) {
                blankWindow_->TriggerNow();
            }
            break;
        // Runs without the long delay, since this dialog is not handed the settings or the
        // pattern.
        case kAboutCommand: {
            AboutDlg dialog(application(), this);
            dialog.Execute();
            break;
        }
        default:
            break;
    }
}

// The long delay of 360 minutes keeps idleness from blanking in the middle of an edit. The
// configured delay is read after the dialog has closed, not saved beforehand, so a change takes
// effect at once: a delay edited from 5 to 10 ends in SetDelay(10).
void MainWnd::RunWithDialogDelay(Dialog& dialog) {
    SetDelay(kDialogDelayMinutes);
    dialog.Execute();
    SetDelay(SettingsOf(state_.config).delay);
}

void MainWnd::SetDelay(std::int16_t minutes) {
    if (blankWindow_ != nullptr) {
        blankWindow_->SetDelay(minutes);
    }
}

}  // namespace terrix::shell
