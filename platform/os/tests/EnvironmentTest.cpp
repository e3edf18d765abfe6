/*
 * Checks environment variables, the current directory and the account's home folder against what
 * the test sets up or reads from the system itself. The first two tests change state of the whole
 * process and clear or restore it at their end.
 */
#include "platform/os/Environment.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/testing/ScratchFolder.h"

namespace terrix::platform {
namespace {

namespace fs = std::filesystem;

TEST(EnvironmentTest, AVariableIsItsValueOrNothing) {
    const char* name = "TERRIX_ENVIRONMENT_TEST";
    struct Case {
        const char* value;  // null: not set
    };
    // A variable that is set but empty must come back as an empty value, distinct from one that is
    // not set.
    for (const Case c : {Case{"/home/u/.config"}, Case{""}, Case{"a b\tc"}, Case{nullptr}}) {
        SCOPED_TRACE(c.value == nullptr ? "(not set)" : c.value);
        if (c.value == nullptr) {
            ::unsetenv(name);
        } else {
            SetEnvironmentVariable(name, c.value);
        }
        const std::optional<std::string> value = EnvironmentVariable(name);
        ASSERT_EQ(value.has_value(), c.value != nullptr);
        if (value) {
            EXPECT_EQ(*value, c.value);
        }
    }
    ::unsetenv(name);
}

TEST(EnvironmentTest, TheCurrentDirectoryIsAbsoluteOrUnknownOnceRemoved) {
    const fs::path before = fs::current_path();
    EXPECT_EQ(CurrentDirectory(), before.string());
    {
        testing::ScratchFolder scratch("environment");
        const fs::path gone = scratch.path() / "gone";
        fs::create_directory(gone);
        fs::current_path(gone);
        // The system gives the current directory with links resolved, so the expected path is
        // resolved too.
        EXPECT_EQ(CurrentDirectory(), fs::canonical(gone).string());
        fs::remove(gone);
        EXPECT_EQ(CurrentDirectory(), "");
        // The process stands in a folder that no longer exists; what runs next needs one that
        // does.
        fs::current_path(before);
    }
    EXPECT_EQ(CurrentDirectory(), before.string());
}

TEST(EnvironmentTest, TheHomeFolderIsTheUserDatabases) {
    // The user's line of the database, where it is a file: name:password:uid:gid:gecos:home:shell.
    std::ifstream passwd("/etc/passwd");
    std::string expected;
    for (std::string line; std::getline(passwd, line);) {
        std::vector<std::string> fields;
        std::istringstream in(line);
        for (std::string field; std::getline(in, field, ':');) {
            fields.push_back(field);
        }
        // For u:x:1000:1000::/home/u:/bin/sh, fields[2] is 1000 and fields[5] is /home/u; the
        // empty gecos still takes its place.
        if (fields.size() >= 6 && fields[2] == std::to_string(::geteuid())) {
            expected = fields[5];
            break;
        }
    }
    if (expected.empty()) {
        GTEST_SKIP() << "this user has no line in /etc/passwd";
    }
    EXPECT_EQ(AccountHomeFolder(), expected);
}

}  // namespace
}  // namespace terrix::platform
