#pragma once
// The work of `terrix session`: a program run on a headless screen of its own while a script
// acts as its user on the virtual clock, and what the program shows told one line each.
//
// The script begins once the program's icon is up, at the end of the first pause after it
// (0.25 s). Every action that gives input (a key, a click, a choice from the menu) leaves the
// program kPauseMs to take it in before the next line runs; the keys that `type` presses follow
// kKeyGapMs apart. What a step finds (the dialog, a control, a menu item) it looks up when it runs.
// When the script is over and the program still runs, the desktop session ends, as at a logout: the
// program closes as it does then; so it does when something outside asks the session to end.
//
// Lines on the output:
//   box "CAPTION" "TEXT"        a message box was shown (and answered with its default
//                               button); " and \ in the texts are written \" and \\, a line
//                               break \n
//   blank start SECONDS         blanking started, at this time of the clock ("12.500")
//   blank end SECONDS           blanking ended
//   second raised "CLASS"       the second instance brought the window of that class to the top
//   second box "CAPTION" "TEXT" the second instance showed a message box
//   second started              the second instance's main window came up
//   second exit CODE            the second instance ended with this code
//   second did not end          ... or had not ended 10 s after it started

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "platform/base/Rect.h"
#include "platform/system/WindowSystem.h"
#include "session/SessionScript.h"
#include "shell/RunProgram.h"

namespace terrix::tool {

// The time a user's input is given to take effect before the script's next line.
inline constexpr std::int64_t kPauseMs = 250;
// Between the keys that `type` presses, and between a click on the icon and the click on
// an item of its menu.
inline constexpr std::int64_t kKeyGapMs = 10;
inline constexpr std::int64_t kMenuOpenMs = 100;
// How long the program has to show its icon, and to end once the session has ended.
inline constexpr std::int64_t kStartLimitMs = 10'000;
inline constexpr std::int64_t kEndLimitMs = 60'000;

// The session's own exit code, when the program did not end in time.
inline constexpr int kExitUnfinished = 3;

struct SessionSetup {
    platform::SIZE screen{640, 480};
    // How many timers the program may have at once; negative: as many as it likes.
    int timerLimit = -1;
    // Makes a new window system ready for the program: fonts, resources, controls.
    std::function<void(platform::WindowSystem& system)> prepare;
    // Runs the program on a window system until it ends; its exit code.
    std::function<int(platform::WindowSystem& system, const shell::ProgramEvents& events)> program;
    // Asked while the program runs what asks the session to end now, from outside the script
    // ("SIGTERM"); empty when nothing does. The session then ends as at a logout. May be null.
    std::function<std::string()> endAsked;
};

// Runs the session; the lines go to `out`; a step that found nothing to act on, a picture
// that could not be written and the lines left when the program ended, to `err`. Returns the
// program's exit code, or kExitUnfinished when it had not ended kEndLimitMs after the script.
int RunScriptedSession(const SessionScript& script, const SessionSetup& setup, std::ostream& out,
                       std::ostream& err);

// A text as the output quotes it: in double quotes, with " and \ escaped and a line break as
// \n.
std::string QuotedForOutput(std::string_view utf8);

}  // namespace terrix::tool
