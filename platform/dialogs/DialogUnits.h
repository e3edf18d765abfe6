#pragma once

// Dialog units and pixels: four horizontal units make the dialog font's average character
// width (and a sixth more, so that the layouts hold their words), eight vertical units its
// line height, so a dialog keeps its proportions at every density of the display.

#include "platform/base/Types.h"
#include "platform/gdi/Font.h"

namespace terrix::platform {

struct DialogBaseUnits {
    int width = 0;   // 7/6 of the average width of the letters A to Z and a to z, rounded
    int height = 0;  // the font's line height
};

DialogBaseUnits BaseUnitsOf(const Font& font);

// Units to pixels, rounded to the nearest pixel (halves away from zero), each edge on its own,
// so that controls that meet in units meet in pixels.
int DialogUnitsToPixelsX(const DialogBaseUnits& base, int units);
int DialogUnitsToPixelsY(const DialogBaseUnits& base, int units);
RECT MapDialogRect(const DialogBaseUnits& base, const RECT& units);

}  // namespace terrix::platform
