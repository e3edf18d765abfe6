#pragma once
// What a program learns of the place it was started in: its environment, its current
// directory and its user's home folder.

#include <optional>
#include <string>

namespace terrix::platform {

// The value of the environment variable `name`, which may be empty; nothing when it is not set.
std::optional<std::string> EnvironmentVariable(const char* name);
// Sets the variable `name` for this process, for what it loads or starts from now on.
void SetEnvironmentVariable(const char* name, const std::string& value);

// The absolute path of the current directory; empty when the system cannot say, as when the
// directory has been removed.
std::string CurrentDirectory();

// The home folder that the system's user database gives this process's user; empty when it
// has none.
std::string AccountHomeFolder();

}  // namespace terrix::platform
