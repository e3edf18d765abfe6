/*
 * Checks how a program's path is recovered from the text of a desktop entry, in two steps:
 * DesktopEntryValue finds a key and undoes the escapes of the value, then ExecProgram takes the
 * first argument and undoes its quoting. The last test runs both behind DesktopExecArgument, so
 * writing and reading have to stay each other's inverse.
 */
#include "tools/terrix/DesktopEntryValues.h"

#include <gtest/gtest.h>

#include "tools/terrix/DesktopFiles.h"

namespace terrix::tool {
namespace {

TEST(DesktopEntryValuesTest, KeysAreReadFromTheMainGroupOnlyWithTheirEscapesUndone) {
    const std::string text =
        "# Exec=/not/this\n"
        "[Desktop Action Other]\n"
        "Exec=/nor/this\n"
        "[Desktop Entry]\n"
        "Name = Terrix1 \n"
        "Hidden=true\r\n"
        "Comment=a\\sb\\tc\\\\d\\$e\n"
        "Name[de]=Anders\n"
        "Empty=\n"
        "[Another Group]\n"
        "Icon=no\n";
    // An empty value is an empty string and a key that is not found is nullopt. The \$ stays as it
    // is, since undoing it belongs to the quoting that ExecProgram handles.
    const struct {
        const char* key;
        std::optional<std::string> value;
    } cases[] = {
        {"Name", "Terrix1"},    {"Hidden", "true"},     {"Comment", "a b\tc\\d\\$e"}, {"Empty", ""},
        {"Exec", std::nullopt}, {"Icon", std::nullopt}, {"Name[de", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(DesktopEntryValue(text, c.key), c.value);
    }
}

TEST(DesktopEntryValuesTest, TheProgramOfAnExecKeyIsTheFirstArgumentUnquoted) {
    const struct {
        const char* exec;
        const char* program;
    } cases[] = {
        {"terrix1", "terrix1"},
        {"/usr/bin/terrix1 --hack %f", "/usr/bin/terrix1"},
        {"  /x/terrix2", "/x/terrix2"},
        {"\"/home/a b/terrix3\" --root", "/home/a b/terrix3"},
        {"\"/x/\\\"q\\\"/\\$t\"", "/x/\"q\"/$t"},
        {"/opt/100%%/terrix4", "/opt/100%/terrix4"},
        {"\"/unclosed quote", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exec);
        EXPECT_EQ(ExecProgram(c.exec), c.program);
    }
}

TEST(DesktopEntryValuesTest, AnyPathThatAnEntryIsWrittenWithIsReadBack) {
    for (const char* path : {"/usr/bin/terrix1", "/home/a b/bin/terrix1", "/opt/100%/x y/terrix1",
                             "/x/\"q\"/t", "/x/$HOME/`t`", "/x/back\\slash", "/x/tab\there"}) {
        SCOPED_TRACE(path);
        // For /x/back\slash the entry holds four backslashes, the value read from it two, and the
        // program one.
        const std::string entry = "[Desktop Entry]\nExec=" + DesktopExecArgument(path) + "\n";
        EXPECT_EQ(ExecProgram(DesktopEntryValue(entry, "Exec").value_or("")), path);
    }
}

}  // namespace
}  // namespace terrix::tool
