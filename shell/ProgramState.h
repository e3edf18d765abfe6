#pragma once
// Everything one running program holds: its configuration's records (the options and the
// current pattern with the list), its one random source, and for a wave field the wave that
// is current. The program entry owns it for the whole run and hands it to the main window,
// the blank window and the dialogs.

#include <functional>
#include <optional>

#include "engine/generators/RandomSource.h"
#include "engine/generators/WaveField.h"
#include "platform/system/Backend.h"
#include "shell/ProgramConfig.h"

namespace terrix::shell {

struct ProgramState {
    ProgramConfig config;
    RandomSource random;
    // The wave a wave field is generated with; set when the blank window is made.
    WaveFunction currentWave = nullptr;
    // What beside the display may hold idle blanking back (the session bus), asked only when
    // blanking would start; nothing when empty.
    std::function<std::optional<platform::Inhibition>()> otherInhibition;
};

inline Settings& SettingsOf(ProgramConfig& config) {
    return std::visit([](auto& c) -> Settings& { return c.settings; }, config);
}

// The wave of a wave kind as a list read from a file may hold it: 0 is the sine, 1 the
// square, and any other value the sawtooth.
inline WaveFunction CurrentWaveOf(WaveKind kind) {
    switch (static_cast<int>(kind)) {
        case 0:
            return WaveFunctionOf(WaveKind::Sine);
        case 1:
            return WaveFunctionOf(WaveKind::Square);
        default:
            return WaveFunctionOf(WaveKind::Sawtooth);
    }
}

// The wave current at start: the one the list read from the file names; none for the
// programs without a wave field.
inline WaveFunction ListedWave(const ProgramConfig& config) {
    if (const auto* waves = std::get_if<Terrix4Config>(&config)) {
        return CurrentWaveOf(waves->patterns.waveKind);
    }
    return nullptr;
}

}  // namespace terrix::shell
