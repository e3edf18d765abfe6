#pragma once
// A program's configuration file, "terrix1.ini" for Terrix1, in the program's configuration
// folder (ProgramPlaces): read once at set-up, written once at the end.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/os/File.h"
#include "platform/system/WindowSystem.h"
#include "shell/ProgramConfig.h"
#include "shell/ProgramDescriptor.h"

namespace terrix::shell {

// The program's name in lower case with ".ini": "terrix1.ini".
std::string ConfigFileName(const ProgramDescriptor& program);

// The most bytes a configuration file may hold. The largest real one has a few kilobytes; a
// file far above that is no configuration, and reading it whole would only cost memory.
inline constexpr std::size_t kMaxConfigBytes = std::size_t{1} << 20;
// Why a file above kMaxConfigBytes is not read.
inline constexpr std::string_view kConfigTooLargeText =
    "the file is larger than 1 MiB, far larger than any configuration file";

// Reads an open configuration file whole into `bytes`, never holding more than
// kMaxConfigBytes of it. False when the read failed (file.error() says why), or when the file
// holds more than kMaxConfigBytes: `tooLarge` is set then, and nothing is kept.
bool ReadConfigBytes(platform::File& file, std::string& bytes, bool& tooLarge);

// The message that tells of an unreadable file, and of a file that could not be written.
std::string UnreadableFileText(const std::string& fileName, int line, const std::string& what,
                               const std::string& keptAs, int keepError);
std::string UnwritableFileText(const std::string& fileName, int error);

// Reads the configuration file at `path` (a host path) for `program`, and changes nothing: no
// message, no file kept aside. On failure `problem` says why: a file that cannot be opened, or
// one that the program cannot read (`unreadable`): "PATH:LINE: what is wrong", or "PATH: the
// file is larger than 1 MiB, ..." for one above kMaxConfigBytes.
std::optional<ProgramConfig> ReadConfigPath(const ProgramDescriptor& program,
                                            const std::string& path, std::string& problem,
                                            bool& unreadable);

// Where the records that ReadConfig leaves came from.
enum class ConfigSource {
    File,        // the program's file
    NoFile,      // the defaults: there is no file, as at the program's first start
    Unreadable,  // the defaults: the file could not be read, and the user has been told
};

class ConfigFile {
  public:
    // `directory` is the program's configuration folder, a host path (ProgramPlaces's
    // configFolder); empty: the current directory.
    ConfigFile(platform::WindowSystem& system, const ProgramDescriptor& program,
               std::string directory = {});

    // Reads the program's file into `config`, which holds records of the program's form, or
    // sets the defaults when there is none. A file that cannot be read (a value that cannot
    // be stored, or more than kMaxConfigBytes) is reported in one message box, and kept under
    // another name so that WriteConfig does not replace what the user wrote. A FIFO, a device
    // or a socket of the file's name is reported in one box too, and never opened nor
    // replaced. Every box names the file by its full path.
    ConfigSource ReadConfig(ProgramConfig& config);

    // Replaces the file in one step (a symbolic link's target, in its own folder); the old
    // file stays whole on any failure, which is reported in a message box. Where no new file
    // can be made beside it, as in a folder the user may not write, the file is rewritten in
    // place instead. Returns whether the file was written.
    bool WriteConfig(const ProgramConfig& config);
    // Told each step of WriteConfig's replacement; for tests that stop the writer.
    void SetReplaceObserver(platform::ReplaceObserver observer) {
        replaceObserver_ = std::move(observer);
    }

    // Where the last unreadable file was kept, empty when none was.
    const std::string& keptAs() const { return keptAs_; }

  private:
    // The full path of the file `name` in the folder, for messages; the host's and the shown.
    std::string HostPathOf(const std::string& name) const;
    std::string ShownPathOf(const std::string& name) const;
    void Warn(const std::string& text);
    std::string KeepUnreadable(const std::string& name, int& error);

    platform::WindowSystem& system_;
    const ProgramDescriptor& program_;
    const platform::StringTable& strings_;
    std::string directory_;
    std::string keptAs_;
    bool mayReplace_ = true;  // false when an unreadable file could not be kept
    platform::ReplaceObserver replaceObserver_;
};

}  // namespace terrix::shell
