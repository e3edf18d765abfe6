#pragma once
// An object that an ObjectStream can read and write: a type number on the stream, then the
// fields that its Load reads and its Store writes.

#include <cstdint>

namespace terrix::editors {

class ObjectStream;

class Streamable {
  public:
    virtual ~Streamable() = default;

    // The type number the kind is stored under once it is registered; it also names the kind
    // in the error of a stream that meets an unregistered one.
    virtual std::uint16_t TypeNumber() const = 0;
    virtual void Load(ObjectStream& stream) = 0;
    virtual void Store(ObjectStream& stream) const = 0;

  protected:
    Streamable() = default;
    Streamable(const Streamable&) = default;
    Streamable& operator=(const Streamable&) = default;
};

}  // namespace terrix::editors
