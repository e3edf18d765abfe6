#pragma once
// A folder of the user's own, where a program keeps what it writes: made owner-only when it is
// not there, and refused when it is there but not safely the user's.

#include <string>

namespace terrix::platform {

// Makes `path`, an absolute host path, a folder of this user's. A missing folder is made, with
// every missing folder on the way, each open to its owner only (0700). One that is there is
// taken as it is when it is a folder of this user's that no other user may write to; a
// symbolic link counts as the folder it leads to when the link is the user's too. False, with
// `why` naming the path and what was refused, otherwise.
bool MakeOwnFolder(const std::string& path, std::string& why);

// Whether the folder at `path`, a host path, is one that MakeOwnFolder takes as it is: a folder
// of this user's that no other user may write to, or the user's link to one. Nothing is made;
// a missing folder is false too. False, with `why` naming the path and what was refused.
bool IsOwnFolder(const std::string& path, std::string& why);

}  // namespace terrix::platform
