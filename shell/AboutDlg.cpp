/*
 * Writes the version text when the dialog is set up and paints the program's icon into an
 * owner-drawn control. The icon is loaded during setup under the application's name, read at each
 * WM_DRAWITEM and destroyed with the dialog.
 */
#include "shell/AboutDlg.h"

#include <algorithm>

#include "platform/classlib/Application.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/gdi/Painter.h"
#include "platform/gdi/StylePainter.h"

namespace terrix::shell {

using namespace platform;

AboutDlg::AboutDlg(Application& application, Window* parent)
    : Dialog(application, parent, "about") {
    OnMessage(WM_DRAWITEM, [this](WPARAM, LPARAM lParam) { return DrawIcon(lParam); });
}

AboutDlg::~AboutDlg() {
    if (icon_) {
        system().DestroyIcon(icon_);
    }
}

void AboutDlg::SetupWindow() {
    Dialog::SetupWindow();
    SetDlgItemText(system(), handle(), kVersionId, kVersion);
    // A repeated setup keeps the handle already held, so none is leaked.
    if (!icon_) {
        icon_ = system().LoadIcon(application().name());
    }
}

LRESULT AboutDlg::DrawIcon(LPARAM lParam) {
    const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (static_cast<int>(item.CtlID) != kIconId) {
        return 0;
    }
    const RECT r = item.rcItem;
    // The icon's usual size grows with the density, as the text beside it does.
    const int room = std::min(r.right - r.left, r.bottom - r.top);
    // At 144 dpi this is one and a half times kIconSize, capped by the control's shorter side.
    const int size = std::min(room, StylePainter::kIconSize * system().backend().Dpi() / 96);
    Painter painter(system().TargetOf(item.hDC));
    // The frame comes before the image check, so it appears even without an icon.
    StylePainter().Face(painter, r);
    const IconImage* image = system().GetIconImage(icon_, size);
    if (image == nullptr || size <= 0) {
        return 1;  // a program without an icon shows an empty frame
    }
    // Centred: 40 pixels of width and a 32-pixel icon leave 4 on either side.
    const int x = r.left + (r.right - r.left - size) / 2;
    const int y = r.top + (r.bottom - r.top - size) / 2;
    if (image->width != size || image->height != size) {
        painter.Icon(ScaledIcon(*image, size, size), x, y);
    } else {
        painter.Icon(*image, x, y);
    }
    return 1;
}

}  // namespace terrix::shell
