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
    const int room = std::min(r.right - r.left, r.bottom - r.top);
    Painter painter(system().TargetOf(item.hDC));
    StylePainter().Face(painter, r);
    const IconImage* image = system().GetIconImage(icon_, room);
    if (image == nullptr || room <= 0) {
        return 1;  // a program without an icon shows an empty frame
    }
    if (image->width > room || image->height > room) {
        const IconImage scaled = ScaledIcon(*image, room, room);
        painter.Icon(scaled, r.left, r.top);
    } else {
        painter.Icon(*image, r.left + (r.right - r.left - image->width) / 2,
                     r.top + (r.bottom - r.top - image->height) / 2);
    }
    return 1;
}

}  // namespace terrix::shell
