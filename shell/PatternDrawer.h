#pragma once
// The renderer of a program's pattern form, prepared with a pattern as blanking draws it: the
// blank window and `terrix render` draw through it.

#include <memory>

#include "engine/render/GridStrataRenderer.h"
#include "engine/render/ProfileStrataRenderer.h"
#include "shell/BlankPattern.h"

namespace terrix::shell {

class PatternDrawer {
  public:
    PatternDrawer(platform::WindowSystem& system, const Settings& settings, RandomSource& random,
                  PatternForm form);

    StrataRenderer& renderer() { return *renderer_; }

    // Prepares the renderer with the pattern; a wave field is generated with `wave`. False
    // when a stop ended the generation, and the renderer is then not to be run.
    bool Prepare(const BlankPattern& pattern, WaveFunction wave);

  private:
    PatternForm form_;
    ProfileStrataRenderer* profiles_ = nullptr;
    GridStrataRenderer* grid_ = nullptr;
    std::unique_ptr<StrataRenderer> renderer_;
};

}  // namespace terrix::shell
