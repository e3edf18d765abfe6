#pragma once
// Where the control sockets of a user's programs live: the folder "terrix" in the user's
// runtime folder ($XDG_RUNTIME_DIR), which only the user may enter. Without a runtime folder
// that is safely the user's there is no such place: nothing falls back to a folder that others
// share.

#include <string>
#include <string_view>

namespace terrix::platform {

struct ControlPlace {
    std::string folder;  // empty when there is none
    std::string why;     // then: what was refused, naming the path
};

// The folder of the control sockets, from the value of XDG_RUNTIME_DIR (null when unset). The
// runtime folder must be a folder (not a link) of this user's that no one else may write to.
// A program (`make`) makes "terrix" in it when it is missing and closes it to everyone else;
// a client only looks, and takes it only as a folder of this user's that no one else may
// enter. A client that finds no "terrix" folder gets an empty folder and an empty `why`: no
// program has ever served there.
ControlPlace FindControlPlace(const char* runtimeDir, bool make);

// The socket's name in that folder: "<program>@<display>.socket", the display made a safe
// name as the instance lock makes it.
std::string ControlSocketName(std::string_view program, std::string_view display);

// The longest path a socket can be bound to.
std::size_t LongestSocketPath();

// The user of the process at the other end of the connected Unix socket `fd`, as the kernel
// recorded it at the connection; false when it cannot be told.
bool PeerUser(int fd, unsigned& uid);

}  // namespace terrix::platform
