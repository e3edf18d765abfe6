#pragma once
// The script of `terrix session`: what a user does to a program, one action a line, read
// whole and checked before anything runs.
//
//   at SECONDS             wait until then on the clock (no wait when it has passed)
//   time-of-day HH:MM:SS.hh   the time of day reads exactly this until the next such line
//   idle SECONDS           no input for that long
//   menu ID                choose the item ID of the icon's system menu
//   type ID TEXT           Tab to control ID of the open dialog, then type TEXT (UTF-8)
//   click ID               click control ID of the open dialog
//   pick ID INDEX          click row INDEX (from 0) of list box ID
//   key NAME               press a key by its X name: Return, Escape, shift+Tab, alt+s
//   move X Y               move the pointer to (X, Y) on the screen
//   button left|right|middle X Y   click that button at (X, Y)
//   snapshot screen|dialog FILE    write the screen, or the open dialog, as a PNG file
//   close                  Close from the icon's system menu
//   end-session            the desktop session ends (a logout, SIGTERM)
//   start-second           start a second instance of the program
//
// A line whose first character other than a blank is '#' is a comment; blank lines are
// skipped. TEXT and FILE are the rest of the line, or a text in double quotes, in which \"
// and \\ stand for " and \.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Rect.h"
#include "platform/system/Backend.h"
#include "session/KeyNames.h"

namespace terrix::tool {

enum class ActionKind {
    At,
    TimeOfDay,
    Idle,
    Menu,
    Type,
    Click,
    Pick,
    Key,
    Move,
    Button,
    Snapshot,
    Close,
    EndSession,
    StartSecond
};

struct ScriptAction {
    ActionKind kind = ActionKind::At;
    int line = 0;                   // in the script, from 1
    std::string source;             // the line as written, without the blanks around it
    std::int64_t ms = 0;            // at, idle: milliseconds of the clock
    platform::TimeOfDay timeOfDay;  // time-of-day
    int id = 0;                     // menu, type, click, pick: the item or control
    int index = 0;                  // pick: the row
    std::string text;               // type: in the code page; snapshot: the file (UTF-8)
    NamedKey key;                   // key
    platform::POINT point;          // move, button
    platform::MouseButton button = platform::MouseButton::Left;  // button
    bool wholeScreen = true;  // snapshot: the screen, or the dialog
};

struct SessionScript {
    std::vector<ScriptAction> actions;
};

// The longest wait a script may ask for: 10 000 000 s, past the tick count's wrap.
inline constexpr std::int64_t kLongestScriptMs = 10'000'000'000;

// A time of the clock as the session tells it: seconds with three decimals, "12.500".
std::string SecondsText(std::int64_t ms);

// Reads a whole script for a screen of `screen` pixels. A line that does not say one of the
// actions rightly makes the whole script refused: nothing, and `problem` names the line and
// says what is wrong with it ("line 3: ...").
std::optional<SessionScript> ParseSessionScript(std::string_view text, platform::SIZE screen,
                                                std::string& problem);

}  // namespace terrix::tool
