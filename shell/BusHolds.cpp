/*
 * Puts into words what on the session bus speaks against blanking. One BusInhibition asks the bus
 * and hands the answers to the other, which joins the holders it finds with "; " into a single
 * Inhibition; JoinInhibitions then sets the display's text in front. An empty optional means that
 * nothing holds.
 */
#include "shell/BusHolds.h"

#include <string>

namespace terrix::shell {
namespace {

// Longest a caller's text is shown, in bytes.
constexpr std::size_t kMostShown = 100;

// A caller's text on one line and not too long: control characters become spaces, and a
// long text is cut at a character's start (the bus carries UTF-8 only).
std::string Shown(const std::string& text) {
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        shown += byte < 0x20 || byte == 0x7f ? ' ' : c;
    }
    if (shown.size() > kMostShown) {
        // shown[100] exists here, as the text is longer than 100 bytes. If a two-byte character
        // lies at 99 and 100, byte 100 is a continuation byte, so cut steps back to 99 and the
        // whole character is left out.
        std::size_t cut = kMostShown;
        while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        shown = shown.substr(0, cut) + "...";
    }
    return shown;
}

void Add(std::string& holders, const std::string& holder) {
    holders += (holders.empty() ? "" : "; ") + holder;
}

}  // namespace

std::optional<platform::Inhibition> BusInhibition(
    const std::vector<platform::BusInhibitor>& inhibitors, const platform::ForeignSaver& foreign) {
    std::string holders;
    for (const platform::BusInhibitor& i : inhibitors) {
        Add(holders, "session bus Inhibit by \"" + Shown(i.application) + "\": \"" +
                         Shown(i.reason) + "\" (" + i.sender + ")");
    }
    if (foreign.active) {
        Add(holders, "the screen saver that owns org.freedesktop.ScreenSaver (" + foreign.owner +
                         ") is active");
    }
    // An empty value counts as no inhibition.
    if (foreign.sessionIdleInhibited.value_or(false)) {
        Add(holders, "org.gnome.SessionManager inhibits idleness");
    }
    if (holders.empty()) {
        return std::nullopt;
    }
    return platform::Inhibition{holders};
}

std::optional<platform::Inhibition> BusInhibition(platform::ScreenSaverBus& bus) {
    const platform::ForeignSaver foreign = bus.AskForeign();
    return BusInhibition(bus.inhibitors(), foreign);
}

std::optional<platform::Inhibition> JoinInhibitions(std::optional<platform::Inhibition> display,
                                                    std::optional<platform::Inhibition> bus) {
    if (!display || !bus) {
        // With neither present this returns bus, which is empty as well.
        return display ? display : bus;
    }
    display->holder += "; " + bus->holder;
    return display;
}

}  // namespace terrix::shell
