/*
 * Supplies the height grid, colours and shadows that the common scan loop draws for seeded
 * patterns. Prepare fills grid_, then SetUp copies it to drawCells_, which the drawing reads, and
 * restarts a scan in progress. Between scans a seeded field grows in grid_ and is copied again,
 * while a wave field changes only in drawCells_. Open must come before Prepare, since it creates
 * the grid.
 */
#include "engine/render/GridStrataRenderer.h"

#include <algorithm>
#include <cassert>

#include "engine/generators/SeededField.h"

namespace terrix {

namespace {
constexpr COLORREF kWhite = 0x00FFFFFF;
// Shifts heights so that the lowest one lands at index 0; a height below it would wrap to a huge
// index.
constexpr std::size_t Index(int h) {
    return static_cast<std::size_t>(h - kLowestStratum);
}
}  // namespace

std::array<COLORREF, kStratumCount> GridColourTable(const ColourRec& colours) {
    std::array<COLORREF, kStratumCount> table;
    table.fill(kWhite);
    const int first = std::max<int>(colours.first, kLowestStratum);
    const int last = std::min<int>(colours.last, kHighestStratum);
    if (first > last) {
        return table;
    }
    for (int h = first; h <= last; ++h) {
        table[Index(h)] = colours.colour(h);
    }
    // Upwards: height last + 1 takes the colour of height 1, and so on with period last.
    for (int j = last + 1; j <= kHighestStratum; ++j) {
        // With last = 5, height 6 copies height 1 and height 11 copies height 6, so the loop must
        // run upwards over entries already filled. If the scheme lacks height 1, its last colour
        // is carried on.
        table[Index(j)] = first <= 1 && last >= 1 ? table[Index(j - last)] : table[Index(last)];
    }
    // Downwards: height first - 1 takes the colour of height -1, with period -first.
    for (int j = first - 1; j >= kLowestStratum; --j) {
        table[Index(j)] = first <= -1 && last >= -1 ? table[Index(j - first)] : table[Index(first)];
    }
    return table;
}

GridStrataRenderer::GridStrataRenderer(platform::WindowSystem& system, const Settings& settings,
                                       RandomSource& random)
    : StrataRenderer(system, settings), random_(random) {}

GridStrataRenderer::~GridStrataRenderer() = default;

void GridStrataRenderer::Opened() {
    // Opening again keeps an existing grid, which a Run or a generation on the stack may still be
    // using.
    if (!grid_) {
        grid_ = std::make_unique<HeightGrid>();
        scratch_ = std::make_unique<GridCells>();
    }
}

void GridStrataRenderer::Prepare(const SeedText& seed, const ColourRec& colours) {
    assert(grid_ && "Open comes before Prepare");
    seed_ = seed;
    running_ = true;
    SeedGrid(*grid_, seed_, random_, maxHeight_);
    field_ = Field::Seeded;
    SetUp(colours);
}

void GridStrataRenderer::Prepare(const SeedText& seed, const ColourRec& colours, WaveFunction wave,
                                 bool& ok) {
    assert(grid_ && "Open comes before Prepare");
    seed_ = seed;
    // Set before generating, because a stop that arrives through the pump clears it and must not
    // be undone afterwards.
    running_ = true;
    // A handler run by the pump may call Close; this scope keeps grid_ alive until the generator
    // has returned.
    const BusyScope busy(*this);
    GenerateWaves(*grid_, seed_, wave, keepGenerating_, random_, maxHeight_,
                  [this] { PumpMessages(); });
    ok = keepGenerating_;
    if (ok) {
        field_ = Field::Waves;
        SetUp(colours);
    }
}

void GridStrataRenderer::SetUp(const ColourRec& colours) {
    drawCells_ = grid_->cells;
    width_ = grid_->width;
    height_ = grid_->height;
    colourTable_ = GridColourTable(colours);
    PatternReplaced();
}

void GridStrataRenderer::RequestStop() {
    // Run watches the first flag and wave generation the second, so a stop has to clear both.
    running_ = false;
    keepGenerating_ = false;
}

void GridStrataRenderer::ReleaseWorkingState() {
    grid_.reset();
    scratch_.reset();
}

COLORREF GridStrataRenderer::ColourOfHeight(int h) const {
    return colourTable_[Index(std::clamp(h, kLowestStratum, kHighestStratum))];
}

COLORREF GridStrataRenderer::ShadeCell(COLORREF colour, int x, int y, int h) const {
    // With h = 10 and maxHeight_ = 12 the ray reaches 13 at step 5, and the march ends there if
    // nothing was hit.
    return MarchShadow(colour, x, y, h, maxHeight_, width_, height_,
                       [this](int tx, int ty) { return HeightAt(tx, ty); });
}

void GridStrataRenderer::NegateCellsInUse(GridCells& cells) const {
    for (int x = 0; x < width_; ++x) {
        for (int y = 0; y < height_; ++y) {
            auto& cell = cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
            cell = static_cast<std::int8_t>(-cell);
        }
    }
}

void GridStrataRenderer::BetweenScans() {
    assert(grid_ && "the grid stays while Run is on the stack");
    if (field_ == Field::Seeded) {
        GrowGrid(*grid_, *scratch_, maxHeight_);
    }
    if (settings_.invertColours) {
        for (COLORREF& c : colourTable_) {
            c = InvertColour(c);
        }
    }
    if (settings_.invertContours) {
        // A seeded field is negated in grid_, so the next growth starts from the negated heights;
        // negating drawCells_ would be lost in the copy below.
        NegateCellsInUse(field_ == Field::Seeded ? grid_->cells : drawCells_);
    }
    if (field_ == Field::Seeded) {
        drawCells_ = grid_->cells;
    }
}

}  // namespace terrix
