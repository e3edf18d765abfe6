#include "platform/backends/x11/XInputBacklog.h"

#include <X11/Xlibint.h>
#include <X11/extensions/XInput2.h>

#include <array>
#include <cstdlib>
#include <map>
#include <new>

namespace terrix::platform {

namespace {

enum class Role { Press, Release, Move, Spare, Other };

// A move is of one of three streams: the core pointer's, the input extension's device moves
// and its raw moves. Runs of each are thinned apart.
constexpr int kMoveStreams = 3;

struct Sort {
    Role role = Role::Other;
    int stream = 0;         // for a move
    unsigned long key = 0;  // for a press or a release: which key or button
};

Sort SortOf(const XEvent& event, int xinputOpcode) {
    // Keys and buttons share one numbering: buttons above every key code.
    constexpr unsigned long kButtons = 256;
    switch (event.type) {
        case KeyPress:
            return {Role::Press, 0, event.xkey.keycode & 0xFF};
        case KeyRelease:
            return {Role::Release, 0, event.xkey.keycode & 0xFF};
        case ButtonPress:
            return {Role::Press, 0, kButtons + (event.xbutton.button & 0xFF)};
        case ButtonRelease:
            return {Role::Release, 0, kButtons + (event.xbutton.button & 0xFF)};
        case MotionNotify:
            return {Role::Move, 0, 0};
        case GenericEvent:
            if (xinputOpcode == 0 || event.xcookie.extension != xinputOpcode) {
                return {};
            }
            switch (event.xcookie.evtype) {
                case XI_Motion:
                    return {Role::Move, 1, 0};
                case XI_RawMotion:
                    return {Role::Move, 2, 0};
                case XI_RawKeyPress:
                case XI_RawKeyRelease:
                case XI_RawButtonPress:
                case XI_RawButtonRelease:
                    return {Role::Spare, 0, 0};
                default:
                    return {};
            }
        default:
            return {};
    }
}

// Marks the list of the display's data with the filter of arriving input: Xlib's own
// extensions number theirs from 1 up.
constexpr int kFilterNumber = -0x7465;

using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);

constexpr int kFilteredTypes[] = {KeyPress, KeyRelease, ButtonPress, ButtonRelease, MotionNotify};

// Lives as long as the display: Xlib frees it with the display's data.
struct ArrivalFilter {
    std::array<WireToEvent, LASTEvent> previous{};
    DroppedPresses dropped;
};

XExtData* FilterDataOf(Display* display) {
    XEDataObject object;
    object.display = display;
    return XFindOnExtensionList(XEHeadOfExtensionList(object), kFilterNumber);
}

// Called by Xlib, the display locked, for each event it reads of a filtered type.
Bool FilterArriving(Display* display, XEvent* event, xEvent* wire) {
    auto* filter =
        static_cast<ArrivalFilter*>(static_cast<void*>(FilterDataOf(display)->private_data));
    const int type = wire->u.u.type & 0x7F;
    if (!filter->previous[type](display, event, wire)) {
        return False;
    }
    return KeepArriving(*event, XQLength(display), filter->dropped) ? True : False;
}

// The filter's presses that went, or null when it could not be made.
DroppedPresses* InstallArrivalFilter(Display* display) {
    if (XExtData* installed = FilterDataOf(display)) {
        return &static_cast<ArrivalFilter*>(static_cast<void*>(installed->private_data))->dropped;
    }
    auto* data = static_cast<XExtData*>(std::calloc(1, sizeof(XExtData)));
    void* memory = std::calloc(1, sizeof(ArrivalFilter));
    if (data == nullptr || memory == nullptr) {
        std::free(data);
        std::free(memory);
        return nullptr;  // without it, only the thinning before each read bounds the queue
    }
    auto* filter = new (memory) ArrivalFilter();
    data->number = kFilterNumber;
    data->private_data = static_cast<XPointer>(memory);
    XEDataObject object;
    object.display = display;
    XAddToExtensionList(XEHeadOfExtensionList(object), data);
    for (int type : kFilteredTypes) {
        filter->previous[type] = XESetWireToEvent(display, type, FilterArriving);
    }
    return &filter->dropped;
}

}  // namespace

bool KeepArriving(const XEvent& event, int queued, DroppedPresses& dropped) {
    const bool flooded = queued >= XInputBacklog::kMostQueued;
    // The core events only: the input extension's cannot go as they arrive.
    const Sort sort = SortOf(event, 0);
    switch (sort.role) {
        case Role::Move:
            return !flooded;
        case Role::Press:
            // A press kept after one that went (a repeat) keeps their release.
            dropped[sort.key] = flooded;
            return !flooded;
        case Role::Release: {
            const bool pressWent = dropped[sort.key];
            dropped[sort.key] = false;
            return !pressWent;
        }
        default:
            return true;
    }
}

void ThinInput(std::vector<XEvent>& events, std::size_t keptPresses, int xinputOpcode,
               DroppedPresses& stillHeld, std::vector<XEvent>& dropped) {
    const std::size_t count = events.size();
    std::vector<Sort> sorts(count);
    std::vector<bool> keep(count, true);
    std::size_t presses = 0;
    for (std::size_t i = 0; i < count; ++i) {
        sorts[i] = SortOf(events[i], xinputOpcode);
        if (sorts[i].role == Role::Press) {
            ++presses;
        }
    }

    // From the start: the oldest surplus presses go. A release ends every press of its key
    // before it; it goes only when all of them went, and stays when none is in the list (its
    // press was read before).
    struct Held {
        int kept = 0;
        int dropped = 0;
    };
    std::map<unsigned long, Held> held;
    std::size_t surplus = presses > keptPresses ? presses - keptPresses : 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Sort& sort = sorts[i];
        if (sort.role == Role::Press) {
            Held& h = held[sort.key];
            if (surplus > 0) {
                --surplus;
                keep[i] = false;
                ++h.dropped;
            } else {
                ++h.kept;
            }
        } else if (sort.role == Role::Release) {
            auto it = held.find(sort.key);
            if (it != held.end()) {
                keep[i] = it->second.kept > 0 || it->second.dropped == 0;
                held.erase(it);
            }
        }
    }
    // A press that went with no release yet: its release goes when it arrives.
    for (const auto& [key, h] : held) {
        if (h.kept == 0 && h.dropped > 0) {
            stillHeld[key] = true;
        }
    }

    // Then from the end: a move with a later one of its stream in the same run goes. What
    // stays of presses and releases and every other event end a run; what went does not.
    std::array<bool, kMoveStreams> laterMove{};
    for (std::size_t i = count; i-- > 0;) {
        const Sort& sort = sorts[i];
        if (sort.role == Role::Move) {
            keep[i] = !laterMove[sort.stream];
            laterMove[sort.stream] = true;
        } else if (sort.role == Role::Spare) {
            keep[i] = false;
        } else if (keep[i]) {
            laterMove.fill(false);
        }
    }

    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (keep[i]) {
            events[kept++] = events[i];
        } else {
            dropped.push_back(events[i]);
        }
    }
    events.resize(kept);
}

int XInputBacklog::XInputOpcode(Display* display) {
    int opcode = 0;
    int event = 0;
    int error = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) {
        return 0;
    }
    return opcode;
}

XInputBacklog::XInputBacklog(Display* display, int xinputOpcode)
    : display_(display), xinputOpcode_(xinputOpcode) {
    droppedPresses_ = InstallArrivalFilter(display_);
    if (droppedPresses_ == nullptr) {
        droppedPresses_ = &ownDroppedPresses_;
    }
}

void XInputBacklog::Bound() {
    const int queued = XEventsQueued(display_, QueuedAfterReading);
    if (queued <= kMostQueued) {
        return;
    }
    events_.clear();
    dropped_.clear();
    for (int i = 0; i < queued; ++i) {
        XEvent event;
        XNextEvent(display_, &event);
        // Xlib frees the data of an unclaimed extension event at the next XNextEvent: claim it,
        // so that it goes back into the queue with the event.
        if (event.type == GenericEvent) {
            XGetEventData(display_, &event.xcookie);
        }
        events_.push_back(event);
    }
    ThinInput(events_, kKeptPresses, xinputOpcode_, *droppedPresses_, dropped_);
    // XPutBackEvent puts at the front, and copies a claimed event's data.
    for (auto it = events_.rbegin(); it != events_.rend(); ++it) {
        XPutBackEvent(display_, &*it);
    }
    for (XEvent& event : events_) {
        if (event.type == GenericEvent) {
            XFreeEventData(display_, &event.xcookie);
        }
    }
    for (XEvent& event : dropped_) {
        if (event.type == GenericEvent) {
            XFreeEventData(display_, &event.xcookie);
        }
    }
}

}  // namespace terrix::platform
