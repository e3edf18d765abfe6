#pragma once
// What the X server holds for the clients of one process, through the X-Resource extension:
// every connection the process has open (a program may keep several), its resources by type
// and the bytes of its pixmaps.

#include <X11/Xlib.h>
#include <sys/types.h>

namespace terrix::xprobe {

// Prints one line for the process: "clients=2 windows=5 pixmaps=1 gcs=3 fonts=0 total=31
// pixmap_bytes=4096", then every other type the server counts as TYPE=N. Returns 0, or 3
// when the server has no X-Resource extension of version 1.2 (which knows client processes).
int PrintClientResources(Display* display, pid_t pid);

}  // namespace terrix::xprobe
