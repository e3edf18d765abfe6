#pragma once
// Reading and writing the pattern files profcoll.dat and stracoll.dat.

#include <string>
#include <string_view>

#include "patterns/files/ItemCollection.h"
#include "patterns/files/ObjectStream.h"
#include "patterns/files/StreamTypeRegistry.h"

namespace terrix::editors {

inline constexpr std::string_view kProfileFileName = "profcoll.dat";
inline constexpr std::string_view kStrataFileName = "stracoll.dat";

// The streamed types of the pattern files: 50 ItemCollection, 100 ProfileItem, 102
// StrataItem. Each program does this once, before it reads a file.
void RegisterPatternTypes(StreamTypeRegistry& types);

// Opens the file (`name` in the code page, in `directory` or the current directory when that
// is empty) for reading only, so a file installed read-only reads too; reads one object and
// closes it. The collection read, or an empty one when nothing usable was read: no object, a
// failed stream, or a first object that is not a collection. `report` hears of the stream's first
// error, if any.
ItemCollection ReadPatternFile(const StreamTypeRegistry& types, std::string_view name,
                               const StreamErrorReporter& report,
                               const std::string& directory = {});

// Writes the collection to a new file that replaces the old one only when it is whole; false
// when the stream failed, after telling `report`, and the old file is as it was then.
bool WritePatternFile(const StreamTypeRegistry& types, std::string_view name,
                      const ItemCollection& items, const StreamErrorReporter& report,
                      const std::string& directory = {});

}  // namespace terrix::editors
