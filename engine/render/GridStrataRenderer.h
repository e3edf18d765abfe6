#pragma once
// The renderer's grid form, for seeded patterns: the height of pixel (x, y) is a cell of a
// height grid that repeats across the window, and the colour scheme's bands repeat beyond
// its ends so that every height has a colour. A seeded field grows by one generation
// between scans; a wave field is generated once, inside Prepare, and can be interrupted.

#include <memory>

#include "engine/generators/RandomSource.h"
#include "engine/generators/SeedText.h"
#include "engine/generators/WaveField.h"
#include "engine/render/StrataRenderer.h"

namespace terrix {

class GridStrataRenderer final : public StrataRenderer {
  public:
    // `random` is the program's one random source.
    GridStrataRenderer(platform::WindowSystem& system, const Settings& settings,
                       RandomSource& random);
    ~GridStrataRenderer() override;

    // A seeded field that grows between scans.
    void Prepare(const SeedText& seed, const ColourRec& colours);
    // A wave field, generated row by row with the queue pumped after every row. ok is false
    // when a stop ended the generation; what was drawn before is then left as it was.
    void Prepare(const SeedText& seed, const ColourRec& colours, WaveFunction wave, bool& ok);
    void RequestStop() override;

    const HeightGrid* grid() const { return grid_.get(); }
    std::int8_t maxHeight() const { return maxHeight_; }

  protected:
    int PeriodWidth() const override { return width_; }
    int PeriodHeight() const override { return height_; }
    int HeightAt(int x, int y) const override {
        return drawCells_[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
    }
    COLORREF ColourOfHeight(int h) const override;
    COLORREF ShadeCell(COLORREF colour, int x, int y, int h) const override;
    void BetweenScans() override;
    // Open makes the renderer's own grid; it goes once closed and no Run or generation is
    // on the stack.
    void Opened() override;
    void ReleaseWorkingState() override;

  private:
    enum class Field { Seeded, Waves };

    void SetUp(const ColourRec& colours);
    void NegateCellsInUse(GridCells& cells) const;

    RandomSource& random_;
    std::unique_ptr<HeightGrid> grid_;
    std::unique_ptr<GridCells> scratch_;  // the growth step's second buffer
    GridCells drawCells_{};
    int width_ = 1;
    int height_ = 1;
    std::array<COLORREF, kStratumCount> colourTable_{};
    std::int8_t maxHeight_ = 0;
    bool keepGenerating_ = false;
    Field field_ = Field::Seeded;
    SeedText seed_;
};

// The colour of every height -126..126 for a grid: the scheme's own heights, then its bands
// 1..last repeated upwards and -1..first downwards. A scheme that does not reach both sides
// of 0 has its nearest end's colour carried on instead, and an empty one is white.
std::array<COLORREF, kStratumCount> GridColourTable(const ColourRec& colours);

}  // namespace terrix
