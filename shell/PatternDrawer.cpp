/*
 * Makes the one renderer that suits a program's pattern form and hands it patterns in the shape it
 * takes. The form is fixed at construction, and it decides which of the two typed pointers is set;
 * both only borrow from the owning base pointer. Prepare switches on the same form, so it uses
 * only the pointer that was set.
 */
#include "shell/PatternDrawer.h"

namespace terrix::shell {

PatternDrawer::PatternDrawer(platform::WindowSystem& system, const Settings& settings,
                             RandomSource& random, PatternForm form)
    : form_(form) {
    if (form == PatternForm::Profiles) {
        auto renderer = std::make_unique<ProfileStrataRenderer>(system, settings);
        profiles_ = renderer.get();
        renderer_ = std::move(renderer);
    } else {
        auto renderer = std::make_unique<GridStrataRenderer>(system, settings, random);
        grid_ = renderer.get();
        renderer_ = std::move(renderer);
    }
}

bool PatternDrawer::Prepare(const BlankPattern& pattern, WaveFunction wave) {
    switch (form_) {
        case PatternForm::Profiles:
            profiles_->Prepare(pattern.xProfile, pattern.yProfile, pattern.colours);
            return true;
        case PatternForm::SeededField:
            grid_->Prepare(pattern.seed, pattern.colours);
            return true;
        case PatternForm::WaveField:
            break;
    }
    // Only the wave field can fail, when its generation is stopped early.
    bool ok = false;
    grid_->Prepare(pattern.seed, pattern.colours, wave, ok);
    return ok;
}

}  // namespace terrix::shell
