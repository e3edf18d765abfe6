/*
 * Reads one key out of a desktop entry's text and extracts the program from an Exec value. The two
 * layers of escaping are undone in order: DesktopEntryValue removes the string escapes, and
 * ExecProgram, given that result, removes the quoting and the doubled percent signs.
 */
#include "tools/terrix/DesktopEntryValues.h"

namespace terrix::tool {
namespace {

constexpr std::string_view kMainGroup = "[Desktop Entry]";

std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string Unescaped(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
            case 's':
                out += ' ';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                // Not a string escape: left for the Exec quoting to read.
                out += '\\';
                out += value[i];
        }
    }
    return out;
}

}  // namespace

std::optional<std::string> DesktopEntryValue(std::string_view text, std::string_view key) {
    bool inMainGroup = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // The last line may lack a newline: `end` is then npos, substr takes the rest, and the
        // next line empties `text` to end the loop.
        const std::string_view line = Trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            // Any other group header switches the flag off, so a key of the same name in a later
            // group is not mistaken for the main one.
            inMainGroup = line == kMainGroup;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (inMainGroup && equals != std::string_view::npos &&
            Trimmed(line.substr(0, equals)) == key) {
            // The first match wins. Trimming comes before unescaping, so a space written as \s at
            // the start of a value survives. Splitting at the first '=' leaves later ones in the
            // value.
            return Unescaped(Trimmed(line.substr(equals + 1)));
        }
    }
    return std::nullopt;
}

std::string ExecProgram(std::string_view exec) {
    const std::size_t start = exec.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        return {};
    }
    std::string argument;
    if (exec[start] == '"') {
        std::size_t i = start + 1;
        for (; i < exec.size() && exec[i] != '"'; ++i) {
            if (exec[i] == '\\' && i + 1 < exec.size()) {
                ++i;
            }
            argument += exec[i];
        }
        // The text ran out before a closing quote.
        if (i == exec.size()) {
            return {};
        }
    } else {
        // Without a space after the program, the count is close to npos and substr clamps it to
        // the end.
        argument = exec.substr(start, exec.find(' ', start) - start);
    }
    std::string program;
    for (std::size_t i = 0; i < argument.size(); ++i) {
        program += argument[i];
        // "100%%" becomes "100%"; a single percent sign, as in "%f", is kept with its letter.
        if (argument[i] == '%' && i + 1 < argument.size() && argument[i + 1] == '%') {
            ++i;
        }
    }
    return program;
}

}  // namespace terrix::tool
