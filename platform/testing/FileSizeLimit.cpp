#include "platform/testing/FileSizeLimit.h"

#include <sys/resource.h>

#include <cassert>
#include <csignal>

namespace terrix::platform::testing {

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
    rlimit limit{};
    [[maybe_unused]] const int got = ::getrlimit(RLIMIT_FSIZE, &limit);
    assert(got == 0 && "the file size limit cannot be read");
    savedSoft_ = limit.rlim_cur;
    // A write past the limit raises SIGXFSZ, which would end the test; ignored, the write
    // falls short instead.
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    [[maybe_unused]] const int set = ::setrlimit(RLIMIT_FSIZE, &limit);
    assert(set == 0 && "the file size limit cannot be set");
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(savedSoft_);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, savedHandler_);
}

}  // namespace terrix::platform::testing
