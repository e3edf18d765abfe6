/*
 * Turns a command line and the value of XSCREENSAVER_WINDOW into one ProgramArguments, and builds
 * the help and version texts. The arguments are read once from left to right, and the first
 * request for help or the version, or the first error, ends the reading. Hack options are gathered
 * on the side and judged after the loop, so they may stand before or after the switch that asks
 * for a hack. Nothing is printed here: texts and errors go back to the caller as strings.
 */
#include "shell/ProgramArguments.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

namespace terrix::shell {
namespace {

bool IsOneOf(std::string_view argument, std::string_view a, std::string_view b) {
    return argument == a || argument == b;
}

// The switches of a hack's options: each sets its option on or off.
struct OptionSwitch {
    std::string_view on;
    std::string_view off;
    // Points to the member that the pair sets, so one branch of the parser serves the whole table.
    // The member is optional, which keeps "not given" apart from "switched off".
    std::optional<bool> HackOptions::*option;
};
// A new row is enough for the parser, but ProgramHelp lists the switches by hand and needs its own
// lines.
constexpr OptionSwitch kOptionSwitches[] = {
    {"--shadowing", "--no-shadowing", &HackOptions::shadowing},
    {"--invert-colours", "--no-invert-colours", &HackOptions::invertColours},
    {"--invert-contours", "--no-invert-contours", &HackOptions::invertContours},
};

// The highest number --entry reads; a list holds far fewer, which the hack tells once it has
// read it.
constexpr int kHighestEntryNumber = 99'999;

// "3": an entry number, decimal digits only; none for anything else.
std::optional<int> ParseEntryNumber(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [last, problem] = std::from_chars(text.data(), end, value);
    // The empty test comes first, because text[0] needs a character. from_chars would accept a
    // minus sign, hence the sign test; last != end refuses "3x", and a number too large for int
    // comes back as a problem. 0 passes and stands for the current pattern.
    if (text.empty() || text[0] == '-' || text[0] == '+' || problem != std::errc{} || last != end ||
        value > kHighestEntryNumber) {
        return std::nullopt;
    }
    return value;
}

// The value of an option that takes one, as "--name VALUE" or "--name=VALUE"; none when
// `argument` is another option. `i` moves past a value in the next argument.
std::optional<std::string_view> OptionValue(std::span<const std::string_view> arguments,
                                            std::size_t& i, std::string_view name, bool& missing) {
    const std::string_view argument = arguments[i];
    missing = false;
    // For the name "--entry", "--entry=3" gives "3" and "--entry=" gives an empty value.
    // "--entryx" fails both here and at the comparison below, so it counts as another option.
    if (argument.size() > name.size() && argument.starts_with(name) &&
        argument[name.size()] == '=') {
        return argument.substr(name.size() + 1);
    }
    if (argument != name) {
        return std::nullopt;
    }
    if (i + 1 < arguments.size()) {
        // The next argument is taken whatever it looks like: "--entry --root" yields the value
        // "--root", which the number parser then refuses.
        return arguments[++i];
    }
    // The result holds an empty value rather than nothing, so the caller stays in this option's
    // branch and can report the lack; nullopt would send it on to the other switches.
    missing = true;
    return std::string_view{};
}

ProgramArguments Error(std::string message) {
    ProgramArguments result;
    result.mode = ProgramArguments::Mode::Error;
    result.error = std::move(message);
    return result;
}

// Breaks `text` into lines of at most `width` characters at its spaces.
std::string Wrapped(const std::string& text, std::size_t width) {
    std::string out;
    // Both positions index `out`. A break overwrites a space instead of adding a character, so
    // they stay right after a line is broken.
    std::size_t lineStart = 0;
    std::size_t lastSpace = std::string::npos;
    out.reserve(text.size() + text.size() / width + 1);
    for (char c : text) {
        if (c == ' ') {
            lastSpace = out.size();
        }
        out += c;
        // A line is broken only once it is longer than `width`, at its latest space. With width 5,
        // "ab cd ef" reaches six characters at the second space, which becomes the line break,
        // giving "ab cd" and "ef". A word longer than the width with no space before it in its
        // line is left whole.
        if (out.size() - lineStart > width && lastSpace != std::string::npos &&
            lastSpace > lineStart) {
            out[lastSpace] = '\n';
            lineStart = lastSpace + 1;
            lastSpace = std::string::npos;
        }
    }
    return out + '\n';
}

}  // namespace

// Reads the id with the prefixes of C numbers: "31" is decimal 31, "0x1f" is hexadecimal 31 and
// "037" is octal 31.
std::optional<std::uint64_t> ParseWindowId(std::string_view text) {
    int base = 10;
    // More than two characters are required, so a bare "0x" falls to the octal branch and fails
    // there at the x. A single "0" stays decimal and is refused below as zero.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.size() > 1 && text[0] == '0') {
        base = 8;
        text.remove_prefix(1);
    }
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [last, problem] = std::from_chars(text.data(), end, value, base);
    // Zero names no window, and X window ids fit in 32 bits. A minus sign needs no test here,
    // since from_chars does not accept one for an unsigned type.
    if (text.empty() || problem != std::errc{} || last != end || value == 0 ||
        value > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    return value;
}

ProgramArguments ParseProgramArguments(std::span<const std::string_view> arguments,
                                       const char* xscreensaverWindow) {
    bool hack = false;
    bool root = false;
    std::optional<std::uint64_t> window;
    HackOptions options;
    // The first of the hack's options given, for a command line that draws no hack.
    std::string_view hackOption;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // Help returns at once, so whatever follows it goes unread, but an error earlier on the
        // line has already ended the loop.
        if (IsOneOf(argument, "--help", "-h")) {
            ProgramArguments help;
            help.mode = ProgramArguments::Mode::Help;
            return help;
        }
        if (argument == "--version") {
            ProgramArguments version;
            version.mode = ProgramArguments::Mode::Version;
            return version;
        }
        if (IsOneOf(argument, "--hack", "-hack")) {
            hack = true;
        } else if (IsOneOf(argument, "--root", "-root")) {
            // Asking for the root window is itself a request for a hack, as is a window id, so
            // --hack need not be given as well.
            hack = root = true;
        } else if (IsOneOf(argument, "--window-id", "-window-id") ||
                   argument.starts_with("--window-id=") || argument.starts_with("-window-id=")) {
            std::string_view value;
            // The bare names hold no equals sign, so finding one means that the value is in this
            // argument; otherwise the next argument is used up as the value.
            if (const std::size_t equals = argument.find('='); equals != std::string_view::npos) {
                value = argument.substr(equals + 1);
            } else if (i + 1 < arguments.size()) {
                value = arguments[++i];
            } else {
                return Error("--window-id needs a window id");
            }
            // When several ids are given, the last one counts.
            window = ParseWindowId(value);
            if (!window) {
                return Error("--window-id: '" + std::string(value) + "' is not a window id");
            }
            hack = true;
        } else if (bool missing = false; const std::optional<std::string_view> value =
                                             OptionValue(arguments, i, "--entry", missing)) {
            // Must be tested before the number is parsed, or a missing value would be reported as
            // an invalid entry number.
            if (missing) {
                return Error("--entry needs the number of an entry of the pattern list");
            }
            const std::optional<int> entry = ParseEntryNumber(*value);
            if (!entry) {
                return Error("--entry: '" + std::string(*value) +
                             "' is not an entry number (1 for the pattern list's first, 0 for "
                             "the current pattern)");
            }
            options.entry = *entry;
            // Only the first hack option is kept, for the message after the loop. The plain name
            // is stored, so "--entry=3" is reported as "--entry".
            hackOption = hackOption.empty() ? "--entry" : hackOption;
        } else if (const auto* option =
                       std::find_if(std::begin(kOptionSwitches), std::end(kOptionSwitches),
                                    [argument](const OptionSwitch& s) {
                                        return argument == s.on || argument == s.off;
                                    });
                   option != std::end(kOptionSwitches)) {
            // True for the `on` spelling and false for the `off` one. A later switch overrides an
            // earlier one: "--shadowing --no-shadowing" ends as false.
            options.*(option->option) = argument == option->on;
            hackOption = hackOption.empty() ? argument : hackOption;
        } else {
            return Error("unknown option '" + std::string(argument) + "'");
        }
    }
    ProgramArguments result;
    // Without a hack the result keeps its initial mode. Hack options are then an error instead of
    // being silently ignored.
    if (!hack) {
        if (!hackOption.empty()) {
            return Error(std::string(hackOption) +
                         " is an option of a hack: give it with --hack, --root or --window-id");
        }
        return result;
    }
    result.mode = ProgramArguments::Mode::Hack;
    result.options = options;
    // An id on the command line wins, and the environment value is then not even parsed. When it
    // is needed and malformed, the hack fails with an error rather than falling back to another
    // target.
    if (!window && xscreensaverWindow != nullptr) {
        window = ParseWindowId(xscreensaverWindow);
        if (!window) {
            return Error("XSCREENSAVER_WINDOW: '" + std::string(xscreensaverWindow) +
                         "' is not a window id");
        }
    }
    // The window is tested before the root, so "--root" with XSCREENSAVER_WINDOW set draws into
    // the window named there. With neither a window nor --root, the target keeps its initial
    // value.
    if (window) {
        result.target = HackTarget::Window;
        result.windowId = *window;
    } else if (root) {
        result.target = HackTarget::Root;
    }
    return result;
}

std::string ProgramFileName(const ProgramDescriptor& program) {
    std::string name(program.name);
    for (char& c : name) {
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF, which a plain char may hold.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
}

std::string_view TerrixVersion() {
    return TERRIX_VERSION;
}

std::string ProgramVersion(const ProgramDescriptor& program) {
    return ProgramFileName(program) + " (Terrix) " + std::string(TerrixVersion()) + "\n";
}

std::string ProgramHelp(const ProgramDescriptor& program) {
    const std::string file = ProgramFileName(program);
    const std::string name(program.name);
    // The width applies only to the paragraphs passed through Wrapped. The option lists and the
    // lines after them are broken by hand, so a change there must keep its own line lengths and
    // columns.
    constexpr std::size_t kWidth = 78;
    return "Usage: " + file + " [--hack [--window-id ID | --root] [HACK OPTION]...]\n\n" +
           Wrapped("A screen blanker: after some idle minutes " + name +
                       " covers the screen with " + std::string(program.summary) +
                       ", drawn row by row, scan after scan, until a key, a click or a mouse "
                       "move.",
                   kWidth) +
           "\n" +
           Wrapped("Without options " + name +
                       " runs as its icon. The icon's menu sets the pattern, the idle delay and "
                       "the inversions, and blanks the screen at once.",
                   kWidth) +
           "\n" +
           Wrapped("As a hack " + name +
                       " draws the pattern and the options of its configuration file, which it "
                       "reads and never writes, with what the hack options below set over "
                       "them; each one left out is as the file says.",
                   kWidth) +
           "\n"
           "Options:\n"
           "  --hack          draw the pattern scan after scan as a screen saver's hack:\n"
           "                  into the window that XSCREENSAVER_WINDOW names, or else\n"
           "                  into a window of its own; no icon, no idle watch\n"
           "  --window-id ID  draw into the window ID (decimal, or hexadecimal with 0x)\n"
           "  --root          draw into the window that XSCREENSAVER_WINDOW names, or\n"
           "                  else into the root window\n"
           "  -window-id ID, -root\n"
           "                  the same, as screen-saver frameworks spell them\n"
           "  -h, --help      show this help and exit\n"
           "      --version   show the version and exit\n"
           "\n"
           "Hack options:\n"
           "  --entry N       draw entry N of the pattern list, 1 the first, as the icon's\n"
           "                  pattern dialog lists them (its samples before the program\n"
           "                  has its configuration file); 0: the current pattern\n"
           "  --shadowing, --no-shadowing\n"
           "                  shade the slopes, or not\n"
           "  --invert-colours, --no-invert-colours\n"
           "                  invert the colours every second scan, or not\n"
           "  --invert-contours, --no-invert-contours\n"
           "                  invert the contours every second scan, or not\n"
           "\n"
           "Files:\n"
           "  " +
           file +
           ".ini, profcoll.dat and stracoll.dat: in the current directory when it\n"
           "  holds them; otherwise in $XDG_CONFIG_HOME/terrix (~/.config/terrix), the\n"
           "  pattern files there or in the installed share/terrix folder.\n"
           "\n"
           "Exit status: 0 when the program ends as asked, 1 when it cannot start, 2 for\n"
           "options it cannot follow.\n";
}

}  // namespace terrix::shell
