/*
 * Runs the `terrix` command line: builds a parser with one subcommand for each row of
 * kToolCommands, parses, and runs the command that was named. A row's add function puts options on
 * its subcommand and returns a ToolCommand, whose closures share ownership of the arguments the
 * parser writes into. RunTerrix keeps these through the parse, then calls the chosen command's
 * problem check, if it has one, and last its run. Bad arguments found up to then end in one line
 * on the error stream and exit code 2; after that the exit code is the command's own.
 */
#include "tools/terrix/TerrixCli.h"

#include <CLI/CLI.hpp>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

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
    // Built once and handed out by reference, so the seed, grid and render commands share one set
    // of rules. A non-empty return is the refusal's text; an empty one accepts the value, which
    // has by then been rewritten in place.
    static const CLI::Validator transform(
        [](std::string& value) -> std::string {
            platform::AnsiText ansi = platform::Utf8ToAnsi(value);
            if (!ansi.ok) {
                return ansi.problem;
            }
            // Counted after the conversion, where a character is one byte: twenty é are 40 bytes
            // of UTF-8 but 20 here, and pass.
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
    // std::to_string prints maxHeight as a number, where an int8_t sent straight to a stream would
    // come out as a character. A grid 2 wide and 3 high gives a first line starting with 2 3, then
    // three lines of two values.
    std::string text = std::to_string(grid.width) + ' ' + std::to_string(grid.height) + ' ' +
                       std::to_string(maxHeight) + '\n';
    for (std::size_t y = 0; y < grid.height; ++y) {
        for (std::size_t x = 0; x < grid.width; ++x) {
            if (x > 0) {
                text += ' ';
            }
            // The cells are indexed column first, so the outer loop over y is what makes each line
            // a row.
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
// RunGrid counts on this choice of programs: whatever does not grow its grid is treated there as a
// wave program.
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
    // The parser is asked whether the option was given, as its value cannot tell: --generations 0
    // equals the default, yet is refused for a wave program.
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
        // Seeding must come first, as each growth step works on the grid and maxHeight left by the
        // one before; with 0 generations the seeded grid is printed. One scratch buffer serves all
        // the steps.
        SeedGrid(grid, seed, random, maxHeight);
        GridCells scratch;
        for (long long i = 0; i < options.generations; ++i) {
            GrowGrid(grid, scratch, maxHeight);
        }
    } else {
        // Nothing here clears keepGenerating and the callback is empty, so the generation is never
        // asked to stop early.
        bool keepGenerating = true;
        // Two checks stand behind this dereference: the parser admits only the three wave names,
        // and GridProblem demands --wave for a wave program. A new name in the option's list must
        // be known to WaveKindNamed too.
        const WaveFunction wave = WaveFunctionOf(*WaveKindNamed(options.wave));
        GenerateWaves(grid, seed, wave, keepGenerating, random, maxHeight, [] {});
    }
    PrintGrid(out, grid, maxHeight);
    return 0;
}

// Works on its own copy. A break at the end becomes a space first and is then trimmed, so "a\nb\n"
// turns into "a b " and then "a b".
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

// What a command gives the tool once its options are added: what the parser cannot check
// (empty when all is well; none when the parser checks all) and the run. Its arguments live
// in the closures.
struct ToolCommand {
    // May be an empty function, so RunTerrix tests it before the call. It runs after the parse,
    // when the option counts are known.
    std::function<std::string()> problem;
    std::function<int(std::ostream& out, std::ostream& err)> run;
};

// A row of the tool's table: the command's name and its line in `terrix --help`, and what
// adds its options and subcommands to the command made from them.
struct ToolCommandRow {
    const char* name;
    const char* description;
    // Called for each row before the parse, whichever command is wanted, so it should only declare
    // options and leave the work to run.
    ToolCommand (*add)(CLI::App& command);
};

ToolCommand Seed(CLI::App& command) {
    // Shared, since the parser keeps a reference to the string after this function has returned;
    // the pointer copied into the run closure keeps it alive until the command is done. The other
    // add functions hold their arguments in the same way.
    auto seed = std::make_shared<std::string>();  // in the code page once parsed
    command
        .add_option("TEXT", *seed,
                    "The seed: up to 20 characters of the Windows-1252 code page (after -- when "
                    "it starts with '-')")
        ->required()
        ->transform(SeedTransform());
    // Lets the parse finish with an argument left over, which RunTerrix then names: `terrix seed a
    // b` is refused for b.
    command.allow_extras();
    return {{}, [seed](std::ostream& out, std::ostream&) {
                RandomSource random;
                random.SeedHash(SeedText::FromBytes(*seed));
                out << random.state() << '\n';
                return 0;
            }};
}

ToolCommand Grid(CLI::App& command) {
    auto grid = std::make_shared<GridOptions>();
    AddProgramOption(command, grid->program, "3: the growing field, 4: the wave field", DrawsAGrid);
    command.add_option("--seed", grid->seed, "The seed text, at most 20 characters")
        ->required()
        ->transform(SeedTransform());
    command
        .add_option("--generations", grid->generations,
                    "Program 3: growth steps after seeding (default 0)")
        ->check(CountValidator(kMostGenerations));
    command.add_option("--wave", grid->wave, "Program 4: the wave shape")
        ->check(CLI::IsMember({"sine", "square", "sawtooth"}));
    command.allow_extras();
    // The check needs the subcommand itself to count options. The reference holds because the
    // parser owns its subcommands and outlives these closures in RunTerrix.
    return {[grid, &command] { return GridProblem(*grid, command); },
            [grid](std::ostream& out, std::ostream&) { return RunGrid(*grid, out); }};
}

ToolCommand Render(CLI::App& command) {
    auto render = std::make_shared<RenderArguments>();
    AddRenderOptions(command, *render, SeedTransform());
    return {[render, &command] { return RenderProblem(*render, command); },
            [render](std::ostream& out, std::ostream& err) {
                // Progress is asked for only when standard error is a terminal, so a log file does
                // not fill with it.
                return RunRender(*render, out, err, platform::StandardErrorIsTerminal());
            }};
}

ToolCommand Data(CLI::App& command) {
    auto data = std::make_shared<DataArguments>();
    // The nested commands are kept in the closure beside the arguments, as RunData takes both;
    // Config and Autostart do the same.
    const DataCommands commands = AddDataCommands(command, *data);
    return {{}, [commands, data](std::ostream& out, std::ostream& err) {
                return RunData(commands, *data, out, err);
            }};
}

ToolCommand Config(CLI::App& command) {
    auto config = std::make_shared<ConfigArguments>();
    const ConfigCommands commands = AddConfigCommands(command, *config);
    return {{}, [commands, config](std::ostream& out, std::ostream& err) {
                return RunConfig(commands, *config, out, err);
            }};
}

ToolCommand Idle(CLI::App& command) {
    auto idle = std::make_shared<IdleArguments>();
    AddIdleOptions(command, *idle);
    return {{}, [idle](std::ostream& out, std::ostream& err) { return RunIdle(*idle, out, err); }};
}

ToolCommand Dialog(CLI::App& command) {
    auto dialog = std::make_shared<DialogArguments>();
    AddDialogOptions(command, *dialog);
    command.allow_extras();
    return {{}, [dialog](std::ostream& out, std::ostream& err) {
                return RunDialog(*dialog, out, err);
            }};
}

ToolCommand Session(CLI::App& command) {
    auto session = std::make_shared<SessionArguments>();
    AddSessionOptions(command, *session);
    command.allow_extras();
    return {{}, [session](std::ostream& out, std::ostream& err) {
                // On success this does not return, as the process becomes the helper; a return
                // means that it could not be started.
                return RunSession(*session, out, err);
            }};
}

ToolCommand DesktopFile(CLI::App& command) {
    auto desktopFile = std::make_shared<DesktopFileArguments>();
    AddDesktopFileOptions(command, *desktopFile);
    return {{}, [desktopFile](std::ostream& out, std::ostream&) {
                return RunDesktopFile(*desktopFile, out);
            }};
}

ToolCommand Autostart(CLI::App& command) {
    auto autostart = std::make_shared<AutostartArguments>();
    const AutostartCommands commands = AddAutostartCommands(command, *autostart);
    return {{}, [commands, autostart](std::ostream& out, std::ostream& err) {
                return RunAutostart(commands, *autostart, out, err);
            }};
}

// activate, deactivate, status and exit: one request each to the running programs.
template <shell::ControlCommand kRequest>
ToolCommand Control(CLI::App& command) {
    // With the request as a template argument, each request gets a function of its own that fits
    // the table's plain function pointer. The surroundings are looked up in the run, not while
    // options are added.
    auto control = std::make_shared<ControlArguments>();
    AddControlOptions(command, *control);
    return {{}, [control](std::ostream& out, std::ostream& err) {
                return RunControl(kRequest, *control, ThisProcessControlSurroundings(), out, err);
            }};
}

// The tool's commands, in the order its help lists them: a new command is a new row.
constexpr ToolCommandRow kToolCommands[] = {
    {"seed", "Print the random state a seed text starts from, as an unsigned number.", Seed},
    {"grid",
     "Print the height grid of a seeded pattern: a line 'W H M' (width, height, highest value), "
     "then one line of W values for each of the H rows.",
     Grid},
    {"render",
     "Draw one pattern with the programs' renderer and write the picture after the draw pass of "
     "a scan as a PNG file.",
     Render},
    {"data", "Build the pattern files profcoll.dat and stracoll.dat, or list one.", Data},
    {"config", "Print or check a program's configuration file, terrix1.ini to terrix4.ini.",
     Config},
    {"idle",
     "Show every second how long no key, button or pointer input has reached the display, and "
     "when another program asks it or the session bus not to blank and who (needs a display)",
     Idle},
    {"dialog",
     "Open one of a program's dialogs on a screen of its own, as the program would, and write "
     "its picture as a PNG file once the preview has drawn.",
     Dialog},
    {"session",
     "Run a program on a screen of its own while a script acts as its user on a virtual clock; "
     "print every message box it shows and every blanking, and exit with its exit code.",
     Session},
    {"desktop-file",
     "Print a program's menu entry (a desktop entry) or its description for a screen saver's "
     "settings dialog (XML)",
     DesktopFile},
    {"autostart",
     "Start a program when you log in, or no longer: its desktop entry in "
     "$XDG_CONFIG_HOME/autostart (~/.config/autostart).",
     Autostart},
    {"activate",
     "Blank now, as Trigger Now from the icon's menu: program N, or every one that runs for you "
     "on this display. Prints 'terrixN activated'.",
     Control<shell::ControlCommand::Activate>},
    {"deactivate",
     "End the blanking of program N, or of every one that runs, as a key would; the idle time of "
     "every program on the display counts from now. Prints 'terrixN deactivated'.",
     Control<shell::ControlCommand::Deactivate>},
    {"status",
     "Print a line for program N, or for each of the four: 'terrixN not-running', or 'terrixN "
     "running blanking=yes|no idle=SECONDS delay=MINUTES pid=PID folder=PATH' (the delay in "
     "force; the folder of its configuration file, to the end of the line, with '\\\\' for a "
     "backslash and '\\xHH' for a control character).",
     Control<shell::ControlCommand::Status>},
    {"exit",
     "End program N, or every one that runs, as Close from its menu does (its configuration file "
     "written); waits until it has ended. Prints 'terrixN ended'.",
     Control<shell::ControlCommand::Exit>},
};

}  // namespace

int RunTerrix(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CLI::App app{
        "Terrix tool: patterns and their pictures, scripted sessions, the programs' files and "
        "desktop entries, and control of the running programs.",
        "terrix"};
    // Exactly one command: none at all raises RequiredError, which gets wording of its own below.
    app.require_subcommand(1);
    // Spelt as the programs spell theirs, for a manual page made from it.
    app.set_version_flag("--version", "terrix (Terrix) " + std::string(shell::TerrixVersion()),
                         "Show the version and exit");
    app.set_help_all_flag("--help-all", "Print the help of every command and exit");

    // The parser pointers belong to app, which is declared earlier and so outlives them.
    std::vector<std::pair<const CLI::App*, ToolCommand>> commands;
    for (const ToolCommandRow& row : kToolCommands) {
        CLI::App* command = app.add_subcommand(row.name, row.description);
        commands.emplace_back(command, row.add(*command));
    }

    // Extras are collected rather than refused at once, so that a mistyped
    // option is named before the required one it was meant to be.
    app.allow_extras();
    // Gives a message for the first leftover argument of the tool or its subcommands, empty when
    // there is none. It has an answer only after a parse, even one that failed for a missing
    // option.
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
        // Two levels, because an exception thrown inside a handler passes by the handlers beside
        // it: what the inner one throws is caught by the outer ones.
        try {
            app.parse(argc, argv);
        } catch (const CLI::RequiredError&) {
            // A misspelt option leaves the required one missing, and the misspelling is the more
            // useful answer: `terrix grid --program 3 --sed x` is told of --sed, not that --seed
            // is required.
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
        for (const auto& [parser, command] : commands) {
            // Only the command that was named is checked; the others hold nothing but defaults.
            if (command.problem && parser->parsed()) {
                if (const std::string problem = command.problem(); !problem.empty()) {
                    throw CLI::ValidationError(problem);
                }
            }
        }
    } catch (const CLI::CallForHelp& e) {
        // Help and version requests arrive as exceptions that derive from ParseError, so their
        // handlers must stand before that one, or asking for help would end in exit code 2. Here
        // app.exit prints the text and gives 0.
        return app.exit(e, out, err);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e, out, err);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        // The parser library's own exit codes are dropped: a refusal of any kind is one line and
        // the same code.
        err << "terrix: " << OneLine(e.what()) << '\n';
        return kExitBadArguments;
    }

    for (const auto& [parser, command] : commands) {
        if (parser->parsed()) {
            return command.run(out, err);
        }
    }
    return kExitBadArguments;  // the parser asks for one command: never here
}

}  // namespace terrix::tool
