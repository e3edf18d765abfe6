#include "tools/terrix/TerrixCli.h"

#include <CLI/CLI.hpp>
#include <ostream>
#include <string>

#include "engine/generators/RandomSource.h"
#include "engine/generators/SeededField.h"
#include "engine/generators/WaveField.h"
#include "platform/base/CodePage.h"
#include "platform/os/Console.h"
#include "shell/ProgramArguments.h"
#include "tools/terrix/AutostartCommand.h"
#include "tools/terrix/ConfigCommand.h"
#include "tools/terrix/ControlCommand.h"
#include "tools/terrix/CountValidator.h"
#include "tools/terrix/DataCommand.h"
#include "tools/terrix/DesktopFileCommand.h"
#include "tools/terrix/DialogCommand.h"
#include "tools/terrix/IdleCommand.h"
#include "tools/terrix/ProgramOption.h"
#include "tools/terrix/RenderCommand.h"
#include "tools/terrix/SessionCommand.h"

namespace terrix::tool {
namespace {

constexpr int kExitBadArguments = 2;

// Turns a UTF-8 seed into its bytes in the code page, refusing one of more
// than 20 characters or with a character the page cannot hold.
const CLI::Validator& SeedTransform() {
    static const CLI::Validator transform(
        [](std::string& value) -> std::string {
            platform::AnsiText ansi = platform::Utf8ToAnsi(value);
            if (!ansi.ok) {
                return ansi.problem;
            }
            if (ansi.bytes.size() > SeedText::kMaxLength) {
                return "a seed has at most 20 characters, this one has " +
                       std::to_string(ansi.bytes.size());
            }
            if (ansi.bytes.find('\0') != std::string::npos) {
                return "a seed cannot hold NUL";
            }
            value = std::move(ansi.bytes);
            return {};
        },
        "", "");
    return transform;
}

// Growth steps: far more than anyone waits for, far fewer than a long long holds.
constexpr long long kMostGenerations = 999'999'999'999'999'999;

void PrintGrid(std::ostream& out, const HeightGrid& grid, std::int8_t maxHeight) {
    std::string text = std::to_string(grid.width) + ' ' + std::to_string(grid.height) + ' ' +
                       std::to_string(maxHeight) + '\n';
    for (std::size_t y = 0; y < grid.height; ++y) {
        for (std::size_t x = 0; x < grid.width; ++x) {
            if (x > 0) {
                text += ' ';
            }
            text += std::to_string(grid.cells[x][y]);
        }
        text += '\n';
    }
    out << text;
}

bool GrowsItsGrid(const shell::ProgramDescriptor& program) {
    return program.form == shell::PatternForm::SeededField;
}
bool MakesWaves(const shell::ProgramDescriptor& program) {
    return program.form == shell::PatternForm::WaveField;
}
bool DrawsAGrid(const shell::ProgramDescriptor& program) {
    return GrowsItsGrid(program) || MakesWaves(program);
}

struct GridOptions {
    ProgramChoice program;
    std::string seed;  // in the code page once parsed
    long long generations = 0;
    std::string wave;
};

// Checks the combinations that the parser cannot; empty when they are fine.
std::string GridProblem(const GridOptions& options, const CLI::App& command) {
    const bool hasWave = command.count("--wave") > 0;
    const bool waves = MakesWaves(*options.program.descriptor);
    if (!waves && hasWave) {
        return "--wave: only --program " + ProgramNumbers(MakesWaves) + " makes waves";
    }
    if (waves && !hasWave) {
        return "--wave: --program " + std::to_string(options.program.number) +
               " needs sine, square or sawtooth";
    }
    if (waves && command.count("--generations") > 0) {
        return "--generations: only --program " + ProgramNumbers(GrowsItsGrid) + " grows its grid";
    }
    return {};
}

int RunGrid(const GridOptions& options, std::ostream& out) {
    RandomSource random;
    HeightGrid grid;
    std::int8_t maxHeight = 0;
    const SeedText seed = SeedText::FromBytes(options.seed);
    if (GrowsItsGrid(*options.program.descriptor)) {
        SeedGrid(grid, seed, random, maxHeight);
        GridCells scratch;
        for (long long i = 0; i < options.generations; ++i) {
            GrowGrid(grid, scratch, maxHeight);
        }
    } else {
        bool keepGenerating = true;
        const WaveFunction wave = WaveFunctionOf(*WaveKindNamed(options.wave));
        GenerateWaves(grid, seed, wave, keepGenerating, random, maxHeight, [] {});
    }
    PrintGrid(out, grid, maxHeight);
    return 0;
}

std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n') {
            c = ' ';
        }
    }
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

}  // namespace

int RunTerrix(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{
        "Terrix tool: patterns and their pictures, scripted sessions, the programs' files and "
        "desktop entries, and control of the running programs.",
        "terrix"};
    app.require_subcommand(1);
    // Spelt as the programs spell theirs, for a manual page made from it.
    app.set_version_flag("--version", "terrix (Terrix) " + std::string(shell::TerrixVersion()),
                         "Show the version and exit");
    app.set_help_all_flag("--help-all", "Print the help of every command and exit");

    std::string seedArgument;  // in the code page once parsed
    CLI::App* seedCommand = app.add_subcommand(
        "seed", "Print the random state a seed text starts from, as an unsigned number.");
    seedCommand
        ->add_option("TEXT", seedArgument,
                     "The seed: up to 20 characters of the Windows-1252 code page (after -- when "
                     "it starts with '-')")
        ->required()
        ->transform(SeedTransform());

    GridOptions grid;
    CLI::App* gridCommand = app.add_subcommand(
        "grid",
        "Print the height grid of a seeded pattern: a line 'W H M' (width, height, highest "
        "value), then one line of W values for each of the H rows.");
    AddProgramOption(*gridCommand, grid.program, "3: the growing field, 4: the wave field",
                     DrawsAGrid);
    gridCommand->add_option("--seed", grid.seed, "The seed text, at most 20 characters")
        ->required()
        ->transform(SeedTransform());
    gridCommand
        ->add_option("--generations", grid.generations,
                     "Program 3: growth steps after seeding (default 0)")
        ->check(CountValidator(kMostGenerations));
    gridCommand->add_option("--wave", grid.wave, "Program 4: the wave shape")
        ->check(CLI::IsMember({"sine", "square", "sawtooth"}));

    RenderArguments render;
    CLI::App* renderCommand = AddRenderCommand(app, render, SeedTransform());

    DataArguments data;
    const DataCommands dataCommands = AddDataCommands(app, data);

    ConfigArguments config;
    const ConfigCommands configCommands = AddConfigCommands(app, config);

    IdleArguments idle;
    CLI::App* idleCommand = AddIdleCommand(app, idle);

    DialogArguments dialog;
    CLI::App* dialogCommand = AddDialogCommand(app, dialog);

    SessionArguments session;
    CLI::App* sessionCommand = AddSessionCommand(app, session);

    DesktopFileArguments desktopFile;
    CLI::App* desktopFileCommand = AddDesktopFileCommand(app, desktopFile);

    AutostartArguments autostart;
    const AutostartCommands autostartCommands = AddAutostartCommands(app, autostart);

    ControlArguments control;
    const ControlCommands controlCommands = AddControlCommands(app, control);

    // Extras are collected rather than refused at once, so that a mistyped
    // option is named before the required one it was meant to be.
    app.allow_extras();
    seedCommand->allow_extras();
    gridCommand->allow_extras();
    auto unexpected = [&app]() -> std::string {
        for (const std::string& extra : app.remaining(true)) {
            // "--" only ends the options, so that a seed may start with '-'.
            if (extra != "--") {
                return "unexpected argument '" + extra + "' (see terrix --help)";
            }
        }
        return {};
    };

    try {
        try {
            app.parse(argc, argv);
        } catch (const CLI::RequiredError&) {
            if (const std::string problem = unexpected(); !problem.empty()) {
                throw CLI::ValidationError(problem);
            }
            if (app.get_subcommands().empty()) {
                throw CLI::ValidationError("a command is required (terrix --help lists them)");
            }
            throw;
        }
        if (const std::string problem = unexpected(); !problem.empty()) {
            throw CLI::ValidationError(problem);
        }
        if (*gridCommand) {
            if (const std::string problem = GridProblem(grid, *gridCommand); !problem.empty()) {
                throw CLI::ValidationError(problem);
            }
        }
        if (*renderCommand) {
            if (const std::string problem = RenderProblem(render, *renderCommand);
                !problem.empty()) {
                throw CLI::ValidationError(problem);
            }
        }
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        err << "terrix: " << OneLine(e.what()) << '\n';
        return kExitBadArguments;
    }

    if (*seedCommand) {
        RandomSource random;
        random.SeedHash(SeedText::FromBytes(seedArgument));
        out << random.state() << '\n';
        return 0;
    }
    if (*dataCommands.data) {
        return RunData(dataCommands, data, out, err);
    }
    if (*configCommands.config) {
        return RunConfig(configCommands, config, out, err);
    }
    if (*idleCommand) {
        return RunIdle(idle, out, err);
    }
    if (*dialogCommand) {
        return RunDialog(dialog, out, err);
    }
    if (*sessionCommand) {
        return RunSession(session, out, err);
    }
    if (*desktopFileCommand) {
        return RunDesktopFile(desktopFile, out);
    }
    if (*autostartCommands.autostart) {
        return RunAutostart(autostartCommands, autostart, out, err);
    }
    if (const auto command = ChosenControl(controlCommands)) {
        return RunControl(*command, control, ThisProcessControlSurroundings(), out, err);
    }
    if (*renderCommand) {
        return RunRender(render, out, err, platform::StandardErrorIsTerminal());
    }
    return RunGrid(grid, out);
}

}  // namespace terrix::tool
