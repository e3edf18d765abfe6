/*
 * Draws one blanker pattern off screen and writes it as a PNG file. Three steps run in order: the
 * options are declared with their validators, RenderProblem checks which of them go with the
 * chosen program, and RunRender builds the pattern, draws it and writes the file. RunRender relies
 * on the first two steps and does not check again the size, the colours or the wave name. The
 * pattern comes either whole from a configuration file or piece by piece from the options and the
 * pattern files, never from a mixture.
 */
#include "tools/terrix/RenderCommand.h"

#include <chrono>
#include <cstdio>

#include "engine/core/ColourRamp.h"
#include "patterns/files/PatternFile.h"
#include "patterns/files/ProfileItem.h"
#include "patterns/files/StrataItem.h"
#include "patterns/files/StreamProblem.h"
#include "platform/system/PngFile.h"
#include "shell/BlankPattern.h"
#include "tools/terrix/ConfigCommand.h"
#include "tools/terrix/PatternFolder.h"
#include "tools/terrix/PatternRender.h"

namespace terrix::tool {
namespace {

// Also the code for a configuration that cannot be read, an item that is not found and a picture
// that cannot be written.
constexpr int kExitBadArguments = 2;
// The validator's message spells this limit out as text, so the two change together.
constexpr int kMaxSide = 8192;

struct Size {
    int width = 0;
    int height = 0;
};

// "W" "x" "H", each a whole number.
bool ParseSize(const std::string& text, Size& size) {
    // The split is at the first x: in "640x480" it is at 3, giving "640" and "480". In "1x2x3" the
    // rest is "2x3", which the digit test refuses.
    const auto x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 == text.size()) {
        return false;
    }
    const std::string w = text.substr(0, x);
    const std::string h = text.substr(x + 1);
    auto digits = [](const std::string& s) {
        // Six digits at most keep std::stoi within int, so it cannot throw; "999999x1" passes here
        // and is refused by the validator's range check.
        return s.size() <= 6 && s.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!digits(w) || !digits(h)) {
        return false;
    }
    size = Size{std::stoi(w), std::stoi(h)};
    return true;
}

// For CLI11 an empty string means that the value is accepted, and other text is the error shown to
// the user.
const CLI::Validator& SizeValidator() {
    static const CLI::Validator validator(
        [](std::string& value) -> std::string {
            Size size;
            if (!ParseSize(value, size)) {
                return "'" + value + "' is not a size such as 640x480";
            }
            if (size.width < 1 || size.height < 1 || size.width > kMaxSide ||
                size.height > kMaxSide) {
                return "'" + value + "': width and height go from 1 to 8192";
            }
            return {};
        },
        "WxH", "");
    return validator;
}

// "R,G,B", each 0 to 255.
bool ParseColour(const std::string& text, RampColours& ramp, bool to) {
    int values[3];
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        // The last part runs to the end of the text. "255,0,16" is cut at 3 and 5 and ends at 8;
        // in "1,2,3,4" the last part is "3,4", whose comma is refused below.
        const std::size_t end = i < 2 ? text.find(',', start) : text.size();
        if (end == std::string::npos) {
            return false;
        }
        const std::string part = text.substr(start, end - start);
        // Three digits at most make 999 the largest value that reaches std::stoi; the check
        // against 255 then does the rest.
        if (part.empty() || part.size() > 3 ||
            part.find_first_not_of("0123456789") != std::string::npos) {
            return false;
        }
        values[i] = std::stoi(part);
        if (values[i] > 255) {
            return false;
        }
        start = end + 1;
    }
    auto byte = [](int v) { return static_cast<std::uint8_t>(v); };
    if (to) {
        ramp.toRed = byte(values[0]);
        ramp.toGreen = byte(values[1]);
        ramp.toBlue = byte(values[2]);
    } else {
        ramp.fromRed = byte(values[0]);
        ramp.fromGreen = byte(values[1]);
        ramp.fromBlue = byte(values[2]);
    }
    return true;
}

const CLI::Validator& ColourValidator() {
    static const CLI::Validator validator(
        [](std::string& value) -> std::string {
            // A scratch ramp: only the verdict matters here, and RunRender parses the text again
            // into the real one.
            RampColours ramp;
            return ParseColour(value, ramp, false)
                       ? std::string()
                       : "'" + value + "' is not a colour R,G,B of three numbers 0 to 255";
        },
        "R,G,B", "");
    return validator;
}

// Reads one pattern file; what went wrong, if anything, is a line for the user. A file with
// a bad item still gives the others.
void ReadItems(const std::string& directory, std::string_view name, editors::ItemCollection& items,
               std::string& problem) {
    editors::StreamTypeRegistry types;
    // The types must be registered before the file is read, since the reader looks up the items'
    // types in this registry.
    editors::RegisterPatternTypes(types);
    editors::StreamProblem stream;
    items = editors::ReadPatternFile(types, name, stream.Recorder(), directory);
    // `problem` is written only when something went wrong, so callers pass in an empty string and
    // test it for emptiness afterwards.
    if (stream.code != 0) {
        problem = PathIn(directory, name) + ": " + Describe(stream);
    }
}

}  // namespace

void AddRenderOptions(CLI::App& command, RenderArguments& a, const CLI::Validator& seedTransform) {
    CLI::App* c = &command;
    AddProgramOption(*c, a.program,
                     "1: profiles and a colour scheme, 2: profiles and a colour ramp, 3: the "
                     "growing field, 4: the wave field");
    c->add_option("--output", a.output, "The PNG file to write")->required();
    c->add_option("--size", a.size, "The client area, default 640x480")->check(SizeValidator());
    // The upper bound also keeps the later cast of the count to int lossless.
    c->add_option("--scans", a.scans,
                  "The picture is taken after this scan, default 1; the changes between scans "
                  "come before scans 2, 3, ...")
        ->check(CLI::Range(1LL, 1000000LL));
    c->add_flag("--shadowing", a.shadowing, "Shade the slopes");
    c->add_flag("--invert-colours", a.invertColours, "Invert the colours every second scan");
    c->add_flag("--invert-contours", a.invertContours, "Invert the contours every second scan");
    c->add_option("--x-profile", a.xProfile, "Programs 1 and 2: the X profile's number");
    c->add_option("--y-profile", a.yProfile, "Programs 1 and 2: the Y profile's number");
    c->add_option("--strata", a.strata, "Programs 1, 3 and 4: the colour scheme's number");
    c->add_option("--from", a.from, "Program 2: the ramp's lowest colour")
        ->check(ColourValidator());
    c->add_option("--to", a.to, "Program 2: the ramp's highest colour")->check(ColourValidator());
    // A transform rather than a check: the text that it returns replaces the one given, and a.seed
    // holds the result.
    c->add_option("--seed", a.seed, "Programs 3 and 4: the seed text, at most 20 characters")
        ->transform(seedTransform);
    c->add_option("--wave", a.wave, "Program 4: the wave shape")
        ->check(CLI::IsMember({"sine", "square", "sawtooth"}));
    c->add_option("--data", a.data,
                  "The folder of profcoll.dat and stracoll.dat, default where the programs find "
                  "them: the current one, the user's folder for the programs, the installed "
                  "data, the build's");
    c->add_option("--config", a.config,
                  "Draw the current pattern with the options that this configuration file "
                  "(terrix1.ini to terrix4.ini) holds, as blanking shows them");
    c->allow_extras();
}

// Whether an option was given is asked of the parser by count, since a field holding its default
// looks the same as one set to that value. `command` must be the one that AddRenderOptions filled:
// CLI11 throws when asked for an option it does not know.
std::string RenderProblem(const RenderArguments& a, const CLI::App& command) {
    using shell::PatternColours;
    using shell::PatternForm;
    using Program = shell::ProgramDescriptor;
    // These lambdas capture nothing, which lets them convert to the plain function pointers in the
    // table.
    auto profiles = [](const Program& p) { return p.form == PatternForm::Profiles; };
    auto scheme = [](const Program& p) { return p.colours == PatternColours::Scheme; };
    auto ramp = [](const Program& p) { return p.colours == PatternColours::Ramp; };
    auto seeded = [](const Program& p) { return p.form != PatternForm::Profiles; };
    auto waves = [](const Program& p) { return p.form == PatternForm::WaveField; };
    struct Need {
        const char* option;
        bool (*takes)(const Program& program);  // which programs take it
    };
    // Each row works both ways: the option is required where its test holds and refused elsewhere.
    // A program with profiles and a ramp needs both profiles, --from and --to, and is refused
    // --strata, --seed and --wave.
    const Need kNeeds[] = {
        {"--x-profile", profiles},
        {"--y-profile", profiles},
        {"--strata", scheme},
        {"--from", ramp},
        {"--to", ramp},
        {"--seed", seeded},
        {"--wave", waves},
    };
    // With a configuration file the table does not apply. --program, --output, --size and --scans
    // may still be given, as they are not part of the pattern.
    if (command.count("--config") > 0) {
        for (const char* option :
             {"--x-profile", "--y-profile", "--strata", "--from", "--to", "--seed", "--wave",
              "--shadowing", "--invert-colours", "--invert-contours", "--data"}) {
            if (command.count(option) > 0) {
                return std::string(option) + ": --config takes it from the file";
            }
        }
        return {};
    }
    for (const Need& need : kNeeds) {
        const bool given = command.count(need.option) > 0;
        const bool wanted = need.takes(*a.program.descriptor);
        if (wanted && !given) {
            return std::string(need.option) + ": --program " + std::to_string(a.program.number) +
                   " needs it";
        }
        if (!wanted && given) {
            return std::string(need.option) + ": --program " + std::to_string(a.program.number) +
                   " does not take it";
        }
    }
    return {};
}

// The file is written last, so a problem with the pattern's data ends the command before anything
// is drawn or written.
int RunRender(const RenderArguments& a, std::ostream& out, std::ostream& err, bool showProgress) {
    auto fail = [&](const std::string& problem) {
        err << "terrix: " << problem << '\n';
        return kExitBadArguments;
    };
    // An item that was found is used even when its file had a problem elsewhere; one that
    // was not is explained by the file's problem when there was one.
    auto missing = [&](const std::string& fileProblem, const std::string& notFound) {
        return fail(fileProblem.empty() ? notFound : fileProblem);
    };
    auto warn = [&](const std::string& fileProblem) {
        if (!fileProblem.empty()) {
            err << "terrix: warning: " << fileProblem << '\n';
        }
    };
    const shell::ProgramDescriptor& program = *a.program.descriptor;
    shell::BlankPattern pattern;
    pattern.form = program.form;
    Settings settings;
    settings.shadowing = a.shadowing;
    settings.invertColours = a.invertColours;
    settings.invertContours = a.invertContours;
    // The pattern files are read from one folder, chosen once for those this pattern needs.
    std::string data;
    // A configuration brings its own pattern, so no folder is looked for and a missing one does
    // not matter.
    if (a.config.empty()) {
        std::string problem;
        const auto folder = PatternFolderFor(a.data, PatternFilesOf(program),
                                             shell::ThisProcessSurroundings(), problem);
        if (!folder) {
            err << "terrix render: " << problem << '\n';
            return kExitBadArguments;
        }
        data = *folder;
    }
    if (!a.config.empty()) {
        std::string problem;
        bool unreadable = false;
        const auto config = ReadConfigPath(program, a.config, problem, unreadable);
        if (!config) {
            return fail("--config: " + problem);
        }
        // Replaces the settings taken from the flags above; nothing is lost, as RenderProblem
        // refuses those flags beside --config.
        settings = shell::SettingsOf(*config);
        pattern = shell::BlankPatternOf(*config);
    } else if (program.form == shell::PatternForm::Profiles) {
        editors::ItemCollection profiles;
        std::string problem;
        ReadItems(data, editors::kProfileFileName, profiles, problem);
        // Both profiles go through the same lookup; the pointer in each tuple says which field of
        // the pattern receives the record.
        for (const auto& [option, id, record] :
             {std::tuple{"--x-profile", a.xProfile, &pattern.xProfile},
              std::tuple{"--y-profile", a.yProfile, &pattern.yProfile}}) {
            const editors::ProfileItem* item = profiles.FindProfile(id);
            if (item == nullptr) {
                return missing(problem, std::string(option) + ": there is no profile " +
                                            std::to_string(id) + " in " +
                                            PathIn(data, editors::kProfileFileName));
            }
            *record = item->record;
        }
        // Reached only when both profiles were found, so a damaged file costs a warning and not
        // the picture.
        warn(problem);
    }
    if (!a.config.empty()) {
        // All of the pattern came from the file.
    } else if (program.colours == shell::PatternColours::Scheme) {
        editors::ItemCollection strata;
        std::string problem;
        ReadItems(data, editors::kStrataFileName, strata, problem);
        const editors::StrataItem* item = strata.FindStrata(a.strata);
        if (item == nullptr) {
            return missing(problem, "--strata: there is no colour scheme " +
                                        std::to_string(a.strata) + " in " +
                                        PathIn(data, editors::kStrataFileName));
        }
        warn(problem);
        pattern.colours = item->record;
    } else {
        // Both texts passed ColourValidator and RenderProblem made sure that they were given, so
        // the results are not looked at.
        RampColours ramp;
        ParseColour(a.from, ramp, false);
        ParseColour(a.to, ramp, true);
        // The ramp is computed from the profiles as well as the colours, so this must come after
        // the block that loads them.
        pattern.colours = BuildRamp(pattern.xProfile, pattern.yProfile, ramp);
    }
    if (program.form != shell::PatternForm::Profiles && a.config.empty()) {
        pattern.seed = SeedText::FromBytes(a.seed);
    }
    if (program.form == shell::PatternForm::WaveField && a.config.empty()) {
        // Dereferenced unchecked: RenderProblem requires --wave for this form and the parser
        // admits three names only, which must remain names that WaveKindNamed knows.
        pattern.wave = *WaveKindNamed(a.wave);
    }

    Size size;
    // The validator has accepted a given size already. A default that did not parse would leave 0
    // by 0 here.
    ParseSize(a.size, size);
    RenderFrame frame;
    frame.width = size.width;
    frame.height = size.height;
    frame.scans = static_cast<int>(a.scans);
    frame.settings = settings;

    // Progress only on a terminal, and only once a render has taken a second.
    const auto start = std::chrono::steady_clock::now();
    auto lastShown = start;
    bool shown = false;
    RenderProgress progress;
    if (showProgress) {
        // Captures by reference, so it may be called only while this function runs, as it is
        // during Draw.
        progress = [&](int scan, int rowsDone) {
            const auto now = std::chrono::steady_clock::now();
            // Nothing is shown in the first second; after that, lines come at least 100 ms apart,
            // however fast rows are reported.
            if (now - start < std::chrono::seconds(1) ||
                now - lastShown < std::chrono::milliseconds(100)) {
                return;
            }
            lastShown = now;
            shown = true;
            // The carriage return rewrites the same line, and the trailing spaces cover what a
            // longer percentage left behind. The percentage is of the current scan: 240 of 480
            // rows give 50, and 479 give 99, as the division rounds down.
            err << "\rterrix render: scan " << scan << " of " << frame.scans << ", "
                << (100 * rowsDone / frame.height) << "%   " << std::flush;
        };
    }
    // Must outlive `picture`, which refers to pixels held by this object and is still read by
    // WritePng.
    PatternRender render(frame);
    const platform::Framebuffer& picture = render.Draw(pattern, progress);
    // Blanks the progress line so that a later message starts on a clean one; if none was shown,
    // nothing is sent.
    if (shown) {
        err << "\r" << std::string(40, ' ') << "\r" << std::flush;
    }
    std::string error;
    if (!platform::WritePng(a.output, picture, platform::RECT{0, 0, size.width, size.height},
                            error)) {
        return fail("--output: " + error);
    }
    (void)out;
    return 0;
}

}  // namespace terrix::tool
