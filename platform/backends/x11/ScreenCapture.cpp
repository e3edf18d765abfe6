/*
 * Reads a rectangle of the root window into a framebuffer over a connection that lives as long as
 * the object. Capture sizes the buffer to the whole area, asks the server for the part inside the
 * root window, and puts that part at its offset in the buffer. Rows already in our pixel format
 * are copied whole; others go pixel by pixel through ChannelOf.
 */
#include "platform/backends/x11/ScreenCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/backends/x11/DisplayLoss.h"

namespace terrix::platform {

struct ScreenCapture::Connection {
    Display* display = nullptr;

    ~Connection() {
        // Open drops a Connection whose display is still null when connecting fails, and
        // XCloseDisplay must not be given null.
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }
};

std::unique_ptr<ScreenCapture> ScreenCapture::Open(const std::string& displayName,
                                                   DisplayLoss& loss) {
    auto connection = std::make_unique<Connection>();
    connection->display = loss.OpenWatched(displayName);
    if (connection->display == nullptr) {
        return nullptr;
    }
    // The constructor is private, so make_unique cannot call it.
    return std::unique_ptr<ScreenCapture>(new ScreenCapture(std::move(connection)));
}

ScreenCapture::ScreenCapture(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection)) {}

// Defined here because deleting the connection needs its complete type, which the header only
// declares.
ScreenCapture::~ScreenCapture() = default;

Pixel ScreenCapture::ChannelOf(unsigned long value, unsigned long mask) {
    // An empty mask would make the shift as wide as the type and the divisor below zero.
    if (mask == 0) {
        return 0;
    }
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const unsigned long v = (value & mask) >> shift;
    // A wide channel keeps its top eight bits: 1023 of 10 bits gives 255. A narrower one is
    // stretched with rounding, so that full stays full: 16 of 5 bits gives (4080 + 15) / 31 = 132,
    // and 31 gives 255.
    if (bits >= 8) {
        return static_cast<Pixel>(v >> (bits - 8));
    }
    const unsigned long top = (1ul << bits) - 1;
    return static_cast<Pixel>((v * 255 + top / 2) / top);
}

bool ScreenCapture::Capture(const RECT& area, Framebuffer& pixels) {
    Display* display = connection_->display;
    if (area.empty()) {
        return false;
    }
    const ::Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, root, &attributes) == 0) {
        return false;
    }
    // From here on the caller's buffer has its new size and is cleared, even if reading the image
    // then fails.
    pixels.Resize(area.width(), area.height(), 0);
    // Kept inside the root window, where reading cannot fail; the rest stays black.
    const RECT inside = Intersect(area, RECT{0, 0, attributes.width, attributes.height});
    if (inside.empty()) {
        return true;
    }
    XImage* image =
        XGetImage(display, root, inside.left, inside.top, static_cast<unsigned>(inside.width()),
                  static_cast<unsigned>(inside.height()), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    const bool native =
        image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
        image->blue_mask == 0xFF &&
        (image->byte_order == LSBFirst) == (std::endian::native == std::endian::little);
    for (int y = 0; y < inside.height(); ++y) {
        // For an area starting at -10, the part inside starts at 0 and is written from column 10
        // on.
        Pixel* out = pixels.row(inside.top - area.top + y) + (inside.left - area.left);
        if (native) {
            const char* in = image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
            std::memcpy(out, in, static_cast<std::size_t>(inside.width()) * sizeof(Pixel));
            // X does not define the unused top byte, and our pixels keep it zero.
            for (int x = 0; x < inside.width(); ++x) {
                out[x] &= 0x00FFFFFFu;
            }
            continue;
        }
        for (int x = 0; x < inside.width(); ++x) {
            // XGetPixel deals with the image's byte order and pixel size, so only the masks are
            // left to apply.
            const unsigned long v = XGetPixel(image, x, y);
            out[x] = (ChannelOf(v, image->red_mask) << 16) |
                     (ChannelOf(v, image->green_mask) << 8) | ChannelOf(v, image->blue_mask);
        }
    }
    // Frees the pixel data along with the image, so nothing may read it after this.
    XDestroyImage(image);
    pixels.MarkAllChanged();
    return true;
}

}  // namespace terrix::platform
