#pragma once
// `terrix render`: one pattern drawn by the real renderer into a PNG file.

#include <CLI/CLI.hpp>
#include <ostream>
#include <string>

#include "tools/terrix/ProgramOption.h"

namespace terrix::tool {

struct RenderArguments {
    ProgramChoice program;
    std::string size = "640x480";
    long long scans = 1;
    bool shadowing = false;
    bool invertColours = false;
    bool invertContours = false;
    int xProfile = 0;
    int yProfile = 0;
    int strata = 0;
    std::string from;
    std::string to;
    std::string seed;  // in the code page once parsed
    std::string wave;
    std::string data;    // the folder of the pattern files; empty: where the programs find them
    std::string config;  // a host path; the pattern and the options then come from it
    std::string output;
};

// Adds the command's options to `command`, the tool's subcommand.
void AddRenderOptions(CLI::App& command, RenderArguments& arguments,
                      const CLI::Validator& seedTransform);
// Checks what the parser cannot: the options each program needs and refuses.
std::string RenderProblem(const RenderArguments& arguments, const CLI::App& command);
// Reads the data files, draws and writes the picture. Problems with the data or the output
// are one line on `err` and exit code 2, and then no file is written.
int RunRender(const RenderArguments& arguments, std::ostream& out, std::ostream& err,
              bool showProgress);

}  // namespace terrix::tool
