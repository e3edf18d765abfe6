/*
 * Turns a button's state into a WM_DRAWITEM request that its parent answers synchronously by
 * drawing, once per paint; a push or release forces such a paint immediately.
 */
#include "platform/controls/OwnerDrawButton.h"

namespace terrix::platform {

void OwnerDrawButton::PushedChanged() {
    Invalidate();
    // Painting now, not later, keeps a press and release handled back to back from merging into
    // one unpushed drawing.
    system().UpdateWindow(hwnd());
}

void OwnerDrawButton::Paint(Painter&, HDC dc, const Font*) {
    DRAWITEMSTRUCT item;
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<UINT>(system().GetDlgCtrlID(hwnd()));
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = (pushed() ? ODS_SELECTED : 0u) | (Enabled() ? 0u : ODS_DISABLED) |
                     (Focused() ? ODS_FOCUS : 0u);
    item.hwndItem = hwnd();
    item.hDC = dc;
    item.rcItem = ClientRect();
    // The parent may draw for as long as it likes, pumping messages meanwhile.
    system().SendMessage(system().GetParent(hwnd()), WM_DRAWITEM, static_cast<WPARAM>(item.CtlID),
                         reinterpret_cast<LPARAM>(&item));
}

}  // namespace terrix::platform
