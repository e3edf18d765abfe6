/*
 * Reads and writes a pattern file as one streamed object, a collection with its items inside. The
 * types must be registered first: reading creates objects by their number, and writing looks their
 * kind up.
 */
#include "patterns/files/PatternFile.h"

namespace terrix::editors {

void RegisterPatternTypes(StreamTypeRegistry& types) {
    types.Register<ItemCollection>();
    types.Register<ProfileItem>();
    types.Register<StrataItem>();
}

ItemCollection ReadPatternFile(const StreamTypeRegistry& types, std::string_view name,
                               const StreamErrorReporter& report, const std::string& directory) {
    ObjectStream stream(types, report, directory);
    stream.Open(name, ObjectStream::Mode::ReadOnly);
    std::unique_ptr<Streamable> object = stream.ReadObject();
    stream.Close();
    if (object == nullptr) {
        return ItemCollection();
    }
    auto* items = dynamic_cast<ItemCollection*>(object.get());
    if (items == nullptr) {
        // Error works on a closed stream too, and stays silent if an earlier error was already
        // reported.
        stream.Error(kStreamWrongKind, object->TypeNumber());
        return ItemCollection();
    }
    return std::move(*items);
}

bool WritePatternFile(const StreamTypeRegistry& types, std::string_view name,
                      const ItemCollection& items, const StreamErrorReporter& report,
                      const std::string& directory) {
    ObjectStream stream(types, report, directory);
    stream.Open(name, ObjectStream::Mode::Create);
    stream.WriteObject(&items);
    // Close must come before the status is read, because putting the new file in place can itself
    // fail.
    stream.Close();
    return stream.status() == kStreamOk;
}

}  // namespace terrix::editors
