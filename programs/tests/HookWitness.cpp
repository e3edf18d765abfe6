// Preloaded into a program by the desktop test: it stands between the program and IDLEHOOK and
// notes each installation and removal of the hook in the file named by TERRIX_HOOK_LOG, one
// line each, before it passes the call on. So a test sees from outside whether a program that
// ended left its hook installed.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

void Note(const char* line) {
    const char* path = std::getenv("TERRIX_HOOK_LOG");
    if (path == nullptr || *path == '\0') {
        return;
    }
    const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        return;
    }
    const std::size_t length = std::strlen(line);
    // One write of a short line to a file opened for appending lands whole.
    if (write(fd, line, length) != static_cast<ssize_t>(length)) {
        std::abort();
    }
    close(fd);
}

void PassOn(const char* name) {
    auto* real = reinterpret_cast<void (*)()>(dlsym(RTLD_NEXT, name));
    if (real == nullptr) {
        std::abort();
    }
    real();
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void INSTALLHOOK() {
    PassOn("INSTALLHOOK");
    Note("INSTALLHOOK\n");
}

__attribute__((visibility("default"))) void REMOVEHOOK() {
    PassOn("REMOVEHOOK");
    Note("REMOVEHOOK\n");
}
}
