/*
 * Copies a numbered text into a caller's buffer, ending it with a NUL whenever the buffer has room
 * for one.
 */
#include "platform/system/StringTable.h"

#include <algorithm>
#include <cstring>

namespace terrix::platform {

int LoadString(const StringTable& table, UINT id, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    const std::string* text = table.Find(id);
    if (text == nullptr) {
        buffer[0] = '\0';
        return 0;
    }
    // One byte is kept for the NUL: ten bytes of text into a buffer of 8 copies 7.
    const int length = std::min(static_cast<int>(text->size()), size - 1);
    std::memcpy(buffer, text->data(), static_cast<std::size_t>(length));
    buffer[length] = '\0';
    return length;
}

}  // namespace terrix::platform
