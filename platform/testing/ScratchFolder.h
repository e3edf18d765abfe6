#pragma once

// A folder of its own for one test, made fresh and removed with everything in it at the end,
// so tests that CTest runs side by side never share a file.

#include <filesystem>
#include <string>
#include <string_view>

namespace terrix::platform::testing {

class ScratchFolder {
  public:
    // `label` shows in the folder's name, to tell whose folder is left behind after a crash.
    explicit ScratchFolder(std::string_view label = "test");
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string dir() const { return path_.string(); }
    // The full name of a file in the folder.
    std::string Path(std::string_view name) const;

    // Writes `bytes` to the file `name` and returns its full name.
    std::string Put(std::string_view name, std::string_view bytes) const;
    std::string Put(std::string_view name, std::string_view bytes,
                    std::filesystem::perms perms) const;
    // The bytes of the file `name`, or empty when it cannot be read.
    std::string Contents(std::string_view name) const;

  private:
    std::filesystem::path path_;
};

// The bytes of any file, or empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

}  // namespace terrix::platform::testing
