#pragma once
// A hack's window: it covers the screen it is given (on the desktop, the window of a
// screen-saver framework) and has the program's pattern drawn into it. It takes no input,
// watches for no idleness and grabs nothing; the framework does all that. Closing it ends
// the program.

#include <string_view>

#include "platform/classlib/Window.h"
#include "shell/HackDrawing.h"

namespace terrix::shell {

class HackWnd : public platform::Window {
  public:
    // `drawing` outlives the window: a close that comes while it draws leaves its loop on the
    // stack until the program ends.
    HackWnd(platform::Application& application, std::string_view title, HackDrawing& drawing);

    static constexpr std::string_view kClassName = "TerrixHack";
    // Posted once the window exists: the drawing starts from the message loop.
    static constexpr platform::UINT kStartDrawing = platform::WM_USER + 1;

  protected:
    ClassInfo GetClassInfo() const override;
    void SetupWindow() override;

  private:
    HackDrawing& drawing_;
    platform::HBRUSH background_;
};

}  // namespace terrix::shell
