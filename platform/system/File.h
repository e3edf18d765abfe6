#pragma once
// The system's file services: open, create, read, write and close of a file by name, with
// the error codes of the old system's numbering.

#include <cstddef>
#include <string>
#include <string_view>

namespace terrix::platform {

// Error codes as the old system numbered them.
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
inline constexpr int kDiskFull = 39;         // the disk has no room left
inline constexpr int kFileExists = 80;       // a file of that name is already there

// What an error code means, in a few words ("file not found").
std::string_view DescribeFileError(int code);

class File {
  public:
    enum class Mode {
        OpenExisting,  // read and write access; the file is not created
        Create,        // created, or emptied when it exists; read and write access
        ReadOnly,      // read access only, so a read-only file opens too; not created
    };

    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // `name` is in the system's code page; a bare name refers to `directory`, a host path
    // (UTF-8, used as it is), or to the current directory when that is empty. A NUL ends the
    // name. A file whose mode has no write bit at all is read-only: it opens in neither mode,
    // whoever asks. Returns false with error() set on failure.
    bool Open(std::string_view name, Mode mode, const std::string& directory = {});
    // Count of bytes moved. Reading stops early only at the end of the file, writing only when
    // the disk is full; both leave error() 0 then. On any other failure error() is set.
    std::size_t Read(void* buffer, std::size_t n);
    std::size_t Write(const void* buffer, std::size_t n);
    void Close();

    bool IsOpen() const { return fd_ >= 0; }
    // The error code of the last call that failed, or 0 when the last call succeeded.
    int error() const { return error_; }

  private:
    int fd_ = -1;
    int error_ = 0;
};

// Replaces the file `name` with `bytes` as one step: they are written to a new file beside it,
// flushed to the disk and renamed over it, so a failure at any point leaves the old file
// whole. A read-only file, or anything that is not a plain file, is refused. Returns false
// with `error` set; a full disk is kDiskFull.
bool ReplaceFile(std::string_view name, std::string_view bytes, int& error,
                 const std::string& directory = {});

// Renames the file `name` to `newName` in the same directory, never over an existing file
// (kFileExists then). Returns false with `error` set.
bool RenameFile(std::string_view name, std::string_view newName, int& error,
                const std::string& directory = {});

// Whether `directory` (a host path, or the current directory when empty) holds a plain file,
// not a directory or anything else, of exactly this name (in the system's code page).
bool FindFile(std::string_view name, const std::string& directory = {});

}  // namespace terrix::platform
