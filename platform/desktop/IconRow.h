#pragma once

// The row of icons along the bottom of the screen: where the next one goes, beside those
// already there, on a display of one or several monitors.

#include <vector>

#include "platform/base/Types.h"

namespace terrix::platform {

// The first place from the left for an icon of `size` along the bottom of the monitors
// `heads` (taken from the leftmost on) that lies wholly on one monitor and overlaps none of
// `taken`. Places are tried at a monitor's left edge and right beside each taken place, so
// icons of any size line up without gaps. When the row is full, the leftmost place.
POINT FirstFreeIconPlace(const std::vector<RECT>& heads, SIZE size, const std::vector<RECT>& taken);

}  // namespace terrix::platform
