/*
 * Moves typed objects between memory and one file. ReadObject takes a type number, has the
 * registry create the object and lets it load its own fields through the same stream; WriteObject
 * does the reverse. All of this ends in Read and Write, which test status_ before they touch the
 * file, so a caller may run a long sequence unchecked and look at the status once at the end.
 * Error is the one place that sets status_.
 */
#include "patterns/files/ObjectStream.h"

#include <array>
#include <cstring>

namespace terrix::editors {

// The texts are string literals, so the returned view stays valid for the whole run.
std::string_view DescribeStreamError(int code) {
    switch (code) {
        case kStreamOk:
            return "no error";
        case kStreamAccessError:
            return "the system refused a read or a write";
        case kStreamOpenError:
            return "the file cannot be opened or created";
        case kStreamReadError:
            return "the file ends too early";
        case kStreamWriteError:
            return "fewer bytes were written than asked for";
        case kStreamUnregisteredType:
            return "the file holds an object of an unknown type";
        case kStreamUnregisteredKind:
            return "an object of an unregistered kind cannot be written";
        case kStreamWrongKind:
            return "the file holds an object where another kind belongs";
        case kStreamBadCount:
            return "a collection's count is negative or above 16380";
        case kStreamOutOfModel:
            return "the file holds an item with values outside the pattern data";
        default:
            return "unknown stream error";
    }
}

ObjectStream::ObjectStream(const StreamTypeRegistry& types, StreamErrorReporter reporter,
                           std::string directory)
    : types_(types), reporter_(std::move(reporter)), directory_(std::move(directory)) {}

// status_ is not reset here: a stream that has failed once stays failed, whatever it opens next.
void ObjectStream::Open(std::string_view name, Mode mode) {
    platform::File::Mode fileMode = platform::File::Mode::OpenExisting;
    if (mode == Mode::ReadOnly) {
        fileMode = platform::File::Mode::ReadOnly;
    } else if (mode == Mode::Create) {
        fileMode = platform::File::Mode::Replace;
    }
    replacing_ = mode == Mode::Create;
    if (!file_.Open(name.substr(0, kMaxNameLength), fileMode, directory_)) {
        Error(kStreamOpenError, file_.error());
    }
}

void ObjectStream::Close() {
    // The new file takes its place only if no step before this failed. A full disk is told apart
    // so that it gets the same code as a short write.
    if (replacing_ && file_.IsOpen() && status_ == kStreamOk && !file_.Commit()) {
        if (file_.error() == platform::kDiskFull) {
            Error(kStreamWriteError, 0);
        } else {
            Error(kStreamAccessError, file_.error());
        }
    }
    replacing_ = false;
    file_.Close();  // a replacement not committed is thrown away
}

void ObjectStream::Read(void* buffer, std::size_t n) {
    if (status_ == kStreamOk) {
        const std::size_t moved = file_.Read(buffer, n);
        if (file_.error() != 0) {
            Error(kStreamAccessError, file_.error());
        } else if (moved < n) {
            Error(kStreamReadError, 0);
        }
    }
    // Tested again rather than as an else, because the block above may just have failed. Clearing
    // the whole buffer also wipes bytes that did arrive, so ReadInt16 gives 0 and not half a
    // number.
    if (status_ != kStreamOk) {
        std::memset(buffer, 0, n);
    }
}

void ObjectStream::Write(const void* buffer, std::size_t n) {
    if (status_ != kStreamOk) {
        return;
    }
    const std::size_t moved = file_.Write(buffer, n);
    if (file_.error() != 0) {
        Error(kStreamAccessError, file_.error());
    } else if (moved < n) {
        Error(kStreamWriteError, 0);
    }
}

std::int16_t ObjectStream::ReadInt16() {
    std::array<unsigned char, 2> bytes{};
    Read(bytes.data(), bytes.size());
    // The bytes join as an int before the cast: FE FF makes 65534, which becomes -2.
    return static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8));
}

std::uint8_t ObjectStream::ReadUInt8() {
    std::uint8_t byte = 0;
    Read(&byte, 1);
    return byte;
}

void ObjectStream::WriteInt16(std::int16_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    const std::array<unsigned char, 2> bytes = {static_cast<unsigned char>(bits & 0xFF),
                                                static_cast<unsigned char>(bits >> 8)};
    Write(bytes.data(), bytes.size());
}

void ObjectStream::WriteUInt8(std::uint8_t value) {
    Write(&value, 1);
}

std::unique_ptr<Streamable> ObjectStream::ReadObject() {
    // Going through uint16 keeps numbers above 32767 positive: the bytes 00 80 read as -32768 and
    // become 32768. A failed read gives 0 and so ends in nullptr below.
    const auto number = static_cast<std::uint16_t>(ReadInt16());
    if (number == 0) {
        return nullptr;
    }
    const StreamType* type = types_.Find(number);
    if (type == nullptr) {
        Error(kStreamUnregisteredType, number);
        return nullptr;
    }
    // A collection inside a collection would let a file nest them as deep as it likes.
    if (type->holdsObjects && holdersLoading_ > 0) {
        Error(kStreamWrongKind, number);
        return nullptr;
    }
    std::unique_ptr<Streamable> object = type->create();
    // The count stays raised while Load runs, since Load calls back into ReadObject for the items.
    // The outermost collection meets 0 and passes; one inside it meets 1 and is refused.
    if (type->holdsObjects) {
        ++holdersLoading_;
    }
    object->Load(*this);
    if (type->holdsObjects) {
        --holdersLoading_;
    }
    return object;
}

void ObjectStream::WriteObject(const Streamable* object) {
    if (object == nullptr) {
        WriteInt16(0);
        return;
    }
    // The registry is asked by the object's dynamic type, and the number written is the registry's
    // own; TypeNumber only fills the error info.
    const StreamType* type = types_.FindKind(typeid(*object));
    if (type == nullptr) {
        Error(kStreamUnregisteredKind, object->TypeNumber());
        return;
    }
    WriteInt16(static_cast<std::int16_t>(type->number));
    object->Store(*this);
}

void ObjectStream::Error(int code, int info) {
    if (status_ != kStreamOk) {
        return;
    }
    status_ = code;
    errorInfo_ = info;
    if (reporter_) {
        reporter_(code, info);
    }
}

}  // namespace terrix::editors
