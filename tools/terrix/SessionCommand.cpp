/*
 * Declares the options of a scripted session and hands the parsed values to the helper program
 * that runs it. AddSessionOptions fills a SessionArguments during the parse, with ReadSize
 * checking the screen; SessionProgramArguments spells the values back as options, and RunSession
 * replaces this process with the helper, given that list. The helper parses it with the same
 * AddSessionOptions, so an option added there must also be spelt in SessionProgramArguments, or
 * its value is lost on the way.
 */
#include "tools/terrix/SessionCommand.h"

#include "platform/os/ProgramBeside.h"

namespace terrix::tool {
namespace {

constexpr int kExitNoSession = 1;
constexpr int kSmallestSide = 64;
// Four digits at most: ReadSize relies on this when it limits the length of each number, so a
// limit of 10000 or more needs that test changed too.
constexpr int kLargestSide = 8192;
constexpr int kMostTimers = 1000;

// "WxH" as a screen's size, or why not.
std::string ReadSize(const std::string& text, platform::SIZE& size) {
    const std::string wrong = "a screen's size is WIDTHxHEIGHT, each from " +
                              std::to_string(kSmallestSide) + " to " +
                              std::to_string(kLargestSide) + " (640x480), not '" + text + "'";
    const std::size_t x = text.find('x');
    // Both sides of the first x must hold one to four characters, which also keeps the sum below
    // far from overflow. For 640x480, x is 3 and 7 - 3 - 1 leaves 3. A second x lands in the
    // second part and fails the digit test.
    if (x == std::string::npos || x == 0 || x + 1 == text.size() || x > 4 ||
        text.size() - x - 1 > 4) {
        return wrong;
    }
    int sides[2] = {0, 0};
    const std::string parts[2] = {text.substr(0, x), text.substr(x + 1)};
    for (int i = 0; i < 2; ++i) {
        // Signs and spaces are refused, while leading zeros pass: 0640 gives 0, 6, 64, 640.
        for (const char c : parts[i]) {
            if (c < '0' || c > '9') {
                return wrong;
            }
            sides[i] = sides[i] * 10 + (c - '0');
        }
        if (sides[i] < kSmallestSide || sides[i] > kLargestSide) {
            return wrong;
        }
    }
    // Written only once both sides have passed, so a refused text leaves the caller's size as it
    // was.
    size = platform::SIZE{sides[0], sides[1]};
    return {};
}

// A raw string, so the script's quotes and backslashes stand here as the user reads them. Nothing
// ties this text to the code that runs a script: a change to an action, a delay or an exit code
// has to be made here too.
std::string ScriptHelp() {
    return R"(The script: one action a line, run in order on the virtual clock, which starts at 0
when the program starts; the first line runs once its icon is up, at 0.25 s. An action that
gives input leaves the program 0.25 s to take it in before the next line; the keys that
`type` presses are 0.01 s apart, and a click on the icon opens its menu 0.1 s before the
click on the item. A line starting with # is a comment; blank lines are skipped.

  at SECONDS            wait until then (seconds from the start, 2.5); no wait once passed
  time-of-day HH:MM:SS.hh
                        from now on the time of day reads exactly this, until the next such
                        line; timers keep running on the clock
  idle SECONDS          no input for that long
  menu ID               choose item ID of the icon's system menu (a click on the icon, then
                        one on the item): 101 the pattern dialog, 102 Options, 103 Trigger
                        Now, 106 About
  type ID TEXT          Tab to control ID of the open dialog (which selects all its text),
                        then type TEXT key by key; TEXT is the rest of the line, or "in
                        quotes" with \" and \\ for " and \
  click ID              click control ID of the open dialog
  pick ID INDEX         click row INDEX (from 0) of list box ID, scrolled into view
  key NAME              press a key, named as X names keys and xdotool takes them: a to z,
                        A to Z, 0 to 9, F1 to F12, Return, Escape, Tab, BackSpace, space,
                        Delete, Insert, Home, End, Prior, Next, Left, Right, Up, Down, and
                        punctuation by its X name (comma, period, minus); shift+, ctrl+ and
                        alt+ before the name hold those keys with it (shift+Tab, alt+s)
  move X Y              move the pointer to (X, Y) on the screen
  button left|right|middle X Y
                        click that button at (X, Y)
  snapshot screen|dialog FILE
                        write the screen, or the dialog open now, as a PNG file
  close                 Close from the icon's system menu
  end-session           the desktop session ends, as at a logout or SIGTERM
  start-second          start a second instance of the program on the same screen

A bad line stops the session before it starts: exit code 2, naming the line. A step that
finds nothing to act on (no dialog, no such control) is told on standard error, and the
script goes on; lines left when the program has ended are told there too. When the script is
over and the program still runs, the session ends as at a logout, and the program closes as
it does then; SIGTERM, SIGHUP and SIGINT (Ctrl+C) end it so at once, told on standard error.

The output, one line each:
  box "CAPTION" "TEXT"    a message box was shown, and answered with its default button
                          (" and \ in the texts written \" and \\, a line break \n)
  blank start SECONDS     blanking started at this time of the clock (12.500)
  blank end SECONDS       blanking ended
  second raised "CLASS"   the second instance brought the window of that class to the top
  second exit CODE        the second instance ended with this code (second did not end:
                          it had not after 10 s); its boxes are told as "second box ..."

The exit code is the program's; 3 when it had not ended 60 s after the script, 1 when the
session could not be set up.)";
}

}  // namespace

void AddSessionOptions(CLI::App& command, SessionArguments& a) {
    AddProgramOption(command, a.program, "The program to run, 1 to 4");
    command.add_option("--script", a.script, "The file of the script of actions")
        ->required()
        ->check(CLI::ExistingFile);
    command
        .add_option("--dir", a.dir,
                    "The program's folder, where it reads and writes its configuration file "
                    "and reads the pattern files; default a fresh folder holding the pattern "
                    "files from where the programs find them, named on standard error")
        ->check(CLI::ExistingDirectory);
    // Without --size the function does not run and the default in SessionArguments stands. The
    // closure keeps a reference to `a`, as the other options do, so the arguments must outlive the
    // parse.
    command
        .add_option_function<std::string>(
            "--size",
            [&a](const std::string& text) {
                if (const std::string problem = ReadSize(text, a.screen); !problem.empty()) {
                    throw CLI::ValidationError("--size", problem);
                }
            },
            "The screen's size, WIDTHxHEIGHT, default 640x480")
        ->type_name("WxH");
    // Zero is allowed, but a negative number is refused, which leaves -1 free to mean that no
    // limit was given.
    command
        .add_option("--timer-limit", a.timerLimit,
                    "The most timers the program may have at once, to see it run out of them")
        ->check(CLI::Range(0, kMostTimers));
    command.footer(ScriptHelp());
}

std::vector<std::string> SessionProgramArguments(const SessionArguments& a) {
    std::vector<std::string> options = {
        "--program", std::to_string(a.program.number),
        "--script",  a.script,
        "--size",    std::to_string(a.screen.cx) + "x" + std::to_string(a.screen.cy)};
    // Empty means --dir was not given. It has to be left out, since the helper would check an
    // empty path as an existing folder and refuse it.
    if (!a.dir.empty()) {
        options.insert(options.end(), {"--dir", a.dir});
    }
    // Zero is a real limit and is passed on; the default -1 is not, as the helper's range check
    // starts at 0.
    if (a.timerLimit >= 0) {
        options.insert(options.end(), {"--timer-limit", std::to_string(a.timerLimit)});
    }
    return options;
}

int RunSession(const SessionArguments& arguments, std::ostream& out, std::ostream& err) {
    // Text still in the buffers would vanish with this process's memory when the other program
    // takes its place.
    out.flush();
    err.flush();
    const std::string problem = platform::ReplaceWithProgramBeside(
        TERRIX_SESSION_PROGRAM, SessionProgramArguments(arguments));
    err << "terrix session: " << problem << '\n';
    return kExitNoSession;
}

}  // namespace terrix::tool
