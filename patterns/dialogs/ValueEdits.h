#pragma once
// The edits of a dialog whose text OK takes. Typing checks each key on its own, so an edit may
// show a text that a key made invalid while the value of an earlier key stays in force ("21"
// typed where 0 to 20 is allowed leaves 2). OK therefore takes what each edit shows, whole, or
// nothing: the same check, one place, for every dialog.

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/base/Types.h"
#include "platform/system/StringTable.h"
#include "platform/system/WindowSystem.h"

namespace terrix::editors {

class ValueEdits {
  public:
    // Edit `id` holds a whole number from `lowest` to `highest` (leading spaces, an optional
    // sign and digits up to the end); `take` puts it in force.
    void AddNumber(int id, int lowest, int highest, std::function<void(int)> take);
    // Edit `id` holds a text of at most `longest` characters, which the dialog reads itself.
    void AddText(int id, std::size_t longest);

    // For OK: when an edit holds no valid value (the first, in the order they were added), the
    // invalid-value message with the focus on that edit, nothing taken, and false. Otherwise
    // every number is taken, and true.
    bool TakeAll(platform::WindowSystem& system, const platform::StringTable& strings,
                 platform::HWND dialog) const;

  private:
    struct Edit {
        int id = 0;
        int lowest = 0;
        int highest = 0;
        std::size_t longest = 0;
        std::function<void(int)> take;  // none for a text
    };

    std::vector<Edit> edits_;
};

}  // namespace terrix::editors
