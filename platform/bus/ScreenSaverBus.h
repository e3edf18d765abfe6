#pragma once

// The screen saver's name on the user's session bus, which players and browsers ask not to
// blank (`org.freedesktop.ScreenSaver.Inhibit`). Every program of ours that runs queues for
// the name; the first owns it and serves `/org/freedesktop/ScreenSaver` and `/ScreenSaver`,
// and when it ends the bus hands the name to the next. The owner tells the others its
// inhibitors whenever they change (a signal of our own interface), so each keeps a copy: the
// one that takes the name over goes on with them, and each program can tell what holds
// blanking back without asking anyone. An inhibitor whose connection leaves the bus is
// dropped. When a program of another kind (a desktop) owns the name, it is watched instead:
// its `GetActive`, and `org.gnome.SessionManager`'s idle inhibition where that name exists.
//
// The bus's descriptor is watched through WatchedDescriptors, so its messages are served
// between the program's messages. sd-bus stays inside the .cpp.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/os/WatchedDescriptors.h"

struct sd_bus;
struct sd_bus_slot;

namespace terrix::platform {

// A program's request not to blank, as it called Inhibit.
struct BusInhibitor {
    std::uint32_t cookie = 0;
    std::string sender;  // its unique connection name (":1.42")
    std::string application;
    std::string reason;

    bool operator==(const BusInhibitor&) const = default;
};

// What a screen saver of another kind that owns the name tells, asked when blanking would
// start.
struct ForeignSaver {
    std::string owner;  // its unique connection name; empty when it is one of ours or none
    bool active = false;
    // org.gnome.SessionManager's IsInhibited for idleness; nothing where that name is absent.
    std::optional<bool> sessionIdleInhibited;
};

class ScreenSaverBus {
  public:
    static constexpr const char* kName = "org.freedesktop.ScreenSaver";
    // Our own interface between the programs, beside the screen saver's.
    static constexpr const char* kPeersInterface = "terrix.Blankers1";

    // What the owner answers that only the program knows; either may be empty.
    struct Answers {
        // SimulateUserActivity: the idle time starts again, as user input would start it.
        std::function<void()> userActivity;
    };

    // Connects to the bus at `address` (D-Bus's address syntax) and, with `serve`, queues for
    // the name; without, only follows what holds blanking (the `terrix idle` tool). Nothing
    // when there is no address or the bus does not answer; `problem` says why.
    static std::unique_ptr<ScreenSaverBus> Open(const std::string& address, bool serve,
                                                WatchedDescriptors& watched, Answers answers,
                                                std::string& problem);
    ~ScreenSaverBus();
    ScreenSaverBus(const ScreenSaverBus&) = delete;
    ScreenSaverBus& operator=(const ScreenSaverBus&) = delete;

    // Whether this program owns the name now.
    bool owner() const { return owner_; }
    // The inhibitors that the owner of ours holds (this program's own when it is the owner).
    const std::vector<BusInhibitor>& inhibitors() const { return inhibitors_; }
    // Asks a foreign owner, and the session manager, what they hold now; with a short
    // deadline, since one that does not answer must not hold the program up.
    ForeignSaver AskForeign();

    // This program's blanking shows or has ended: the owner's GetActive counts every
    // program of ours.
    void SetBlanking(bool blanking);
    // Whether a blanking of ours shows, as the owner answers GetActive.
    bool Active() const;

    // Serves what has arrived, then sends what waits to be sent.
    void Process();

  private:
    ScreenSaverBus(sd_bus* bus, WatchedDescriptors& watched, Answers answers, bool serve);

    // The bus's callbacks, which reach in here.
    friend struct ScreenSaverBusHandlers;

    bool Start(std::string& problem);
    // We now own the name: the copy becomes the list, without those that have left.
    void TakeOver();
    // Another owner has the name: one of ours gives its list, a foreign one an error.
    void LearnOwner();
    void Drop(const std::string& sender);
    void InhibitorsChanged();
    void ActiveMayHaveChanged(bool before);
    bool HasOwner(const std::string& name);
    void Disconnect();

    sd_bus* bus_;
    WatchedDescriptors& watched_;
    Answers answers_;
    bool serve_;
    int fd_ = -1;
    std::string unique_;
    std::vector<sd_bus_slot*> slots_;
    bool owner_ = false;
    // The current owner's unique name when it is not us; whether it is one of ours.
    std::string ownerName_;
    bool ownerIsOurs_ = false;
    sd_bus_slot* ownerQuery_ = nullptr;  // the owner asked for its list, not yet answered
    std::vector<BusInhibitor> inhibitors_;
    std::uint32_t nextCookie_ = 1;
    bool blanking_ = false;
    std::set<std::string> peersBlanking_;
    bool sessionManager_ = false;  // org.gnome.SessionManager is on the bus
    bool processing_ = false;
};

}  // namespace terrix::platform
