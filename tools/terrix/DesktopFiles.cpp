/*
 * Composes the texts by which a desktop finds a program: a desktop entry and an XML description.
 * Both draw on the program's descriptor and return strings without touching the disk. Each format
 * has its own escaping: DesktopExecArgument for the command of the entry, XmlEscaped for names and
 * summaries in the XML.
 */
#include "tools/terrix/DesktopFiles.h"

#include <cctype>
#include <string_view>

#include "shell/ProgramArguments.h"

namespace terrix::tool {
namespace {

std::string Capitalised(std::string_view text) {
    std::string out(text);
    if (!out.empty()) {
        // toupper is undefined for negative values other than EOF, hence the cast to unsigned char
        // first.
        out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    }
    return out;
}

// Text for an XML element's content or attribute.
std::string XmlEscaped(std::string_view text) {
    // Each character is replaced once in a single pass, so the ampersand of a new "&lt;" is not
    // escaped again. Apostrophes stay as they are, so attributes have to be delimited by double
    // quotes.
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

std::string DesktopExecArgument(const std::string& path) {
    constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
    std::string argument;
    // A percent sign is not in the reserved set: "50%" stays unquoted and becomes "50%%" below.
    if (path.find_first_of(kReserved) == std::string::npos) {
        argument = path;
    } else {
        argument = "\"";
        for (char c : path) {
            // Inside double quotes only these four characters need a backslash; the other reserved
            // ones are covered by the quotes.
            if (c == '"' || c == '`' || c == '$' || c == '\\') {
                argument += '\\';
            }
            argument += c;
        }
        argument += '"';
    }
    std::string out;
    // This pass has to follow the quoting, because it also doubles the backslashes added there.
    // The path /a b/$x is first "/a b/\$x" in quotes and then "/a b/\\$x"; a reader undoes the
    // string escape first and the quoting second.
    for (char c : argument) {
        if (c == '%') {
            out += "%%";
        } else if (c == '\\') {
            out += "\\\\";
        } else {
            out += c;
        }
    }
    return out;
}

std::string DesktopEntryText(const shell::ProgramDescriptor& program, const std::string& exec,
                             const std::string& arguments) {
    // `arguments` is appended to the Exec line unchanged, so it has to bring its own leading space
    // and any quoting it needs.
    const std::string name(program.name);
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.4\n"
           "Name=" +
           name +
           "\n"
           "GenericName=Screen Blanker\n"
           "Comment=" +
           Capitalised(program.summary) +
           ", drawn when the desktop is idle\n"
           "Exec=" +
           DesktopExecArgument(exec) + arguments +
           "\n"
           "Icon=" +
           shell::ProgramFileName(program) +
           "\n"
           "Terminal=false\n"
           "Categories=Graphics;\n"
           "Keywords=screensaver;screen saver;blanker;pattern;\n";
}

// The settings dialog reads it as /usr/share/xscreensaver/config/<name>.xml, and runs its
// command with the preview's window added ("terrix1 --root --window-id 0x…"); the daemon runs
// the programs: line's command with the window in XSCREENSAVER_WINDOW.
std::string HackDescriptionText(const shell::ProgramDescriptor& program) {
    const std::string file = shell::ProgramFileName(program);
    const std::string name(program.name);
    // The declared encoding has to match the bytes of the name and summary, since XmlEscaped
    // passes bytes outside its four characters through unchanged.
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
           "\n"
           "<screensaver name=\"" +
           file + "\" _label=\"" + XmlEscaped(name) +
           "\">\n"
           "\n"
           "  <command arg=\"--root\"/>\n"
           "\n"
           "  <_description>\n" +
           XmlEscaped(Capitalised(program.summary)) +
           ", drawn row by row, scan after scan.\n"
           "\n"
           "The pattern and its options are " +
           XmlEscaped(name) + "'s own: start " + file +
           " and set them from its icon's menu.\n"
           "  </_description>\n"
           "</screensaver>\n";
}

}  // namespace terrix::tool
