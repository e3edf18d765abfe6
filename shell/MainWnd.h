#pragma once
// The main window of a program, which shows only as its icon: it owns the program's lifetime.
// Its set-up installs the idle hook, reads the configuration and makes the blank window; its
// destruction removes the hook and writes the configuration. Its commands are items of the
// icon's system menu.

#include <memory>

#include "platform/classlib/Window.h"
#include "shell/BlankWnd.h"
#include "shell/ConfigFile.h"
#include "shell/ProgramDescriptor.h"
#include "shell/ProgramPlaces.h"
#include "shell/ProgramState.h"
#include "shell/RunProgram.h"

namespace terrix::shell {

class MainWnd : public platform::Window {
  public:
    // The blank window, once made, goes into `blankHome`, which outlives this window: a close
    // that comes while it blanks leaves its Run on the stack until the program ends.
    MainWnd(platform::Application& application, const ProgramDescriptor& program,
            ProgramState& state, const ProgramPlaces& places, const ProgramEvents& events,
            std::unique_ptr<BlankWnd>& blankHome);
    ~MainWnd() override;

    // The items the program adds to the icon's system menu.
    static constexpr platform::WPARAM kPatternsCommand = 101;
    static constexpr platform::WPARAM kOptionsCommand = 102;
    static constexpr platform::WPARAM kTriggerNowCommand = 103;
    static constexpr platform::WPARAM kAboutCommand = 106;
    // Posted from outside the menu (the control channel): the blanking ends as at a key, and a
    // Trigger Now not yet cleared is forgotten, so that the next tick does not blank again.
    static constexpr platform::UINT kEndBlankingMessage = platform::WM_USER + 100;
    // The delay while a dialog that changes what blanking draws is open.
    static constexpr std::int16_t kDialogDelayMinutes = 360;

    // Null when it could not be made.
    BlankWnd* blankWindow() const { return blankWindow_; }
    bool hookInstalled() const { return hookInstalled_; }

  protected:
    ClassInfo GetClassInfo() const override;
    void SetupWindow() override;

  private:
    void EditSystemMenu();
    void Command(platform::WPARAM command);
    // Runs the dialog with the long delay in force, then the configured one again.
    void RunWithDialogDelay(platform::Dialog& dialog);
    void SetDelay(std::int16_t minutes);

    const ProgramDescriptor& program_;
    ProgramState& state_;
    ProgramPlaces places_;
    const ProgramEvents& events_;
    std::unique_ptr<BlankWnd>& blankHome_;
    BlankWnd* blankWindow_ = nullptr;
    platform::HICON icon_;
    ConfigFile configFile_;
    bool hookInstalled_ = false;
    bool configRead_ = false;
};

}  // namespace terrix::shell
