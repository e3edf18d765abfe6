#pragma once
// What a program knows of the processes on its machine: its own user, and stamps that name
// one running process each.

#include <cstdint>

namespace terrix::platform {

// The user who runs this program.
std::uint32_t ThisUserId();

// This process's id.
int ThisProcessId();

// A stamp names one process: its id in the low half, the low 32 bits of its start time in
// the high half, so that a later process that is given the same id has another stamp. Never
// 0. Where the start time cannot be read the high half is 0 and the id alone counts.
std::uint64_t ThisProcessStamp();

// Whether the process that `stamp` names still runs. Any 64-bit value may come in (one read
// from memory that others write): an id that no process has, or a start time that is not the
// process's, is not running. When the process is there but its start time cannot be read,
// it counts as running.
bool ProcessStampRuns(std::uint64_t stamp);

}  // namespace terrix::platform
