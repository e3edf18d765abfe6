#pragma once
// What makes one blanker program what it is. The shell runs any program from its
// descriptor; each program's folder fills one in and hands it over, so nothing shared asks
// which program it is running.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <utility>

#include "platform/classlib/Dialog.h"
#include "platform/system/Resources.h"
#include "platform/system/StringTable.h"
#include "shell/PatternForm.h"
#include "shell/ProgramConfig.h"
#include "shell/ProgramState.h"

namespace terrix::shell {

// Makes the program's PATTERNS dialog over `owner`, on the program's records, reading the
// pattern files from `dataFolder`.
using PatternsDialogMaker = std::unique_ptr<platform::Dialog> (*)(
    platform::Application& application, platform::Window* owner, ProgramState& state,
    const platform::StringTable& strings, const std::filesystem::path& dataFolder);

struct ProgramDescriptor {
    // "Terrix1": the program's name, from which its configuration file takes its own.
    std::string_view name;
    PatternForm form = PatternForm::Profiles;
    PatternColours colours = PatternColours::Scheme;
    // The texts of the message boxes, and whatever else the defaults load by number.
    const platform::StringTable* strings = nullptr;
    // The records of a program that has no configuration file: the options and the sample
    // list, the first sample current. They take the string table as a parameter so that a
    // translated table can be tried.
    ProgramConfig (*defaults)(const platform::StringTable& strings) = nullptr;
    // The dialog templates: the program's own "PATTERNS", and the "OPTIONS" and "ABOUT" that
    // the four share; none until the program has them.
    const platform::DialogTemplate* patternsDialog = nullptr;
    const platform::DialogTemplate* optionsDialog = nullptr;
    const platform::DialogTemplate* aboutDialog = nullptr;
    // The first command of the icon's menu ("&Select Pattern..."), which opens the PATTERNS
    // dialog that `patternsDialogMaker` makes.
    std::string_view patternsCommand{};
    PatternsDialogMaker patternsDialogMaker = nullptr;
    // The program's icon, named like the program: PNG pictures of several sizes, the window
    // system taking the nearest to the size it draws; none, and the program shows the
    // system's picture of a window.
    std::span<const std::span<const std::uint8_t>> iconPngs{};
    // What the program draws, in a few words without a capital or a full stop ("contours of
    // …"): its help, its manual page, its menu entry and its description as a hack say it.
    std::string_view summary{};
};

// The program's resources as its window system finds them by name: the string table, the
// dialog templates it has and its icon.
inline platform::Resources ResourcesOf(const ProgramDescriptor& program) {
    platform::Resources resources;
    resources.strings = program.strings;
    const std::pair<std::string_view, const platform::DialogTemplate*> dialogs[] = {
        {"PATTERNS", program.patternsDialog},
        {"OPTIONS", program.optionsDialog},
        {"ABOUT", program.aboutDialog},
    };
    for (const auto& dialog : dialogs) {
        if (dialog.second != nullptr) {
            resources.dialogs.push_back(dialog);
        }
    }
    if (!program.iconPngs.empty()) {
        resources.icons.push_back(platform::IconResource{
            program.name, {program.iconPngs.begin(), program.iconPngs.end()}});
    }
    return resources;
}

// The program's defaults with its own string table.
inline ProgramConfig DefaultConfig(const ProgramDescriptor& program) {
    return program.defaults(*program.strings);
}

}  // namespace terrix::shell
