#pragma once

// A program's string resources: numbered texts in Windows-1252 bytes.

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "platform/base/Types.h"

namespace terrix::platform {

class StringTable {
  public:
    StringTable() = default;
    StringTable(std::initializer_list<std::pair<const UINT, std::string>> entries)
        : strings_(entries) {}

    // Null when the table has no string of that number.
    const std::string* Find(UINT id) const {
        auto it = strings_.find(id);
        return it != strings_.end() ? &it->second : nullptr;
    }

  private:
    std::map<UINT, std::string> strings_;
};

// Copies string `id` into `buffer` of `size` bytes, cut to fit with its NUL; returns the
// number of bytes copied without the NUL, 0 when there is no such string.
int LoadString(const StringTable& table, UINT id, char* buffer, int size);

}  // namespace terrix::platform
