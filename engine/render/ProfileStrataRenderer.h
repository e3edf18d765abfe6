#pragma once
// The renderer's profile form: the height of pixel (x, y) is the sum of an X profile entry
// and a Y profile entry, and heights outside the colour scheme are white.

#include "engine/render/StrataRenderer.h"

namespace terrix {

class ProfileStrataRenderer final : public StrataRenderer {
  public:
    using StrataRenderer::StrataRenderer;

    void Prepare(const ProfileRec& xProfile, const ProfileRec& yProfile, const ColourRec& colours);

  protected:
    int PeriodWidth() const override { return x_.period; }
    int PeriodHeight() const override { return y_.period; }
    int HeightAt(int x, int y) const override {
        return x_.entries[static_cast<std::size_t>(x)] + y_.entries[static_cast<std::size_t>(y)];
    }
    COLORREF ColourOfHeight(int h) const override;
    COLORREF ShadeCell(COLORREF colour, int x, int y, int h) const override;
    // AlternateScan: the inversions that make every second scan the inverse of the first.
    void BetweenScans() override;

  private:
    // The stop heights of the shadow rays, after every change of the terrain.
    void FindHighestOnDiagonals();

    ProfileTable x_;
    ProfileTable y_;
    std::array<COLORREF, kStratumCount> colourTable_{};
    int first_ = 0;
    int last_ = -1;
    // The highest terrain on each diagonal of the period: heights far outside the schemes
    // would otherwise have every ray climb for thousands of steps.
    std::array<int, kProfileCapacity> highestOnDiagonal_{};
    int diagonals_ = 1;
};

}  // namespace terrix
