#pragma once

// A disk that fills up, for one process: while a FileSizeLimit lives, no write of this
// process goes past the given size of a file; the write falls short as on a full disk.

#include <cstdint>

namespace terrix::platform::testing {

class FileSizeLimit {
  public:
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    std::uint64_t savedSoft_ = 0;
    void (*savedHandler_)(int) = nullptr;
};

}  // namespace terrix::platform::testing
