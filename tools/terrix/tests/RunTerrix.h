/*
 * Hands a list of arguments to RunTerrix with string streams in place of the terminal, and returns
 * the exit code and both texts for a test to compare.
 */
#pragma once
// Runs the tool in-process, as a user would from the shell.

#include <sstream>
#include <string>
#include <vector>

#include "tools/terrix/TerrixCli.h"

namespace terrix::tool {

struct Result {
    int code;
    std::string out;
    std::string err;
};

inline Result Terrix(std::vector<std::string> args) {
    // The name goes in before any pointer is taken, since argv borrows the characters of args and
    // an insertion may move them.
    args.insert(args.begin(), "terrix");
    std::vector<const char*> argv;
    for (const std::string& a : args) {
        argv.push_back(a.c_str());
    }
    std::ostringstream out, err;
    const int code = RunTerrix(static_cast<int>(argv.size()), argv.data(), out, err);
    return {code, out.str(), err.str()};
}

// A final newline adds no empty line, and a carriage return stays in its line.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace terrix::tool
