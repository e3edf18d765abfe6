#pragma once

// Writing a whole buffer to a host file descriptor, for the file and shared-memory services.

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace terrix::platform {

// Writes all `size` bytes at the start of `fd`, again after interruptions. Returns 0, or the
// host error number of the failure: ENOSPC when the device took nothing more.
inline int WriteWholeAt(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put = ::pwrite(fd, bytes + done, size - done, static_cast<off_t>(done));
        if (put > 0) {
            done += static_cast<std::size_t>(put);
        } else if (put == 0) {
            return ENOSPC;
        } else if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

}  // namespace terrix::platform
