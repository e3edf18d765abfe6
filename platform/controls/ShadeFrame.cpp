/*
 * Paints the groove along the client area; no font is needed.
 */
#include "platform/controls/ShadeFrame.h"

namespace terrix::platform {

void ShadeFrame::Paint(Painter& painter, HDC, const Font*) {
    look().ShadeFrame(painter, ClientRect());
}

}  // namespace terrix::platform
