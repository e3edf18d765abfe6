#pragma once

// PNG files of framebuffer pixels: the headless screen's snapshots and the tools' pictures.

#include <string>

#include "platform/base/Types.h"
#include "platform/gdi/Framebuffer.h"
#include "platform/gdi/Png.h"

namespace terrix::platform {

// Writes `area` of `pixels`, clipped to the buffer, as an 8-bit RGB image to `path` (a host
// path). The picture replaces the file there in one step when it is whole; on failure it
// returns false with a message naming the file and the reason, and the file there is as it
// was. Only a plain file with a write bit is replaced (a link is followed to its target).
bool WritePng(const std::string& path, const Framebuffer& pixels, const RECT& area,
              std::string& error);

// The same for a picture handed over row by row, from the top.
bool WritePng(const std::string& path, int width, int height, const PngRows& rows,
              std::string& error);

// Reads an image of any colour type and depth into `out` as 8-bit RGB; an alpha channel is
// dropped. On failure returns false with a message and leaves `out` as it was.
bool ReadPng(const std::string& path, Framebuffer& out, std::string& error);

}  // namespace terrix::platform
