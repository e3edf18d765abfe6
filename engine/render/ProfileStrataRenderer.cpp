/*
 * Expands two profiles and a colour scheme into tables that the scan loop reads through the hooks.
 * Each height is a sum of two entries, so a change to either table also changes the highest
 * terrain on the diagonals, which limits the shadow rays. Prepare and BetweenScans therefore
 * recompute those limits after they touch the profiles.
 */
#include "engine/render/ProfileStrataRenderer.h"

#include <algorithm>

namespace terrix {

namespace {
constexpr COLORREF kWhite = 0x00FFFFFF;
}

void ProfileStrataRenderer::Prepare(const ProfileRec& xProfile, const ProfileRec& yProfile,
                                    const ColourRec& colours) {
    running_ = true;
    x_ = ExpandProfile(xProfile);
    y_ = ExpandProfile(yProfile);
    // The table holds -126..126; a scheme that claims more covers only that.
    first_ = std::max<int>(colours.first, kLowestStratum);
    last_ = std::min<int>(colours.last, kHighestStratum);
    // An empty scheme, first_ above last_, stores nothing here, and ColourOfHeight then gives
    // white for every height.
    for (int h = first_; h <= last_; ++h) {
        colourTable_[static_cast<std::size_t>(h - kLowestStratum)] = colours.colour(h);
    }
    FindHighestOnDiagonals();
    PatternReplaced();
}

void ProfileStrataRenderer::FindHighestOnDiagonals() {
    // The count is the gcd of the periods: 6 and 4 give 2 diagonals.
    diagonals_ = DiagonalCount(x_.period, y_.period);
    HighestOnDiagonals(
        x_.period, y_.period, [this](int x, int y) { return HeightAt(x, y); }, highestOnDiagonal_);
}

COLORREF ProfileStrataRenderer::ColourOfHeight(int h) const {
    return h >= first_ && h <= last_ ? colourTable_[static_cast<std::size_t>(h - kLowestStratum)]
                                     : kWhite;
}

COLORREF ProfileStrataRenderer::ShadeCell(COLORREF colour, int x, int y, int h) const {
    // Above 126 the ray is given up, and above its diagonal's highest terrain it can meet
    // nothing more: the earlier of the two ends the march with the same result.
    const int stop =
        std::min<int>(kHighestStratum,
                      highestOnDiagonal_[static_cast<std::size_t>(DiagonalOf(x, y, diagonals_))]);
    return MarchShadow(colour, x, y, h, stop, x_.period, y_.period,
                       [this](int tx, int ty) { return HeightAt(tx, ty); });
}

void ProfileStrataRenderer::BetweenScans() {
    if (settings_.invertColours) {
        // Only the scheme's own heights are inverted; those outside it stay white.
        for (int h = first_; h <= last_; ++h) {
            COLORREF& c = colourTable_[static_cast<std::size_t>(h - kLowestStratum)];
            c = InvertColour(c);
        }
    }
    if (settings_.invertContours) {
        for (ProfileTable* table : {&x_, &y_}) {
            for (int i = 0; i < table->period; ++i) {
                auto& e = table->entries[static_cast<std::size_t>(i)];
                // Negating both tables negates every sum: 5 + -2 = 3 becomes -5 + 2 = -3.
                e = static_cast<std::int16_t>(-e);
            }
        }
        // The old lowest points are now the highest, so the old limits could end a ray too early.
        FindHighestOnDiagonals();
    }
}

}  // namespace terrix
