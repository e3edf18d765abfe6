#pragma once

// What an input event becomes: the record the journal-record hooks see and the message
// queued for a window. Both come from here, so the two always name the same message; input
// elsewhere on the display gets the record that the same input to our windows would get.

#include "platform/base/Types.h"
#include "platform/system/Backend.h"

namespace terrix::platform {

struct TranslatedInput {
    EVENTMSG record;
    // Without its window: the caller picks that. A mouse message's lParam is filled in with
    // client coordinates once the window is known (PackPoint).
    MSG message;
    bool mouse = false;
};

class InputTranslator {
  public:
    // Input to our own windows; the mouse buttons held follow it.
    TranslatedInput Translate(const InputEvent& event, DWORD time);
    // Input elsewhere on the display: the record alone. What our windows see held stays.
    EVENTMSG RecordOf(const InputEvent& event, DWORD time) const;

    // A mouse message's lParam: client coordinates as two signed 16-bit words.
    static LPARAM PackPoint(int x, int y);
    // The MK_ bits of the mouse buttons held, as the last own input left them.
    WPARAM buttons() const { return buttons_; }

  private:
    static TranslatedInput Describe(const InputEvent& event, DWORD time, WPARAM buttons);
    WPARAM buttons_ = 0;
};

}  // namespace terrix::platform
