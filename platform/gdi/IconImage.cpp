/*
 * Resamples a picture by giving each target pixel a whole-pixel block of the source. One pass over
 * the block sums alpha and alpha-weighted colour, and two divisions turn the sums back into one
 * unmultiplied pixel. A source without area gives a fully transparent picture.
 */
#include "platform/gdi/IconImage.h"

#include <algorithm>

namespace terrix::platform {

IconImage ScaledIcon(const IconImage& icon, int width, int height) {
    IconImage out(std::max(width, 0), std::max(height, 0));
    if (icon.width <= 0 || icon.height <= 0) {
        return out;
    }
    for (int y = 0; y < out.height; ++y) {
        // The source rows this row covers: at least one.
        const int top = y * icon.height / out.height;
        // Going from 32 rows to 20, row 1 covers source rows 1 and 2; going to 48, it would cover
        // none, so it takes row 0.
        const int bottom = std::max(top + 1, (y + 1) * icon.height / out.height);
        for (int x = 0; x < out.width; ++x) {
            const int left = x * icon.width / out.width;
            const int right = std::max(left + 1, (x + 1) * icon.width / out.width);
            std::uint32_t alpha = 0;
            std::uint32_t channel[3] = {0, 0, 0};
            for (int sy = top; sy < bottom; ++sy) {
                for (int sx = left; sx < right; ++sx) {
                    const std::uint32_t p = icon.at(sx, sy);
                    const std::uint32_t a = p >> 24;
                    alpha += a;
                    for (int c = 0; c < 3; ++c) {
                        channel[c] += ((p >> (8 * c)) & 0xFFu) * a;
                    }
                }
            }
            const auto count = static_cast<std::uint32_t>((bottom - top) * (right - left));
            // Half the divisor is added to round to nearest.
            std::uint32_t p = ((alpha + count / 2) / count) << 24;
            if (alpha != 0) {
                for (int c = 0; c < 3; ++c) {
                    // Dividing by alpha, not count, keeps opaque red beside a clear pixel fully
                    // red, at alpha 128.
                    p |= ((channel[c] + alpha / 2) / alpha) << (8 * c);
                }
            }
            out.pixels[static_cast<std::size_t>(y * out.width + x)] = p;
        }
    }
    return out;
}

}  // namespace terrix::platform
