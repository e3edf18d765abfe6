#pragma once
// What on the session bus holds idle blanking back, told as the display's own requests are
// (an Inhibition's holder): every inhibitor that the owner of ours keeps; a screen saver of
// another kind that owns the name and is active itself (two savers would fight over the
// screen and the input); and the session manager's inhibition of idleness, which desktops
// grant to their players. Asked only when blanking would start.

#include <optional>
#include <vector>

#include "platform/bus/ScreenSaverBus.h"
#include "platform/system/Backend.h"

namespace terrix::shell {

// The holders in words, one after the other; nothing when none holds.
std::optional<platform::Inhibition> BusInhibition(
    const std::vector<platform::BusInhibitor>& inhibitors, const platform::ForeignSaver& foreign);
// What the bus holds now: the copy of the inhibitors, and a foreign owner asked.
std::optional<platform::Inhibition> BusInhibition(platform::ScreenSaverBus& bus);
// The display's requests and the bus's, the display's first.
std::optional<platform::Inhibition> JoinInhibitions(std::optional<platform::Inhibition> display,
                                                    std::optional<platform::Inhibition> bus);

}  // namespace terrix::shell
