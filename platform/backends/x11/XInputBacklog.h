#pragma once

// Keeps Xlib's queue of SDL's connection short in a flood of input. SDL looks through the whole
// queue for each key release it reads (to tell a repeat), so a long backlog makes its reading
// slow with the square of the backlog, and a program that once falls behind never catches up.
// Past a bound the queue is thinned before SDL reads it (every event that is not input stays,
// a run of moves keeps its last, the oldest surplus presses go with their releases, and a
// release whose press was kept or read before always stays), and presses and moves arriving
// while SDL reads on are dropped as Xlib takes them in. The idle time is not read from this
// connection, so thinning it does not change what the idle watch sees.

#include <X11/Xlib.h>

#include <bitset>
#include <cstddef>
#include <vector>

namespace terrix::platform {

// The presses that went, keys by code and buttons after them: their releases go too.
using DroppedPresses = std::bitset<512>;

// Takes from `events`, in order, what a flood can spare: moves but the last of each run (per
// kind of move), the raw device events of the input extension (whose opcode is
// `xinputOpcode`, 0 without it), which SDL reads only for a relative mouse, and presses but the
// newest `keptPresses`, each with its release. What goes is moved to `dropped`, in order.
// A press that goes before its release has arrived is marked in `stillHeld`.
void ThinInput(std::vector<XEvent>& events, std::size_t keptPresses, int xinputOpcode,
               DroppedPresses& stillHeld, std::vector<XEvent>& dropped);

// Whether an event arriving with `queued` events already in Xlib's queue is kept: presses and
// core moves go while the queue is past XInputBacklog::kMostQueued, and the release of a press
// that went goes with it. The raw events of the input extension cannot go as they arrive.
bool KeepArriving(const XEvent& event, int queued, DroppedPresses& dropped);

class XInputBacklog {
  public:
    // More events than this in Xlib's queue is a backlog worth thinning.
    static constexpr int kMostQueued = 512;
    // Presses kept from a backlog: far more than a person types between two reads.
    static constexpr std::size_t kKeptPresses = 64;

    // The opcode of the input extension on `display`, 0 without it (asks the server).
    static int XInputOpcode(Display* display);

    // From now on, input arriving on `display` past the bound is dropped as Xlib reads it, so
    // that the queue stays short even while SDL reads on and on in a flood.
    XInputBacklog(Display* display, int xinputOpcode);

    // Thins Xlib's queue when it holds more than kMostQueued events, after taking in what the
    // connection has received.
    void Bound();

  private:
    Display* display_;
    int xinputOpcode_;
    std::vector<XEvent> events_;
    std::vector<XEvent> dropped_;
    DroppedPresses* droppedPresses_;    // the arrival filter's, shared with the thinning
    DroppedPresses ownDroppedPresses_;  // when the filter could not be made
};

}  // namespace terrix::platform
