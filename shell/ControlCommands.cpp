/*
 * Turns request words into commands and back through one table, and builds and reads the one-line
 * replies. Text that comes from elsewhere, such as a folder, a reason or an unknown request, goes
 * through Escaped on its way into a reply, so a newline in it cannot end the line early.
 * ReplyIsDone and ReplyDetails read back what the builders write and share their prefixes, so both
 * sides change together.
 */
#include "shell/ControlCommands.h"

#include <array>
#include <cstdio>
#include <utility>

namespace terrix::shell {
namespace {

// Both lookups and the list in UnknownRequestReply walk this table; a command without an entry
// here could not be requested.
constexpr std::array<std::pair<ControlCommand, std::string_view>, 4> kWords{{
    {ControlCommand::Status, "status"},
    {ControlCommand::Activate, "activate"},
    {ControlCommand::Deactivate, "deactivate"},
    {ControlCommand::Exit, "exit"},
}};

constexpr std::string_view kDone = "ok";
constexpr std::string_view kError = "error: ";

// One line whatever the text holds, readable where it is plain.
std::string Escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xc3 would be negative, fall below 0x20 and
        // be escaped.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (byte < 0x20 || byte == 0x7f) {
            // Four characters and the terminating null: a newline becomes \x0a.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string_view ControlRequestOf(ControlCommand command) {
    for (const auto& [named, word] : kWords) {
        if (named == command) {
            return word;
        }
    }
    return {};
}

std::optional<ControlCommand> ParseControlRequest(std::string_view line) {
    for (const auto& [command, word] : kWords) {
        if (line == word) {
            return command;
        }
    }
    return std::nullopt;
}

std::string StatusReply(const ControlStatus& status) {
    return std::string(kDone) + " blanking=" + (status.blanking ? "yes" : "no") +
           " idle=" + std::to_string(status.idleSeconds) +
           " delay=" + std::to_string(status.delayMinutes) + " pid=" + std::to_string(status.pid) +
           " folder=" + Escaped(status.folder);
}

std::string DoneReply() {
    return std::string(kDone);
}

std::string ErrorReply(std::string_view why) {
    return std::string(kError) + Escaped(why);
}

std::string UnknownRequestReply(std::string_view line) {
    constexpr std::size_t kShown = 40;
    std::string words;
    for (const auto& [command, word] : kWords) {
        words += (words.empty() ? "" : ", ") + std::string(word);
    }
    // The cut is made before ErrorReply escapes the text, so 40 control characters still show as
    // 160.
    return ErrorReply("unknown request '" + std::string(line.substr(0, kShown)) +
                      (line.size() > kShown ? "...'" : "'") + " (requests: " + words + ")");
}

bool ReplyIsDone(std::string_view reply) {
    // "okay" is not done: after the word comes the end or a space.
    return reply == kDone ||
           (reply.starts_with(kDone) && reply.size() > kDone.size() && reply[kDone.size()] == ' ');
}

std::string_view ReplyDetails(std::string_view reply) {
    if (ReplyIsDone(reply)) {
        reply.remove_prefix(kDone.size());
        if (!reply.empty()) {
            reply.remove_prefix(1);
        }
        return reply;
    }
    // Another prefix, such as "refused: ", stays in the result.
    if (reply.starts_with(kError)) {
        reply.remove_prefix(kError.size());
    }
    return reply;
}

}  // namespace terrix::shell
