/*
 * Makes a uniquely named folder under the system's temporary folder, reads and writes files in it
 * by name, and deletes it on destruction.
 */
#include "platform/testing/ScratchFolder.h"

#include <stdlib.h>

#include <cassert>
#include <fstream>
#include <iterator>
#include <system_error>

namespace terrix::platform::testing {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder(std::string_view label) {
    std::string pattern =
        (fs::temp_directory_path() / ("terrix-" + std::string(label) + "-XXXXXX")).string();
    // mkdtemp replaces the six X in place, so it needs a writable string.
    const char* made = ::mkdtemp(pattern.data());
    assert(made != nullptr && "a scratch folder could not be made in the temporary folder");
    path_ = made;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // A test may leave files without write permission behind; give them back first.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    // The error_code overloads do not throw on file system errors, which in a destructor would end
    // the test program.
    fs::remove_all(path_, ignored);
}

std::string ScratchFolder::Path(std::string_view name) const {
    return (path_ / name).string();
}

std::string ScratchFolder::Put(std::string_view name, std::string_view bytes) const {
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the name is returned.
    std::ofstream(path_ / name, std::ios::binary) << bytes;
    return Path(name);
}

std::string ScratchFolder::Put(std::string_view name, std::string_view bytes,
                               fs::perms perms) const {
    // Written first, since `perms` may take away the right to write.
    Put(name, bytes);
    fs::permissions(path_ / name, perms);
    return Path(name);
}

std::string ScratchFolder::Contents(std::string_view name) const {
    return ReadWholeFile(path_ / name);
}

std::string ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace terrix::platform::testing
