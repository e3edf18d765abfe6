/*
 * Finds an unused shared memory name by making and unlinking a temporary file, and clears that
 * path again on destruction.
 */
#include "platform/testing/ScratchSegment.h"

#include <stdlib.h>
#include <unistd.h>

#include <cassert>
#include <filesystem>
#include <system_error>

#include "platform/os/SharedMemory.h"

namespace terrix::platform::testing {

ScratchSegment::ScratchSegment(std::string_view label) {
    // A file made under a fresh random name reserves the name; the test starts without it.
    std::string pattern = SharedMemory::PathOf("/terrix-" + std::string(label) + "-XXXXXX");
    // mkstemp replaces the X's in `pattern` itself, which therefore holds the real path
    // afterwards.
    const int fd = ::mkstemp(pattern.data());
    assert(fd >= 0 && "no name for a scratch segment could be made");
    ::close(fd);
    ::unlink(pattern.c_str());
    path_ = pattern;
    // The leading slash stays: a path ending in /terrix-test-a1B2c3 gives that as the name.
    name_ = path_.substr(path_.rfind('/'));
}

ScratchSegment::~ScratchSegment() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

bool CanGiveFilesAway() {
    return ::geteuid() == 0;
}

bool GiveToOtherUser(const std::string& path) {
    return ::lchown(path.c_str(), kOtherUser, kOtherUser) == 0;
}

}  // namespace terrix::platform::testing
