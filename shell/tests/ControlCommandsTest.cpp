// The control requests a program takes and the lines it answers, as the tool reads them back.

#include "shell/ControlCommands.h"

#include <gtest/gtest.h>

namespace terrix::shell {
namespace {

// The match is on the whole line and its case. A blank on either side, a second word, a shortened
// word or a line end left on makes the request unknown, so the line end has to be off before
// parsing.
TEST(ControlCommands, ARequestIsExactlyOneOfTheWords) {
    struct Case {
        const char* line;
        std::optional<ControlCommand> command;
    };
    const Case cases[] = {
        {"status", ControlCommand::Status},
        {"activate", ControlCommand::Activate},
        {"deactivate", ControlCommand::Deactivate},
        {"exit", ControlCommand::Exit},
        {"", std::nullopt},
        {"Status", std::nullopt},
        {"status ", std::nullopt},
        {" exit", std::nullopt},
        {"exit now", std::nullopt},
        {"activat", std::nullopt},
        {"status\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ParseControlRequest(c.line), c.command);
        // The way back: a known command must give the very word it was read from, so sender and
        // receiver cannot drift apart.
        if (c.command) {
            EXPECT_EQ(ControlRequestOf(*c.command), c.line);
        }
    }
}

TEST(ControlCommands, AStatusIsOneLineWhateverItsFolderHolds) {
    struct Case {
        const char* name;
        ControlStatus status;
        const char* reply;
    };
    // Control bytes become \x and two hex digits, and a backslash is doubled so that it cannot be
    // taken for the start of such an escape. Spaces stay as they are, as in "/srv/blank it"; the
    // folder comes last, so it can run to the end of the line.
    const Case cases[] = {
        {"idle",
         {false, 12, 5, 4242, "/home/ann/.config/terrix"},
         "ok blanking=no idle=12 delay=5 pid=4242 folder=/home/ann/.config/terrix"},
        {"blanking, a negative delay",
         {true, 0, -1, 7, "/srv/blank it"},
         "ok blanking=yes idle=0 delay=-1 pid=7 folder=/srv/blank it"},
        {"a folder with a newline, a tab and a backslash",
         {false, 3, 360, 1, "/a\nb\tc\\d\x7f"},
         "ok blanking=no idle=3 delay=360 pid=1 folder=/a\\x0ab\\x09c\\\\d\\x7f"},
        {"UTF-8 stays as it is",
         {false, 1, 5, 2, "/home/zo\xc3\xab"},
         "ok blanking=no idle=1 delay=5 pid=2 folder=/home/zo\xc3\xab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string reply = StatusReply(c.status);
        EXPECT_EQ(reply, c.reply);
        EXPECT_TRUE(ReplyIsDone(reply));
        // The details are the reply without its first three characters, "ok ".
        EXPECT_EQ(ReplyDetails(reply), std::string(c.reply).substr(3));
    }
}

TEST(ControlCommands, RepliesSayWhetherTheRequestWasDoneAndWhyNot) {
    struct Case {
        std::string reply;
        bool done;
        const char* details;
    };
    // "okay" shows that the first two letters are not enough: "ok" must stand alone or be followed
    // by a space. Details of a reply that is not done are the whole line. A long unknown request
    // is cut short and marked with dots.
    const Case cases[] = {
        {DoneReply(), true, ""},
        {"ok blanking=no", true, "blanking=no"},
        {"okay", false, "okay"},
        {ErrorReply("blanking cannot start\n now"), false, "blanking cannot start\\x0a now"},
        {"refused: this program takes requests from its own user only", false,
         "refused: this program takes requests from its own user only"},
        {UnknownRequestReply("lock"), false,
         "unknown request 'lock' (requests: status, activate, deactivate, exit)"},
        {UnknownRequestReply(std::string(60, 'x')), false,
         "unknown request 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...' (requests: status, "
         "activate, deactivate, exit)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(ReplyIsDone(c.reply), c.done);
        EXPECT_EQ(ReplyDetails(c.reply), c.details);
        // A reply is one line, so even an error text that came with a newline must have it
        // escaped.
        EXPECT_EQ(c.reply.find('\n'), std::string::npos);
    }
}

}  // namespace
}  // namespace terrix::shell
