#pragma once
// What a path names before anything is written there: whether it is a link, a plain file or
// something else, and whose it is. A file that a program replaces or removes in the user's
// name must be one the user made, not one that was put there for it.

#include <string>

namespace terrix::platform {

struct PathFacts {
    enum class Kind {
        Missing,    // nothing of that name
        PlainFile,  // a regular file
        Link,       // a symbolic link, whatever it leads to
        Folder,
        Other,    // a device, a FIFO, a socket
        Unknown,  // it could not be looked at; see error
    };
    Kind kind = Kind::Missing;
    // Whether this process's effective user owns it (the link itself, for a link).
    bool ownedByUser = false;
    // Kind::Unknown: a file error code (File.h).
    int error = 0;
};

// Looks at `path`, a host path, without following a link that it names.
PathFacts LookAtPath(const std::string& path);

// What `path` leads to, through any links, when it is a FIFO, a device or a socket, in a few
// words ("a FIFO", "a character device"); empty for anything else. Nothing is opened, so a
// FIFO holds nothing up.
std::string SpecialFileKind(const std::string& path);

// Whether `path` leads, through any links, to a plain file that this process may run.
bool IsRunnableFile(const std::string& path);

}  // namespace terrix::platform
