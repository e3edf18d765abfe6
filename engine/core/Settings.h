#pragma once
// The options of a program that the renderer and the blank window read.

#include <cstdint>

namespace terrix {

struct Settings {
    std::int16_t delay = 0;  // idle minutes before blanking
    bool shadowing = false;
    bool invertColours = false;
    bool invertContours = false;
};

}  // namespace terrix
