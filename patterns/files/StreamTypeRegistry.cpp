/*
 * Keeps the registered types in a list and searches it by number or by kind. Register runs both
 * searches first, so that a lookup has at most one match.
 */
#include "patterns/files/StreamTypeRegistry.h"

#include <cassert>

namespace terrix::editors {

void StreamTypeRegistry::Register(std::uint16_t number, std::type_index kind,
                                  std::function<std::unique_ptr<Streamable>()> create,
                                  bool holdsObjects) {
    assert(number != 0 && "type number 0 stands for no object");
    assert(Find(number) == nullptr && "a type number is registered once");
    assert(FindKind(kind) == nullptr && "a kind is registered once");
    assert(create && "a registered kind needs a way to make one");
    // Growing the list may move its entries: a pointer from Find or FindKind holds only until the
    // next Register.
    types_.push_back(StreamType{number, kind, std::move(create), holdsObjects});
}

const StreamType* StreamTypeRegistry::Find(std::uint16_t number) const {
    for (const StreamType& type : types_) {
        if (type.number == number) {
            return &type;
        }
    }
    return nullptr;
}

const StreamType* StreamTypeRegistry::FindKind(std::type_index kind) const {
    for (const StreamType& type : types_) {
        if (type.kind == kind) {
            return &type;
        }
    }
    return nullptr;
}

}  // namespace terrix::editors
