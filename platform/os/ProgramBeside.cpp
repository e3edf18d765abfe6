/*
 * Finds the folder of the running executable through /proc, derives from it the two paths where a
 * companion program may lie, and tries execv on them in turn. An unknown folder travels through as
 * an empty string, then as an empty list, and ends as an error message. Control comes back to the
 * caller only when neither path could be run.
 */
#include "platform/os/ProgramBeside.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace terrix::platform {

std::string ProgramFolder() {
    // The link names the file that was started, wherever it was called from.
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    // readlink cuts a longer target without saying so, so a result that fills all 4096 bytes may
    // be incomplete and counts as unknown.
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) {
        return {};
    }
    path.resize(static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string{} : path.substr(0, slash);
}

std::vector<std::string> ProgramBesidePlaces(const std::string& name) {
    const std::string folder = ProgramFolder();
    if (folder.empty()) {
        return {};
    }
    const std::filesystem::path helpers =
        (std::filesystem::path(folder) / TERRIX_HELPER_FOLDER_FROM_PROGRAMS).lexically_normal();
    return {folder + "/" + name, (helpers / name).string()};
}

std::string ReplaceWithProgramBeside(const std::string& name,
                                     const std::vector<std::string>& arguments) {
    const std::vector<std::string> places = ProgramBesidePlaces(name);
    if (places.empty()) {
        return "cannot find the folder of this program to run " + name + " from";
    }
    std::string problem;
    for (const std::string& path : places) {
        std::vector<char*> argv;
        // Two more than the arguments: the program's path in front and the null that execv needs
        // at the end.
        argv.reserve(arguments.size() + 2);
        argv.push_back(const_cast<char*>(path.c_str()));
        for (const std::string& a : arguments) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        // What this process has written so far must come before what the other one writes.
        std::fflush(nullptr);
        execv(path.c_str(), argv.data());
        problem +=
            (problem.empty() ? "cannot run " : "; nor ") + path + ": " + std::strerror(errno);
    }
    return problem;
}

}  // namespace terrix::platform
