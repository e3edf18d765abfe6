/*
 * Sets up the subcommands that print, check and rewrite configuration files, and runs the chosen
 * one. The parser fills the shared arguments; the run step then prints the defaults without
 * touching a file, or reads FILE once and lets both remaining subcommands work from that result.
 */
#include "tools/terrix/ConfigCommand.h"

#include "shell/ConfigCodec.h"
#include "shell/ConfigFile.h"

namespace terrix::tool {
namespace {

constexpr int kExitUnreadable = 1;
constexpr int kExitBadArguments = 2;

// The file's bytes as they are: the file format is the program's code page.
void PutBytes(std::ostream& out, const std::string& bytes) {
    // Written by length, so a zero byte would not cut the output short.
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

ConfigCommands AddConfigCommands(CLI::App& config, ConfigArguments& a) {
    ConfigCommands c;
    c.config = &config;
    c.config->require_subcommand(1);
    c.defaults = c.config->add_subcommand(
        "defaults", "Print the file that program N writes when it ends with its defaults.");
    c.check = c.config->add_subcommand(
        "check",
        "Exit 0 when program N can read FILE; otherwise print FILE:LINE: what is "
        "wrong, and exit 1.");
    c.normalize = c.config->add_subcommand(
        "normalize",
        "Print the file that program N writes back after reading FILE (its "
        "defaults when FILE cannot be read, and then exit 1).");
    for (CLI::App* command : {c.defaults, c.check, c.normalize}) {
        AddProgramOption(*command, a.program, "The program, 1 to 4");
        command->allow_extras();
    }
    // Both options store into the same string; one subcommand is parsed per run, so they cannot
    // clash. The arguments must outlive the parse.
    for (CLI::App* command : {c.check, c.normalize}) {
        command->add_option("FILE", a.file, "The configuration file")->required();
    }
    c.config->allow_extras();
    return c;
}

int RunConfig(const ConfigCommands& c, const ConfigArguments& a, std::ostream& out,
              std::ostream& err) {
    // Handled before any reading, since this subcommand takes no FILE.
    if (*c.defaults) {
        PutBytes(out, shell::EncodeConfig(shell::DefaultConfig(*a.program.descriptor)));
        return 0;
    }
    std::string problem;
    bool unreadable = false;
    const auto config = ReadConfigPath(*a.program.descriptor, a.file, problem, unreadable);
    // No configuration and no unreadable mark means the argument itself was refused, which gives
    // exit code 2 for check and normalize alike.
    if (!config && !unreadable) {
        err << "terrix: FILE: " << problem << '\n';
        return kExitBadArguments;
    }
    if (*c.check) {
        if (config) {
            return 0;
        }
        // For check the problem is the result asked for, so it goes to the output rather than the
        // error stream.
        PutBytes(out, problem + "\n");
        return kExitUnreadable;
    }
    // An unreadable file still yields a full configuration on the output; the reason follows on
    // the error stream with exit code 1.
    PutBytes(out,
             shell::EncodeConfig(config ? *config : shell::DefaultConfig(*a.program.descriptor)));
    if (config) {
        return 0;
    }
    PutBytes(err, "terrix: " + problem + " (the program goes on with its defaults)\n");
    return kExitUnreadable;
}

}  // namespace terrix::tool
