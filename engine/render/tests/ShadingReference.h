#pragma once
// The shading of a profile pattern worked out cell by cell from its definition, and a probe
// that reads what a renderer's shadow pass stored.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/PatternHelpers.h"
#include "engine/core/PatternRecords.h"
#include "engine/render/StrataRenderer.h"

namespace terrix::testing {

// Colours of one period, [x][y].
using Cells = std::vector<std::vector<COLORREF>>;

// The darkening of cell (x, y): its ray climbs one unit every second step towards the lower
// right until the terrain reaches it, or gives up once it stands above 126.
inline int ReferencePercent(const ProfileTable& xs, const ProfileTable& ys, int x, int y) {
    const auto height = [&](int i, int j) {
        return xs.entries[static_cast<std::size_t>(i % xs.period)] +
               ys.entries[static_cast<std::size_t>(j % ys.period)];
    };
    const int h = height(x, y);
    for (int k = 1;; ++k) {
        const int ray = h + (k + 1) / 2;
        if (height(x + k, y + k) >= ray) {
            return k <= 33 ? ShadeTable[static_cast<std::size_t>(k)] : 1;
        }
        if (ray > kHighestStratum) {
            return 0;
        }
    }
}

// The shaded colours of one period, [x][y], under a scheme (white outside it).
inline Cells ReferenceShading(const ProfileTable& xs, const ProfileTable& ys,
                              const ColourRec& scheme) {
    Cells cells(static_cast<std::size_t>(xs.period));
    for (int x = 0; x < xs.period; ++x) {
        for (int y = 0; y < ys.period; ++y) {
            const int h =
                xs.entries[static_cast<std::size_t>(x)] + ys.entries[static_cast<std::size_t>(y)];
            const COLORREF plain =
                h >= scheme.first && h <= scheme.last ? scheme.colour(h) : COLORREF{0xFFFFFF};
            cells[static_cast<std::size_t>(x)].push_back(
                Darken(plain, static_cast<std::int16_t>(ReferencePercent(xs, ys, x, y))));
        }
    }
    return cells;
}

// Whether two periods of colours agree, naming the first cell where they do not.
inline ::testing::AssertionResult SameCells(const Cells& actual, const Cells& expected) {
    if (actual.size() != expected.size()) {
        return ::testing::AssertionFailure()
               << actual.size() << " columns where " << expected.size() << " were expected";
    }
    int differ = 0;
    ::testing::Message first;
    for (std::size_t x = 0; x < actual.size(); ++x) {
        for (std::size_t y = 0; y < actual[x].size() && y < expected[x].size(); ++y) {
            if (actual[x][y] != expected[x][y] && differ++ == 0) {
                first << "cell " << x << ", " << y << " is " << std::hex << actual[x][y]
                      << " where " << expected[x][y] << " was expected";
            }
        }
        if (actual[x].size() != expected[x].size() && differ++ == 0) {
            first << "column " << x << " has " << actual[x].size() << " cells";
        }
    }
    if (differ == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << differ << " cells differ; " << first;
}

// A profile table with every entry negated, as inverted contours show it.
inline ProfileTable Negated(ProfileTable table) {
    for (int i = 0; i < table.period; ++i) {
        auto& e = table.entries[static_cast<std::size_t>(i)];
        e = static_cast<std::int16_t>(-e);
    }
    return table;
}

// Hands a renderer its shadow buffers and keeps a view of them, so that a scan observer can
// read what the shadow pass of that scan stored.
class ShadowProbe {
  public:
    explicit ShadowProbe(StrataRenderer& renderer) {
        renderer.SetShadowAllocator([this](int width, int height) {
            auto buffers = AllocateShadowBuffers(width, height);
            buffers_ = buffers.get();
            return buffers;
        });
    }

    // The cells 0..width-1, 0..height-1, [x][y]; only while the buffers exist.
    Cells Period(int width, int height) const {
        Cells cells(static_cast<std::size_t>(width));
        for (int x = 0; x < width; ++x) {
            for (int y = 0; y < height; ++y) {
                const auto i =
                    static_cast<std::size_t>(x) * static_cast<std::size_t>(buffers_->height) +
                    static_cast<std::size_t>(y);
                cells[static_cast<std::size_t>(x)].push_back(
                    MakeColour(buffers_->red[i], buffers_->green[i], buffers_->blue[i]));
            }
        }
        return cells;
    }

  private:
    const ShadowBuffers* buffers_ = nullptr;
};

}  // namespace terrix::testing
