/*
 * Builds the pattern files from text sources, or prints what a pattern file holds as a table. A
 * build passes its three paths on and ties a problem back to the option that caused it. A listing
 * splits the given path into folder and name, searches the programs' places for a bare name, reads
 * the items through a type registry and prints them even when reading stopped partway. Both report
 * problems through one helper, which also supplies the exit code.
 */
#include "tools/terrix/DataCommand.h"

#include "engine/core/PatternHelpers.h"
#include "patterns/files/PatternDataBuild.h"
#include "patterns/files/PatternFile.h"
#include "patterns/files/StreamProblem.h"
#include "platform/base/CodePage.h"
#include "platform/os/File.h"
#include "tools/terrix/PatternFolder.h"

namespace terrix::tool {
namespace {

constexpr int kExitBadArguments = 2;

// Returns the exit code so that callers can report and leave in one statement.
int Fail(std::ostream& err, const std::string& option, const std::string& what) {
    err << "terrix: " << option << ": " << what << '\n';
    return kExitBadArguments;
}

int RunBuild(const DataArguments& arguments, std::ostream& err) {
    const auto problem =
        editors::BuildPatternFiles(arguments.profiles, arguments.strata, arguments.output);
    if (!problem) {
        return 0;
    }
    // Output is the case left over, handled by the return after the switch.
    switch (problem->place) {
        case editors::PatternDataPlace::Profiles:
            return Fail(err, "--profiles", problem->what);
        case editors::PatternDataPlace::Strata:
            return Fail(err, "--strata", problem->what);
        case editors::PatternDataPlace::Output:
            break;
    }
    return Fail(err, "--output", problem->what);
}

// Pads on the left to align to the right. Text that is already too wide is kept whole, so a long
// value shifts its row instead of losing digits.
std::string Padded(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string Padded(int value, std::size_t width) {
    return Padded(std::to_string(value), width);
}

void PrintItems(const editors::ItemCollection& items, std::ostream& out) {
    // The first filled slot decides the heading for the whole table. If there are slots but all
    // are empty, the sample stays null, the cast gives null too, and the colour scheme heading is
    // used.
    const editors::PatternItem* sample = nullptr;
    for (int i = 0; i < items.count() && sample == nullptr; ++i) {
        sample = items.slot(i);
    }
    if (sample == nullptr && items.count() == 0) {
        out << "no items\n";
        return;
    }
    const bool profiles = dynamic_cast<const editors::ProfileItem*>(sample) != nullptr;
    // The widths below follow these headings: 6, 5, 10 and 7 for a profile, and 6, a space and 11
    // for a colour scheme. A first of 3 and a last of 12 give "3..12" with six spaces before it.
    std::string text = profiles ? "    id kind lastIndex period\n" : "    id first..last\n";
    for (int i = 0; i < items.count(); ++i) {
        const editors::PatternItem* item = items.slot(i);
        // Empty slots keep a row, so the position of a row still tells the slot.
        if (item == nullptr) {
            text += "     - empty slot\n";
        } else if (const auto* p = dynamic_cast<const editors::ProfileItem*>(item)) {
            text += Padded(p->id, 6) + Padded(p->record.kind, 5) + Padded(p->record.lastIndex, 10) +
                    Padded(ExpandProfile(p->record).period, 7) + '\n';
        } else if (const auto* s = dynamic_cast<const editors::StrataItem*>(item)) {
            text += Padded(s->id, 6) + ' ' +
                    Padded(std::to_string(s->record.first) + ".." + std::to_string(s->record.last),
                           11) +
                    '\n';
        }
    }
    out << text;
}

int RunList(const DataArguments& arguments, std::ostream& out, std::ostream& err) {
    std::string path = arguments.file;
    const std::size_t slash = path.rfind('/');
    // The root keeps its slash: "/a.dat" gives "/", while "data/a.dat" gives "data". Without a
    // slash the folder is empty for now and is looked up below.
    std::string directory =
        slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Just the name is converted to the code page; the folder stays as the user gave it.
    const platform::AnsiText ansi = platform::Utf8ToAnsi(name);
    if (!ansi.ok) {
        return Fail(err, "FILE", "'" + path + "': " + ansi.problem);
    }
    // The length is that of the converted bytes. A path ending in a slash has an empty name and is
    // refused here as well.
    if (ansi.bytes.empty() || ansi.bytes.size() > editors::ObjectStream::kMaxNameLength) {
        return Fail(err, "FILE",
                    "'" + path +
                        "': a file name has 1 to 79 characters, in a directory of any "
                        "length");
    }
    // A bare name is looked for where the programs look for their pattern files.
    if (slash == std::string::npos) {
        std::string problem;
        const auto folder = PatternFolderFor({}, {ansi.bytes}, shell::ThisProcessSurroundings(),
                                             problem, ReadAnyway::PathOfTheFile);
        if (!folder) {
            return Fail(err, "FILE", problem);
        }
        directory = *folder;
        // The path now names the file that was found, so later messages show where it lies.
        path = PathIn(directory, name);
    }
    editors::StreamTypeRegistry types;
    // The types must be registered before the read, which uses them to build the items.
    editors::RegisterPatternTypes(types);
    editors::StreamProblem problem;
    // The reader reports into the problem object through this, so that object has to outlive the
    // read.
    const editors::StreamErrorReporter record = problem.Recorder();
    const editors::ItemCollection items =
        editors::ReadPatternFile(types, ansi.bytes, record, directory);
    // A file that did not open has no items, so this comes before printing; otherwise "no items"
    // would appear for a missing file.
    if (problem.code == editors::kStreamOpenError) {
        return Fail(err, "FILE", path + ": " + Describe(problem));
    }
    PrintItems(items, out);
    // Any other problem is reported after the table, so the items read before it are still shown,
    // with exit code 2.
    if (problem.code != 0) {
        return Fail(err, "FILE", path + ": " + Describe(problem));
    }
    return 0;
}

}  // namespace

DataCommands AddDataCommands(CLI::App& data, DataArguments& arguments) {
    DataCommands commands;
    commands.data = &data;
    commands.data->require_subcommand(1);
    commands.build = commands.data->add_subcommand(
        "build", "Write DIR/profcoll.dat and DIR/stracoll.dat from their readable sources.");
    commands.build
        ->add_option("--profiles", arguments.profiles,
                     "The profiles' source, such as data/profiles.txt")
        ->required();
    commands.build
        ->add_option("--strata", arguments.strata,
                     "The colour schemes' source, such as data/strata.txt")
        ->required();
    commands.build->add_option("--output", arguments.output, "The directory to write into")
        ->required();
    commands.list = commands.data->add_subcommand(
        "list",
        "Print the items of a pattern file, one a line: id, kind, lastIndex and period of a "
        "profile; id and first..last of a colour scheme.");
    commands.list
        ->add_option("FILE", arguments.file,
                     "profcoll.dat, stracoll.dat or another; a name without a folder is looked "
                     "for where the programs find the pattern files")
        ->required();
    commands.data->allow_extras();
    commands.build->allow_extras();
    commands.list->allow_extras();
    return commands;
}

int RunData(const DataCommands& commands, const DataArguments& arguments, std::ostream& out,
            std::ostream& err) {
    if (*commands.build) {
        return RunBuild(arguments, err);
    }
    // The parser demands one of the two subcommands, so not build means list.
    return RunList(arguments, out, err);
}

}  // namespace terrix::tool
