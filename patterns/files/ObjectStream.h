#pragma once
// A sequential stream of typed objects over one file, with a status code and an error info
// value. After the first error the stream moves no more bytes: reads give zeros, writes are
// dropped, and no further error is raised, so the reporter hears of one error at most.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "patterns/files/StreamTypeRegistry.h"
#include "patterns/files/Streamable.h"
#include "platform/os/File.h"

namespace terrix::editors {

// Status codes; the info that comes with each is in the comment.
inline constexpr int kStreamOk = 0;
inline constexpr int kStreamAccessError = -1;       // the system's file error code
inline constexpr int kStreamOpenError = -2;         // the system's file error code
inline constexpr int kStreamReadError = -3;         // 0: the file ended early
inline constexpr int kStreamWriteError = -4;        // 0: fewer bytes were written
inline constexpr int kStreamUnregisteredType = -5;  // the type number read
inline constexpr int kStreamUnregisteredKind = -6;  // the type number the kind is stored under
// Beyond these, what reading a hostile file can meet:
inline constexpr int kStreamWrongKind = -7;   // the type number of the misplaced object
inline constexpr int kStreamBadCount = -8;    // the count read
inline constexpr int kStreamOutOfModel = -9;  // the id of the item

// What a status code means, in a few words.
std::string_view DescribeStreamError(int code);

// Hears of a stream's first error.
using StreamErrorReporter = std::function<void(int code, int info)>;

class ObjectStream {
  public:
    enum class Mode {
        OpenExisting,  // read and write access to an existing file
        ReadOnly,      // read access to an existing file, which may be read-only
        // A new file that replaces the one named at Close, in one step, when the stream
        // is still good then; until then, and after any error, the file named stays as it was.
        Create,
    };
    // Characters of a name that Open uses.
    static constexpr std::size_t kMaxNameLength = 79;

    // `directory` is a host path where bare names are looked for (empty: the current
    // directory); it does not count towards the name's length.
    explicit ObjectStream(const StreamTypeRegistry& types, StreamErrorReporter reporter = {},
                          std::string directory = {});
    ObjectStream(const ObjectStream&) = delete;
    ObjectStream& operator=(const ObjectStream&) = delete;

    // `name` is in the system's code page.
    void Open(std::string_view name, Mode mode);
    // Puts a created file in its place, or reports why it could not (-4 when the disk is
    // full, -1 with the system's code otherwise).
    void Close();

    // Exact transfers of n bytes. A read that fails, or any read after an error, fills the
    // whole buffer with zeros.
    void Read(void* buffer, std::size_t n);
    void Write(const void* buffer, std::size_t n);
    // Little-endian fields, one transfer each.
    std::int16_t ReadInt16();
    std::uint8_t ReadUInt8();
    void WriteInt16(std::int16_t value);
    void WriteUInt8(std::uint8_t value);

    // Nothing for type number 0, an unregistered type or a stream in error.
    std::unique_ptr<Streamable> ReadObject();
    // Nothing is written as type number 0.
    void WriteObject(const Streamable* object);

    // Records the error and tells the reporter, unless an error came before.
    void Error(int code, int info);
    int status() const { return status_; }
    int errorInfo() const { return errorInfo_; }
    const StreamTypeRegistry& types() const { return types_; }

  private:
    const StreamTypeRegistry& types_;
    StreamErrorReporter reporter_;
    std::string directory_;
    platform::File file_;
    int status_ = kStreamOk;
    int errorInfo_ = 0;
    int holdersLoading_ = 0;
    bool replacing_ = false;  // opened with Mode::Create
};

}  // namespace terrix::editors
