#pragma once
// The system's file services: open, create, read, write and close of a file by name, and the
// replacement of a whole file in one step, with small error codes for what went wrong.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace terrix::platform {

// Error codes. A pattern file's stream error carries them as its info ("stream error -2,
// info 2"), so their numbers are part of what a user reads.
inline constexpr int kFileNotFound = 2;      // no such file
inline constexpr int kPathNotFound = 3;      // a directory on the way does not exist
inline constexpr int kTooManyOpenFiles = 4;  // no file handle is left
inline constexpr int kAccessDenied = 5;      // read-only, a directory, not a plain file, no rights
inline constexpr int kInvalidHandle = 6;     // no file is open
inline constexpr int kNotEnoughMemory = 8;   // the system ran out of memory
inline constexpr int kInvalidName = 15;      // a name the host cannot take (empty, too long)
inline constexpr int kWriteFault = 29;       // the device refused a write
inline constexpr int kReadFault = 30;        // the device refused a read
inline constexpr int kGeneralFailure = 31;   // anything else
inline constexpr int kDiskFull = 39;         // no room left: no blocks, no inodes, a quota
inline constexpr int kFileExists = 80;       // a file of that name is already there
inline constexpr int kCannotMake = 82;       // the folder takes no new file (as /proc does)
// A link that another user may have made or may change: not the user's, or in a folder that
// is not the user's alone.
inline constexpr int kUntrustedLink = 90;

// What an error code means, in a few words ("file not found").
std::string_view DescribeFileError(int code);

// The error code of a host error number (an errno value), as a failed call reports it.
int FileErrorOf(int hostError);

// The steps of a replacement (File's Mode::Replace), each told to a ReplaceObserver once it is
// done, so that a test can stop the writer between any two of them.
enum class ReplaceStep {
    Opened,   // the new file beside the one named is open, and empty
    Written,  // the bytes are in the new file (told by ReplaceFile)
    Flushed,  // the new file has its permissions and is on the disk
    Renamed,  // the new file has the name
    Synced,   // the rename is on the disk
};
using ReplaceObserver = std::function<void(ReplaceStep)>;

class File {
  public:
    enum class Mode {
        OpenExisting,  // read and write access; the file is not created
        Create,        // created, or emptied when it exists; read and write access
        ReadOnly,      // read access only, so a read-only file opens too; not created
        // Write access to a new file beside the one named, which Commit puts in its place in
        // one step; until then, and for good when Commit is not called, the file named stays
        // as it was. A symbolic link is followed, its target replaced in its own folder, only
        // when the link is the user's and lies in a folder of the user's that no one else may
        // write (kUntrustedLink otherwise): another user's link could lead to any of the
        // user's files.
        // The new file is named after the old one with ".new": a writer that ends before its
        // rename (killed, a power cut) leaves that one file, which the next replacement takes
        // over, so such files never pile up. While another process writes it, a name of its
        // own is used instead.
        Replace,
    };

    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // `name` is in the system's code page; a bare name refers to `directory`, a host path
    // (UTF-8, used as it is), or to the current directory when that is empty. A NUL ends the
    // name. A file whose mode has no write bit at all is read-only: it opens for writing in
    // no mode, whoever asks; and only plain files open at all. Returns false with error() set
    // on failure.
    bool Open(std::string_view name, Mode mode, const std::string& directory = {});
    // The same for a host path (UTF-8), such as a name given on a command line.
    bool OpenHostPath(const std::string& path, Mode mode);
    // Count of bytes moved. Reading stops early only at the end of the file, writing only when
    // the disk is full; both leave error() 0 then. On any other failure error() is set.
    std::size_t Read(void* buffer, std::size_t n);
    std::size_t Write(const void* buffer, std::size_t n);
    // The file's size in bytes, or false with error() set.
    bool Size(std::uint64_t& bytes);
    // Mode::Replace: flushes the new file to the disk and renames it over the one named, then
    // closes. It refuses, leaving the old file whole, when any write fell short or failed.
    // Returns false with error() set; a full disk is kDiskFull.
    bool Commit();
    // Told each step of a replacement from the next Open on; for tests that stop the writer.
    void SetReplaceObserver(ReplaceObserver observer) { observer_ = std::move(observer); }
    // A replacement that was not committed is thrown away.
    void Close();

    bool IsOpen() const { return fd_ >= 0; }
    // The error code of the last call that failed, or 0 when the last call succeeded.
    int error() const { return error_; }

  private:
    bool OpenReplacement(const std::string& path);
    void Tell(ReplaceStep step) const;

    int fd_ = -1;
    int error_ = 0;
    // Mode::Replace: the file named, after links, and the new file beside it.
    std::string target_;
    std::string temporary_;
    unsigned permissions_ = 0;  // for the new file
    int writeFailure_ = 0;      // the first write that fell short: its error, or kDiskFull
    ReplaceObserver observer_;
};

// Replaces the file `name` with `bytes` as one step, through File's Mode::Replace, so a failure
// at any point leaves the old file whole. A read-only file, or anything that is not a plain
// file, is refused, and links are followed only as Mode::Replace follows them. Where no new
// file can be made beside an existing one (a folder the user may not write, no inodes left),
// the file is rewritten in place instead, after room for the
// bytes has been reserved where the file system can. Returns false with `error` set; a full
// disk is kDiskFull.
// `observer` is told each step of the replacement.
bool ReplaceFile(std::string_view name, std::string_view bytes, int& error,
                 const std::string& directory = {}, const ReplaceObserver& observer = {});

// Renames the file `name` to `newName` in the same directory, never over an existing file
// (kFileExists then). Returns false with `error` set.
bool RenameFile(std::string_view name, std::string_view newName, int& error,
                const std::string& directory = {});

// Whether `directory` (a host path, or the current directory when empty) holds a plain file,
// not a directory or anything else, of exactly this name (in the system's code page).
bool FindFile(std::string_view name, const std::string& directory = {});

}  // namespace terrix::platform
