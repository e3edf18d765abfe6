#pragma once

// A name for shared memory of one test's own, with whatever was made under it removed at the
// end, so tests that CTest runs side by side never meet in one segment.

#include <cstdint>
#include <string>
#include <string_view>

namespace terrix::platform::testing {

class ScratchSegment {
  public:
    // `label` shows in the name, to tell whose segment is left behind after a crash.
    explicit ScratchSegment(std::string_view label = "test");
    ~ScratchSegment();
    ScratchSegment(const ScratchSegment&) = delete;
    ScratchSegment& operator=(const ScratchSegment&) = delete;

    // The name for SharedMemory::Open ("/terrix-label-…"); nothing has it yet.
    const std::string& name() const { return name_; }
    // Where a segment of that name is in the file system.
    const std::string& path() const { return path_; }

  private:
    std::string name_;
    std::string path_;
};

// The user that tests give files to when they play another one: nobody.
inline constexpr std::uint32_t kOtherUser = 65534;

// Whether this process may give its files to another user (it runs as root).
bool CanGiveFilesAway();
// Makes the file `path`, as it is (a link is not followed), kOtherUser's; false when that is
// not allowed.
bool GiveToOtherUser(const std::string& path);

}  // namespace terrix::platform::testing
