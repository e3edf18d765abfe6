#pragma once
// Which type number stands for which kind of Streamable, and how to make one to load.

#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "patterns/files/Streamable.h"

namespace terrix::editors {

struct StreamType {
    std::uint16_t number = 0;
    std::type_index kind;
    std::function<std::unique_ptr<Streamable>()> create;
    // A kind that holds other objects; such objects never nest inside one another.
    bool holdsObjects = false;
};

class StreamTypeRegistry {
  public:
    // Registering 0, a number twice or a kind twice is a programmer error and stops.
    void Register(std::uint16_t number, std::type_index kind,
                  std::function<std::unique_ptr<Streamable>()> create, bool holdsObjects);

    // T under its kTypeNumber, holding objects when T::kHoldsObjects says so.
    template <class T>
    void Register() {
        Register(
            T::kTypeNumber, typeid(T), [] { return std::make_unique<T>(); }, T::kHoldsObjects);
    }

    const StreamType* Find(std::uint16_t number) const;
    const StreamType* FindKind(std::type_index kind) const;

  private:
    std::vector<StreamType> types_;
};

}  // namespace terrix::editors
