/*
 * Finds, reads and replaces a program's configuration file, and tells the user in a message box
 * when that fails. ReadConfig gets the bytes through ReadConfigBytes, hands them to DecodeConfig
 * and falls back to the defaults. When it meets something that it could neither use nor set aside,
 * it clears mayReplace_, and WriteConfig then declines to write; so ReadConfig has to run first
 * for the user's file to be protected. ReadConfigPath applies the same size limit and decoding to
 * a given path, but answers through its arguments.
 */
#include "shell/ConfigFile.h"

#include <cassert>
#include <cstdint>
#include <filesystem>

#include "patterns/files/ProgramStrings.h"
#include "platform/base/CodePage.h"
#include "platform/os/Environment.h"
#include "platform/os/PathFacts.h"
#include "shell/ConfigCodec.h"

namespace terrix::shell {
namespace {

constexpr int kMostKeptFiles = 99;

std::string Caption(const platform::StringTable& strings, platform::UINT id) {
    const std::string* text = strings.Find(id);
    return text != nullptr ? *text : std::string();
}

}  // namespace

std::string ConfigFileName(const ProgramDescriptor& program) {
    std::string name(program.name);
    for (char& c : name) {
        // ASCII letters are lowered by hand, so the name does not depend on the locale.
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return name + ".ini";
}

bool ReadConfigBytes(platform::File& file, std::string& bytes, bool& tooLarge) {
    tooLarge = false;
    bytes.clear();
    std::uint64_t size = 0;
    if (!file.Size(size)) {
        return false;
    }
    // Tested before reserve, so a huge file costs no memory.
    if (size > kMaxConfigBytes) {
        tooLarge = true;
        return false;
    }
    bytes.reserve(static_cast<std::size_t>(size));
    // Read to the end rather than to the size: the bound holds for a file that grows meanwhile.
    char buffer[4096];
    while (true) {
        const std::size_t got = file.Read(buffer, sizeof buffer);
        // bytes may hold the part read so far; with tooLarge unset, the caller takes this as a
        // read error.
        if (file.error() != 0) {
            return false;
        }
        // Tested before the append, so bytes stays within 1048576. Assigning a new string gives up
        // the memory that clear could keep.
        if (bytes.size() + got > kMaxConfigBytes) {
            tooLarge = true;
            bytes = std::string();
            return false;
        }
        bytes.append(buffer, got);
        // A short read marks the end. A file of exactly 4096 bytes takes a second read, which gets
        // 0.
        if (got < sizeof buffer) {
            return true;
        }
    }
}

// A line of 0 is left out of the text, as for a file that is too large. keptAs is used only when
// keepError is 0.
std::string UnreadableFileText(const std::string& fileName, int line, const std::string& what,
                               const std::string& keptAs, int keepError) {
    std::string text = fileName + (line > 0 ? ", line " + std::to_string(line) : std::string()) +
                       ": " + what +
                       ".\n\nThe program goes on with its default settings and "
                       "patterns. ";
    if (keepError == 0) {
        return text + "The file has been kept as " + keptAs + ".";
    }
    return text + "The file could not be kept under another name (" +
           std::string(platform::DescribeFileError(keepError)) +
           "), so it will not be replaced when the program ends.";
}

std::string UnwritableFileText(const std::string& fileName, int error) {
    return "The settings and patterns could not be saved in " + fileName + ": " +
           std::string(platform::DescribeFileError(error)) + ".\n\nThe file is as it was before.";
}

std::optional<ProgramConfig> ReadConfigPath(const ProgramDescriptor& program,
                                            const std::string& path, std::string& problem,
                                            bool& unreadable) {
    unreadable = false;
    // With ec these calls return false instead of throwing, so a path that cannot be examined is
    // reported as missing.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        problem = "'" + path + "': no such file";
        return std::nullopt;
    }
    // Opening a FIFO could wait for a writer, so such paths are turned away before the open.
    if (!std::filesystem::is_regular_file(path, ec)) {
        problem = "'" + path + "' is not a file";
        return std::nullopt;
    }
    platform::File file;
    std::string bytes;
    bool tooLarge = false;
    if (!file.OpenHostPath(path, platform::File::Mode::ReadOnly) ||
        !ReadConfigBytes(file, bytes, tooLarge)) {
        // A file that is too large counts as unreadable; one that failed to open or read does not,
        // and problem then carries the file error.
        unreadable = tooLarge;
        problem = tooLarge ? path + ": " + std::string(kConfigTooLargeText)
                           : "cannot read '" + path +
                                 "': " + std::string(platform::DescribeFileError(file.error()));
        return std::nullopt;
    }
    ProgramConfig config = DefaultConfig(program);
    if (const auto bad = DecodeConfig(bytes, config)) {
        unreadable = true;
        problem = path + ":" + std::to_string(bad->line) + ": " + bad->what;
        return std::nullopt;
    }
    return config;
}

// Keeps references to system, program and the string table, so all three must outlive this object,
// and program.strings must not be null.
ConfigFile::ConfigFile(platform::WindowSystem& system, const ProgramDescriptor& program,
                       std::string directory)
    : system_(system),
      program_(program),
      strings_(*program.strings),
      directory_(std::move(directory)) {}

ConfigSource ConfigFile::ReadConfig(ProgramConfig& config) {
    assert(SameForm(config, DefaultConfig(program_)) && "the records of another program");
    const std::string name = ConfigFileName(program_);
    if (!platform::FindFile(name, directory_)) {
        config = DefaultConfig(program_);
        // A FIFO, a device or a socket of that name is no file either, and it is not the
        // program's to replace: said once, and left as it is.
        if (const std::string kind = platform::SpecialFileKind(HostPathOf(name)); !kind.empty()) {
            mayReplace_ = false;
            Warn(ShownPathOf(name) + " is " + kind +
                 ", not a file.\n\nThe program goes on with its default settings and patterns, "
                 "and leaves it as it is.");
            return ConfigSource::Unreadable;
        }
        // mayReplace_ is left alone here, so WriteConfig can make the first file.
        return ConfigSource::NoFile;
    }
    std::string bytes;
    bool tooLarge = false;
    platform::File file;
    // A file that is too large does not stop here: it goes on to be set aside under another name,
    // like one that fails to decode.
    if (!file.Open(name, platform::File::Mode::ReadOnly, directory_) ||
        (!ReadConfigBytes(file, bytes, tooLarge) && !tooLarge)) {
        // What could not be read is not replaced either.
        mayReplace_ = false;
        config = DefaultConfig(program_);
        Warn(ShownPathOf(name) +
             " could not be read: " + std::string(platform::DescribeFileError(file.error())) +
             ".\n\nThe program goes on with its default settings and patterns, and leaves "
             "the file as it is.");
        return ConfigSource::Unreadable;
    }
    file.Close();
    // A file too large to be one is unreadable as a whole, so it has no line to name.
    const std::optional<ConfigProblem> problem =
        tooLarge ? ConfigProblem{0, std::string(kConfigTooLargeText)} : DecodeConfig(bytes, config);
    if (!problem) {
        return ConfigSource::File;
    }
    config = DefaultConfig(program_);
    int keepError = 0;
    const std::string kept = KeepUnreadable(name, keepError);
    // Once renamed, the user's bytes are out of the way and WriteConfig may use the name; if the
    // rename failed, they still lie under it and must not be overwritten.
    if (keepError != 0) {
        mayReplace_ = false;
    } else {
        keptAs_ = kept;
    }
    Warn(UnreadableFileText(ShownPathOf(name), problem->line, problem->what, ShownPathOf(kept),
                            keepError));
    return ConfigSource::Unreadable;
}

bool ConfigFile::WriteConfig(const ProgramConfig& config) {
    if (!mayReplace_) {
        return false;  // the user has been told at set-up
    }
    assert(SameForm(config, DefaultConfig(program_)) && "the records of another program");
    const std::string name = ConfigFileName(program_);
    int error = 0;
    // The new bytes are encoded in full before the replacement starts.
    if (platform::ReplaceFile(name, EncodeConfig(config), error, directory_, replaceObserver_)) {
        return true;
    }
    system_.MessageBox(platform::HWND{}, UnwritableFileText(ShownPathOf(name), error),
                       Caption(strings_, editors::kErrorString),
                       platform::MB_OK | platform::MB_ICONSTOP);
    return false;
}

// An empty directory_ means the current one; if that cannot be told either, the bare name is
// returned.
std::string ConfigFile::HostPathOf(const std::string& name) const {
    if (!directory_.empty()) {
        return (std::filesystem::path(directory_) / name).string();
    }
    const std::string current = platform::CurrentDirectory();
    return current.empty() ? name : (std::filesystem::path(current) / name).string();
}

std::string ConfigFile::ShownPathOf(const std::string& name) const {
    return platform::Utf8ToAnsiShown(HostPathOf(name));
}

void ConfigFile::Warn(const std::string& text) {
    system_.MessageBox(platform::HWND{}, text, Caption(strings_, editors::kWarningString),
                       platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// "terrix3.ini.bad", or "terrix3.ini.bad2" to "terrix3.ini.bad99" when that is taken.
std::string ConfigFile::KeepUnreadable(const std::string& name, int& error) {
    for (int n = 1; n <= kMostKeptFiles; ++n) {
        const std::string kept = name + ".bad" + (n == 1 ? std::string() : std::to_string(n));
        if (platform::RenameFile(name, kept, error, directory_)) {
            return kept;
        }
        // kFileExists means that the name is taken, so the next one is tried; a different error
        // ends the search at once and reaches the caller in error.
        if (error != platform::kFileExists) {
            return kept;
        }
    }
    // All 99 names are taken: error still holds kFileExists from the last try, so ReadConfig
    // reports the failure and bars the replacement.
    return name + ".bad";
}

}  // namespace terrix::shell
