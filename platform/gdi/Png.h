#pragma once

// The PNG codec of framebuffer pixels, on byte streams: 8-bit RGB out, any PNG in. The files
// of the headless screen's snapshots and the tools' pictures are in system/PngFile.h.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/base/Types.h"
#include "platform/gdi/Framebuffer.h"
#include "platform/gdi/IconImage.h"

namespace terrix::platform {

// Row y, from 0, of a picture: `width` pixels, valid until the next call.
using PngRows = std::function<const Pixel*(int y)>;
// Takes the next bytes of the encoded picture; false when they could not be kept.
using PngBytesOut = std::function<bool(const std::uint8_t* data, std::size_t size)>;
// Fills `data` with up to `size` next bytes of an encoded picture; fewer only at its end or on
// failure.
using PngBytesIn = std::function<std::size_t(std::uint8_t* data, std::size_t size)>;

// Encodes a picture handed over row by row, from the top, as an 8-bit RGB image. On failure
// returns false with the reason in a few words.
bool EncodePng(int width, int height, const PngRows& rows, const PngBytesOut& out,
               std::string& reason);

// Decodes an image of any colour type and depth into `out` as 8-bit RGB; an alpha channel is
// dropped. On failure returns false with the reason and leaves `out` as it was.
bool DecodePng(const PngBytesIn& in, Framebuffer& out, std::string& reason);

// Decodes an image of any colour type and depth into an icon, keeping its transparency (a
// picture without any is opaque). On failure returns false with the reason and leaves `out`
// as it was.
bool DecodePngIcon(const PngBytesIn& in, IconImage& out, std::string& reason);
// The same from PNG bytes in memory.
bool DecodePngIcon(std::span<const std::uint8_t> png, IconImage& out, std::string& reason);

}  // namespace terrix::platform
