#pragma once
// The folder a command of the tool reads the pattern files from: the one given with --data,
// or else the one a program would read them from (shell::ChoosePatternFolder).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/FindProgramPlaces.h"
#include "shell/ProgramDescriptor.h"

namespace terrix::tool {

// The pattern files that a pattern of `program` is drawn from: the profiles for the profile
// form, the colour schemes for a pattern coloured by one.
std::vector<std::string_view> PatternFilesOf(const shell::ProgramDescriptor& program);

// `folder`/`name`, or `name` alone when the folder is the unnamed current directory.
std::string PathIn(const std::string& folder, std::string_view name);

// How a user reads the files of a refused folder all the same: with the command's option
// that names the folder (--data), by naming the file with its folder, or not at all.
enum class ReadAnyway { DataOption, PathOfTheFile, Never };

// Why `found` gives no folder for `names`, as a sentence without its full stop:
// "the pattern files were not found: looked in /work, /home/u/.config/terrix, ..." or
// "the pattern files in /tmp are not read: /tmp may be written to by other users (--data /tmp
// reads them)".
std::string PatternFolderProblem(const shell::FoundPatternFolder& found,
                                 const std::vector<std::string_view>& names, ReadAnyway anyway);

// The folder to read `names` from: `given` when it is not empty; otherwise the one chosen in
// `surroundings` ("" for an unnamed current directory). Nothing, with `problem`, when none
// will do.
std::optional<std::string> PatternFolderFor(const std::string& given,
                                            const std::vector<std::string_view>& names,
                                            const shell::PlacesSurroundings& surroundings,
                                            std::string& problem,
                                            ReadAnyway anyway = ReadAnyway::DataOption);

}  // namespace terrix::tool
