#pragma once

// IDLEHOOK: the journal-record hook that keeps the time of the last input event, shared by
// every program of the family that one user runs on one display. Programs link it through
// their import table; it installs into the window system of the process that calls it.

#include <cstdint>

// Everything else in the library is hidden.
#define IDLEHOOK_EXPORT __attribute__((visibility("default")))

extern "C" {

// The tick count of the last input event; 0 before any installation.
IDLEHOOK_EXPORT std::uint32_t GETLASTEVENTTIME();
// Hooks the window system of this process; idle time counts from now.
IDLEHOOK_EXPORT void INSTALLHOOK();
// Unhooks it; the last event time keeps its value.
IDLEHOOK_EXPORT void REMOVEHOOK();
// The library's exit procedure: nothing to do.
IDLEHOOK_EXPORT int WEP(int exitType);
}
