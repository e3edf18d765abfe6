/*
 * Serves the org.freedesktop.ScreenSaver interface on the session bus and shares its state between
 * the programs that run this code. One of them owns the name, answers clients and broadcasts its
 * list of inhibitors; the others keep a copy, so that the next owner can carry on with it. Open
 * connects, and Start installs the handlers, asks for the name and watches the descriptor. From
 * then on Process dispatches what arrives to ScreenSaverBusHandlers, which change the object's
 * state directly. With `serve` false the object exports nothing and never asks for the name, but
 * still follows the owner. When the connection fails, Process calls Disconnect, and later calls
 * find no bus.
 */
#include "platform/bus/ScreenSaverBus.h"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace terrix::platform {

namespace {

constexpr const char* kPath = "/org/freedesktop/ScreenSaver";
// The older path that some players still call.
constexpr const char* kOldPath = "/ScreenSaver";
constexpr const char* kInterface = "org.freedesktop.ScreenSaver";
// An array of cookie, sender, application and reason. AppendInhibitors and ReadInhibitors spell
// out the same element type, so a change here must be made in both of them too.
constexpr const char* kInhibitorsSignature = "a(usss)";
// A peer that does not answer within this holds nothing up for longer.
constexpr std::uint64_t kCallTimeoutMicros = 1'000'000;
constexpr const char* kSessionManager = "org.gnome.SessionManager";
// org.gnome.SessionManager's flag for idleness among its inhibitions.
constexpr std::uint32_t kInhibitIdle = 8;

// Lets a unique_ptr give back one reference to a message, so that the early returns below leak
// nothing.
struct MessageUnref {
    void operator()(sd_bus_message* m) const { sd_bus_message_unref(m); }
};
using Message = std::unique_ptr<sd_bus_message, MessageUnref>;

// An error that frees what it holds.
struct BusError {
    sd_bus_error error{};  // no error (SD_BUS_ERROR_NULL is a C compound literal)
    BusError() = default;
    ~BusError() { sd_bus_error_free(&error); }
    // A copy would hold the same strings, and both destructors would free them.
    BusError(const BusError&) = delete;
    BusError& operator=(const BusError&) = delete;
};

// Building a std::string from a null pointer is undefined, so a text that sd-bus leaves null, such
// as a missing sender, becomes an empty one.
std::string Text(const char* s) {
    return s != nullptr ? s : "";
}

// Writes the whole list as one array; an empty list gives an empty array. After the first failure
// `r` stays negative, the remaining entries are skipped, and that error is returned with the
// message left incomplete, so callers must not send it.
int AppendInhibitors(sd_bus_message* m, const std::vector<BusInhibitor>& inhibitors) {
    int r = sd_bus_message_open_container(m, 'a', "(usss)");
    for (const BusInhibitor& i : inhibitors) {
        if (r >= 0) {
            r = sd_bus_message_append(m, "(usss)", i.cookie, i.sender.c_str(),
                                      i.application.c_str(), i.reason.c_str());
        }
    }
    return r < 0 ? r : sd_bus_message_close_container(m);
}

// Reads the array into a local list and hands it over only once it has been read to its end. On
// false, `inhibitors` is untouched, so a malformed message cannot leave half a list behind.
bool ReadInhibitors(sd_bus_message* m, std::vector<BusInhibitor>& inhibitors) {
    std::vector<BusInhibitor> read;
    if (sd_bus_message_enter_container(m, 'a', "(usss)") < 0) {
        return false;
    }
    for (;;) {
        BusInhibitor i;
        const char* sender = nullptr;
        const char* application = nullptr;
        const char* reason = nullptr;
        const int r = sd_bus_message_read(m, "(usss)", &i.cookie, &sender, &application, &reason);
        if (r < 0) {
            return false;
        }
        // Zero means the end of the array, not a failure.
        if (r == 0) {
            break;
        }
        // The three pointers point into the message and are valid only as long as it is, hence the
        // copies.
        i.sender = Text(sender);
        i.application = Text(application);
        i.reason = Text(reason);
        read.push_back(std::move(i));
    }
    if (sd_bus_message_exit_container(m) < 0) {
        return false;
    }
    inhibitors = std::move(read);
    return true;
}

// A call that waits for its answer, at most kCallTimeoutMicros; `append` adds its arguments.
template <typename Append>
Message Call(sd_bus* bus, const std::string& destination, const char* path, const char* interface,
             const char* member, Append append) {
    sd_bus_message* call = nullptr;
    if (sd_bus_message_new_method_call(bus, &call, destination.c_str(), path, interface, member) <
        0) {
        return nullptr;
    }
    // Takes over the reference from here on, so the request is released on every return below.
    const Message owned(call);
    if (append(call) < 0) {
        return nullptr;
    }
    BusError error;
    sd_bus_message* reply = nullptr;
    // Blocks the program until the answer, an error or the timeout. Other messages that arrive
    // meanwhile are queued by sd-bus and not dispatched here; a later Process must pick them up.
    // An error reply and a timeout both come back to the caller as a null Message.
    if (sd_bus_call(bus, call, kCallTimeoutMicros, &error.error, &reply) < 0) {
        return nullptr;
    }
    return Message(reply);
}

// Asks the bus daemon itself a question about one name, which is the sole argument.
Message CallBus(sd_bus* bus, const char* member, const std::string& name) {
    return Call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                member,
                [&](sd_bus_message* m) { return sd_bus_message_append(m, "s", name.c_str()); });
}

// For Call's `append` when the method takes nothing: 0 counts as success.
int NoArguments(sd_bus_message*) {
    return 0;
}

}  // namespace

// The bus calls these with the object as `self`.
struct ScreenSaverBusHandlers {
    // `self` is the `this` that Start and LearnOwner register with each handler. The slots are
    // released in Disconnect, which the destructor runs, so no handler is called with a dead
    // object.
    static ScreenSaverBus& Of(void* self) { return *static_cast<ScreenSaverBus*>(self); }

    // A request that only the owner answers: false, with the error set, elsewhere.
    static bool Serving(const ScreenSaverBus& bus, sd_bus_error* error) {
        if (bus.owner_) {
            return true;
        }
        sd_bus_error_set_const(error, SD_BUS_ERROR_FAILED,
                               "this program does not own org.freedesktop.ScreenSaver");
        // The handlers then return a negative number, which makes sd-bus answer the caller with
        // the error set here.
        return false;
    }

    static int Inhibit(sd_bus_message* m, void* self, sd_bus_error* error) {
        ScreenSaverBus& bus = Of(self);
        if (!Serving(bus, error)) {
            return -EPERM;
        }
        const char* application = nullptr;
        const char* reason = nullptr;
        const int r = sd_bus_message_read(m, "ss", &application, &reason);
        if (r < 0) {
            return r;
        }
        BusInhibitor inhibitor;
        // 0 is no cookie: a client may keep it to mean none.
        if (bus.nextCookie_ == 0) {
            bus.nextCookie_ = 1;
        }
        // Takes the current number and moves on. After 4294967295 the counter wraps to 0, which
        // the check above turns into 1 at the next request.
        inhibitor.cookie = bus.nextCookie_++;
        // The sender's unique bus name ties the inhibitor to its connection: when that name
        // vanishes, Drop removes the entry even if UnInhibit was never called.
        inhibitor.sender = Text(sd_bus_message_get_sender(m));
        inhibitor.application = Text(application);
        inhibitor.reason = Text(reason);
        bus.inhibitors_.push_back(inhibitor);
        // The other programs are sent the new list before the client gets its cookie.
        bus.InhibitorsChanged();
        return sd_bus_reply_method_return(m, "u", inhibitor.cookie);
    }

    static int UnInhibit(sd_bus_message* m, void* self, sd_bus_error* error) {
        ScreenSaverBus& bus = Of(self);
        if (!Serving(bus, error)) {
            return -EPERM;
        }
        std::uint32_t cookie = 0;
        const int r = sd_bus_message_read(m, "u", &cookie);
        if (r < 0) {
            return r;
        }
        // A cookie no longer held (its holder has left, or it was let go already) is no
        // error: the caller wanted it gone.
        if (std::erase_if(bus.inhibitors_,
                          [cookie](const BusInhibitor& i) { return i.cookie == cookie; }) > 0) {
            bus.InhibitorsChanged();
        }
        return sd_bus_reply_method_return(m, "");
    }

    static int GetActive(sd_bus_message* m, void* self, sd_bus_error* error) {
        ScreenSaverBus& bus = Of(self);
        if (!Serving(bus, error)) {
            return -EPERM;
        }
        return sd_bus_reply_method_return(m, "b", static_cast<int>(bus.Active()));
    }

    // Passes the activity on to the program through its callback. The callback may be unset, and
    // the client still gets its empty reply.
    static int SimulateUserActivity(sd_bus_message* m, void* self, sd_bus_error* error) {
        ScreenSaverBus& bus = Of(self);
        if (!Serving(bus, error)) {
            return -EPERM;
        }
        if (bus.answers_.userActivity) {
            bus.answers_.userActivity();
        }
        return sd_bus_reply_method_return(m, "");
    }

    static int ListInhibitors(sd_bus_message* m, void* self, sd_bus_error* error) {
        ScreenSaverBus& bus = Of(self);
        if (!Serving(bus, error)) {
            return -EPERM;
        }
        // The reply is built by hand because the list has a variable length, which
        // AppendInhibitors writes entry by entry.
        sd_bus_message* reply = nullptr;
        int r = sd_bus_message_new_method_return(m, &reply);
        if (r < 0) {
            return r;
        }
        const Message owned(reply);
        r = AppendInhibitors(reply, bus.inhibitors_);
        // With a null bus, sd-bus sends the message on the connection it was created for.
        return r < 0 ? r : sd_bus_send(nullptr, reply, nullptr);
    }

    // Follows three kinds of name: the screen saver's own, the session manager's, and the unique
    // names of clients and peers. An empty new owner means that the name is gone. For example,
    // ":1.42" with an empty `after` means that this connection has closed, and Drop forgets what
    // it held.
    static int NameOwnerChanged(sd_bus_message* m, void* self, sd_bus_error*) {
        ScreenSaverBus& bus = Of(self);
        const char* name = nullptr;
        const char* before = nullptr;
        const char* after = nullptr;
        if (sd_bus_message_read(m, "sss", &name, &before, &after) < 0) {
            return 0;
        }
        const std::string now = Text(after);
        if (Text(name) == ScreenSaverBus::kName) {
            const bool wasActive = bus.Active();
            if (now == bus.unique_) {
                // The bus also announces the ownership that Start obtained at once. `owner_` is
                // already true then, and TakeOver must not run for it.
                if (!bus.owner_) {
                    bus.owner_ = true;
                    bus.TakeOver();
                }
            } else {
                // Another program has the name now, or nobody has. Until it is known whether the
                // new owner is one of ours, `ownerIsOurs_` stays false and the old list is kept;
                // LearnOwner's query replaces or clears it.
                bus.owner_ = false;
                bus.ownerName_ = now;
                bus.ownerIsOurs_ = false;
                if (!now.empty()) {
                    bus.LearnOwner();
                } else {
                    // Nobody was queued for it: what the last owner held has gone with it.
                    sd_bus_slot_unref(bus.ownerQuery_);
                    bus.ownerQuery_ = nullptr;
                    bus.inhibitors_.clear();
                }
            }
            bus.ActiveMayHaveChanged(wasActive);
        } else if (Text(name) == kSessionManager) {
            bus.sessionManager_ = !now.empty();
        } else if (name != nullptr && name[0] == ':' && now.empty()) {
            bus.Drop(name);
        }
        return 0;
    }

    // Receives the list that an owner broadcasts. Our own broadcasts match the subscription as
    // well and are passed over because `owner_` is set. An owner that sends this signal is known
    // to run this code, even before it has answered LearnOwner's query.
    static int InhibitorsChanged(sd_bus_message* m, void* self, sd_bus_error*) {
        ScreenSaverBus& bus = Of(self);
        // Only the owner's word counts, and only for a copy.
        if (!bus.owner_ && Text(sd_bus_message_get_sender(m)) == bus.ownerName_) {
            bus.ownerIsOurs_ = true;
            ReadInhibitors(m, bus.inhibitors_);
        }
        return 0;
    }

    // The answer to the query that LearnOwner sent. Releasing the slot and clearing `ownerQuery_`
    // marks the question as settled, which AskForeign relies on.
    static int OwnerInhibitors(sd_bus_message* m, void* self, sd_bus_error*) {
        ScreenSaverBus& bus = Of(self);
        sd_bus_slot_unref(bus.ownerQuery_);
        bus.ownerQuery_ = nullptr;
        std::vector<BusInhibitor> inhibitors;
        // If the name came to us while the query was under way, our own list is the valid one and
        // the answer is dropped.
        if (bus.owner_) {
            return 0;
        }
        if (!sd_bus_message_is_method_error(m, nullptr) && ReadInhibitors(m, inhibitors)) {
            bus.ownerIsOurs_ = true;
            bus.inhibitors_ = std::move(inhibitors);
        } else {
            // Another kind of screen saver keeps its own, which it does not tell.
            bus.inhibitors_.clear();
        }
        return 0;
    }

    // Keeps the set of other programs that are blanking at the moment, by their unique names. A
    // repeated signal changes nothing, since a name is in the set at most once.
    static int PeerBlanking(sd_bus_message* m, void* self, sd_bus_error*) {
        ScreenSaverBus& bus = Of(self);
        const std::string sender = Text(sd_bus_message_get_sender(m));
        // sd-bus stores a "b" as an int; a bool would be too small for what it writes.
        int blanking = 0;
        // Our own signal comes back through the subscription too. It is skipped because
        // `blanking_` already stands for this program, and counting it twice would confuse the
        // two.
        if (sender == bus.unique_ || sd_bus_message_read(m, "b", &blanking) < 0) {
            return 0;
        }
        const bool wasActive = bus.Active();
        if (blanking != 0) {
            bus.peersBlanking_.insert(sender);
        } else {
            bus.peersBlanking_.erase(sender);
        }
        bus.ActiveMayHaveChanged(wasActive);
        return 0;
    }
};

namespace {

using H = ScreenSaverBusHandlers;

// The signatures here must agree with what each handler reads and replies. sd-bus keeps a pointer
// to the table and does not copy it, so it has to outlive the slots; as a constant at namespace
// scope it does.
const sd_bus_vtable kScreenSaverVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Inhibit", "ss", "u", H::Inhibit, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("UnInhibit", "u", "", H::UnInhibit, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetActive", "", "b", H::GetActive, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("SimulateUserActivity", "", "", H::SimulateUserActivity,
                  SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("ActiveChanged", "b", 0),
    SD_BUS_VTABLE_END};

// Between the programs: the owner's list, for a copy in each, and who of them blanks.
const sd_bus_vtable kPeersVtable[] = {SD_BUS_VTABLE_START(0),
                                      SD_BUS_METHOD("Inhibitors", "", kInhibitorsSignature,
                                                    H::ListInhibitors, SD_BUS_VTABLE_UNPRIVILEGED),
                                      SD_BUS_SIGNAL("InhibitorsChanged", kInhibitorsSignature, 0),
                                      SD_BUS_SIGNAL("Blanking", "b", 0), SD_BUS_VTABLE_END};

}  // namespace

// Returns null with `problem` filled in when there is no address, the bus cannot be reached or it
// refuses the set-up. Each step runs only if those before it succeeded, so `r` holds the first
// failure as a negative errno, which is negated for strerror.
std::unique_ptr<ScreenSaverBus> ScreenSaverBus::Open(const std::string& address, bool serve,
                                                     WatchedDescriptors& watched, Answers answers,
                                                     std::string& problem) {
    if (address.empty()) {
        problem = "no session bus (DBUS_SESSION_BUS_ADDRESS is not set)";
        return nullptr;
    }
    sd_bus* bus = nullptr;
    int r = sd_bus_new(&bus);
    if (r >= 0) {
        r = sd_bus_set_address(bus, address.c_str());
    }
    if (r >= 0) {
        // Makes the connection register with a bus daemon; without that it would get no unique
        // name, which the handlers need to tell our own messages from those of others.
        r = sd_bus_set_bus_client(bus, 1);
    }
    if (r >= 0) {
        r = sd_bus_start(bus);
    }
    const char* unique = nullptr;
    if (r >= 0) {
        // Waits for the bus's welcome: an address that leads nowhere fails here.
        r = sd_bus_get_unique_name(bus, &unique);
    }
    if (r < 0) {
        problem = "the session bus does not answer (" + std::string(std::strerror(-r)) + ")";
        sd_bus_flush_close_unref(bus);
        return nullptr;
    }
    std::unique_ptr<ScreenSaverBus> result(
        new ScreenSaverBus(bus, watched, std::move(answers), serve));
    result->unique_ = unique;
    // On failure the destructor releases the slots installed so far and closes the connection.
    if (!result->Start(problem)) {
        return nullptr;
    }
    return result;
}

ScreenSaverBus::ScreenSaverBus(sd_bus* bus, WatchedDescriptors& watched, Answers answers,
                               bool serve)
    : bus_(bus), watched_(watched), answers_(std::move(answers)), serve_(serve) {}

ScreenSaverBus::~ScreenSaverBus() {
    Disconnect();
}

// The order matters: the objects are in place before the name is requested, so a client that finds
// the name finds the methods too, and the subscriptions come before the questions about owners, so
// a change in between is reported and not lost.
bool ScreenSaverBus::Start(std::string& problem) {
    int r = 0;
    // Each installs one thing into its slot, which we keep until the bus is closed.
    auto add = [&](const auto& install) {
        sd_bus_slot* slot = nullptr;
        const int result = install(&slot);
        // Only the first error is kept for the message; the remaining installs are still
        // attempted.
        if (result < 0 && r >= 0) {
            r = result;
        }
        if (slot != nullptr) {
            slots_.push_back(slot);
        }
    };
    if (serve_) {
        for (const char* path : {kPath, kOldPath}) {
            add([&](sd_bus_slot** slot) {
                return sd_bus_add_object_vtable(bus_, slot, path, kInterface, kScreenSaverVtable,
                                                this);
            });
        }
        // The interface for the peers exists only on the newer path, which is also the one
        // LearnOwner calls.
        add([&](sd_bus_slot** slot) {
            return sd_bus_add_object_vtable(bus_, slot, kPath, kPeersInterface, kPeersVtable, this);
        });
    }
    // No particular name is filtered for, because the departure of any client may concern an
    // inhibitor or a blanking peer.
    add([&](sd_bus_slot** slot) {
        return sd_bus_add_match(bus_, slot,
                                "type='signal',sender='org.freedesktop.DBus',path='/org/"
                                "freedesktop/DBus',interface='org.freedesktop.DBus',member='"
                                "NameOwnerChanged'",
                                H::NameOwnerChanged, this);
    });
    const std::string peers = std::string("type='signal',interface='") + kPeersInterface + "',";
    add([&](sd_bus_slot** slot) {
        return sd_bus_add_match(bus_, slot, (peers + "member='InhibitorsChanged'").c_str(),
                                H::InhibitorsChanged, this);
    });
    add([&](sd_bus_slot** slot) {
        return sd_bus_add_match(bus_, slot, (peers + "member='Blanking'").c_str(), H::PeerBlanking,
                                this);
    });
    if (r >= 0 && serve_) {
        // Queued when the name is taken; a desktop that asks for it may take it from us.
        r = sd_bus_request_name(bus_, kName, SD_BUS_NAME_QUEUE | SD_BUS_NAME_ALLOW_REPLACEMENT);
        // A positive result means the name is ours now, while 0 means we are waiting in the queue.
        // In the second case NameOwnerChanged tells us when our turn comes.
        owner_ = r > 0;
    }
    if (r < 0) {
        problem = "the session bus refused us (" + std::string(std::strerror(-r)) + ")";
        return false;
    }
    if (!owner_) {
        LearnOwner();
    }
    // Its comings and goings are followed from here on.
    sessionManager_ = HasOwner(kSessionManager);
    fd_ = sd_bus_get_fd(bus_);
    watched_.Watch(fd_, [this] { Process(); });
    // The blocking calls above may already have read messages into sd-bus's queue. The descriptor
    // would not become readable again for those, so they are dispatched here.
    Process();
    return true;
}

// Turns the copy of the previous owner's list into our own, so that clients keep their inhibitions
// and cookies across the change.
void ScreenSaverBus::TakeOver() {
    ownerName_.clear();
    ownerIsOurs_ = false;
    // Those that left while the name was changing hands are not waited for.
    std::erase_if(inhibitors_, [this](const BusInhibitor& i) { return !HasOwner(i.sender); });
    // New cookies must not collide with those the earlier owner gave out. With 3 and 7 in the list
    // and the counter at 1, it goes to 4 and then to 8.
    for (const BusInhibitor& i : inhibitors_) {
        nextCookie_ = std::max(nextCookie_, i.cookie + 1);
    }
    InhibitorsChanged();
}

// Finds out who has the name and whether that program shares its list. The first question blocks,
// the second is answered later in OwnerInhibitors.
void ScreenSaverBus::LearnOwner() {
    ownerIsOurs_ = false;
    // Releasing the slot cancels an earlier query, so a late answer from a previous owner cannot
    // be taken for that of the new one.
    sd_bus_slot_unref(ownerQuery_);
    ownerQuery_ = nullptr;
    const Message owner = CallBus(bus_, "GetNameOwner", kName);
    const char* name = nullptr;
    if (!owner || sd_bus_message_read(owner.get(), "s", &name) < 0) {
        ownerName_.clear();
        return;  // nobody has it this moment; the next owner's arrival is told
    }
    ownerName_ = Text(name);
    // Asked without waiting: the owner may be busy, and is another program of ours or not.
    sd_bus_call_method_async(bus_, &ownerQuery_, ownerName_.c_str(), kPath, kPeersInterface,
                             "Inhibitors", H::OwnerInhibitors, this, "");
}

// Forgets a connection that has left the bus. Every program trims its own copy, but only the owner
// broadcasts the result.
void ScreenSaverBus::Drop(const std::string& sender) {
    const bool wasActive = Active();
    peersBlanking_.erase(sender);
    const auto dropped =
        std::erase_if(inhibitors_, [&sender](const BusInhibitor& i) { return i.sender == sender; });
    if (dropped > 0 && owner_) {
        InhibitorsChanged();
    }
    ActiveMayHaveChanged(wasActive);
}

// Sends the complete list and not just the change, so a receiver simply replaces its copy and a
// missed signal is made good by the next one.
void ScreenSaverBus::InhibitorsChanged() {
    if (!owner_ || bus_ == nullptr) {
        return;
    }
    sd_bus_message* signal = nullptr;
    if (sd_bus_message_new_signal(bus_, &signal, kPath, kPeersInterface, "InhibitorsChanged") < 0) {
        return;
    }
    const Message owned(signal);
    if (AppendInhibitors(signal, inhibitors_) >= 0) {
        sd_bus_send(bus_, signal, nullptr);
    }
}

void ScreenSaverBus::SetBlanking(bool blanking) {
    if (bus_ == nullptr || blanking == blanking_) {
        return;
    }
    // Read before `blanking_` changes, as ActiveMayHaveChanged compares the state before with the
    // state after.
    const bool wasActive = Active();
    blanking_ = blanking;
    if (serve_) {
        sd_bus_emit_signal(bus_, kPath, kPeersInterface, "Blanking", "b",
                           static_cast<int>(blanking));
    }
    ActiveMayHaveChanged(wasActive);
    Process();
}

// The screen saver counts as active while at least one program blanks, this one or a peer.
bool ScreenSaverBus::Active() const {
    return blanking_ || !peersBlanking_.empty();
}

// Only the owner speaks for the whole group, and only when the combined state flips. If a peer
// starts blanking while this program already is, the state is true before and after, and no signal
// goes out.
void ScreenSaverBus::ActiveMayHaveChanged(bool before) {
    if (owner_ && bus_ != nullptr && Active() != before) {
        sd_bus_emit_signal(bus_, kPath, kInterface, "ActiveChanged", "b",
                           static_cast<int>(Active()));
    }
}

// A call that fails or times out counts as no owner.
bool ScreenSaverBus::HasOwner(const std::string& name) {
    const Message reply = CallBus(bus_, "NameHasOwner", name);
    int has = 0;
    return reply && sd_bus_message_read(reply.get(), "b", &has) >= 0 && has != 0;
}

// Asks programs that are not ours for their state, waiting up to the timeout for each of the two
// calls. Whatever cannot be learned keeps its default value.
ForeignSaver ScreenSaverBus::AskForeign() {
    ForeignSaver foreign;
    if (bus_ == nullptr) {
        return foreign;
    }
    // The owner is asked only once it is known to be foreign: it is not us, has not shown itself
    // to be one of ours, and its answer to LearnOwner's query is no longer outstanding.
    if (!owner_ && !ownerIsOurs_ && ownerQuery_ == nullptr && !ownerName_.empty()) {
        foreign.owner = ownerName_;
        const Message reply = Call(bus_, ownerName_, kPath, kInterface, "GetActive", NoArguments);
        int active = 0;
        foreign.active = reply && sd_bus_message_read(reply.get(), "b", &active) >= 0 && active;
    }
    if (sessionManager_) {
        const Message reply =
            Call(bus_, kSessionManager, "/org/gnome/SessionManager", kSessionManager, "IsInhibited",
                 [](sd_bus_message* m) { return sd_bus_message_append(m, "u", kInhibitIdle); });
        int inhibited = 0;
        if (reply && sd_bus_message_read(reply.get(), "b", &inhibited) >= 0) {
            foreign.sessionIdleInhibited = inhibited != 0;
        }
    }
    // What came in while the calls waited is served now, not at the next news on the bus.
    Process();
    return foreign;
}

void ScreenSaverBus::Process() {
    // A handler may lead back here, for instance when the activity callback calls SetBlanking. The
    // inner call returns at once and the outer loop picks up what is left.
    if (bus_ == nullptr || processing_) {
        return;
    }
    processing_ = true;
    for (;;) {
        // Handles at most one step per call: positive means there may be more, 0 that nothing is
        // left.
        const int r = sd_bus_process(bus_, nullptr);
        if (r < 0) {
            // The bus has gone: the program goes on without it.
            processing_ = false;
            Disconnect();
            return;
        }
        if (r == 0) {
            break;
        }
    }
    // Pushes out replies and signals that are still in the output queue, so they do not wait for
    // the next round.
    sd_bus_flush(bus_);
    processing_ = false;
}

// Safe to repeat: the second call finds `bus_` null and returns, as when the destructor runs after
// the bus has gone.
void ScreenSaverBus::Disconnect() {
    if (bus_ == nullptr) {
        return;
    }
    // Must come before the close, since the descriptor belongs to the connection and its number
    // may be reused afterwards.
    if (fd_ >= 0) {
        watched_.Unwatch(fd_);
        fd_ = -1;
    }
    sd_bus_slot_unref(ownerQuery_);
    ownerQuery_ = nullptr;
    for (sd_bus_slot* slot : slots_) {
        sd_bus_slot_unref(slot);
    }
    slots_.clear();
    // The name goes to the next in the queue as the connection closes.
    sd_bus_flush_close_unref(bus_);
    bus_ = nullptr;
    // With no connection, nothing more can be heard of clients or peers, so their entries are
    // dropped. `blanking_` stays, being this program's own state.
    owner_ = false;
    inhibitors_.clear();
    peersBlanking_.clear();
}

}  // namespace terrix::platform
