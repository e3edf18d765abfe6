#pragma once

// The demo's dialog "Demo": one control of every kind the programs' dialogs use, each event
// written as one line for the tests that drive it from outside.

#include <functional>
#include <string>

#include "platform/classlib/Dialog.h"
#include "platform/system/Resources.h"

namespace terrix::demo {

// The lines the demo prints, in UTF-8 without their line break.
using EventSink = std::function<void(const std::string&)>;

// The demo's resources: the template "DEMO".
const platform::Resources& DemoResources();

class DemoDialog : public platform::Dialog {
  public:
    DemoDialog(platform::Application& application, platform::Window* parent, EventSink print);

    static constexpr int kFirstSwatch = 160;
    static constexpr int kSwatches = 8;

  protected:
    void SetupWindow() override;

  private:
    void PrintEditText(int id);
    void PrintClick(int id);
    platform::LRESULT DrawSwatch(platform::LPARAM lParam);

    EventSink print_;
};

}  // namespace terrix::demo
