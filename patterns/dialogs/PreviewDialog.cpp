#include "patterns/dialogs/PreviewDialog.h"

#include <utility>
#include <vector>

namespace terrix::editors {

using namespace platform;

PreviewDialog::PreviewDialog(Application& application, Window* parent, std::string templateName,
                             const StringTable& strings)
    : Dialog(application, parent, std::move(templateName)), strings_(strings) {
    OnMessage(WM_DRAWITEM, [this](WPARAM, LPARAM lParam) -> LRESULT {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item.CtlType == ODT_BUTTON && item.CtlID == kPreview) {
            PaintPreview();
        } else {
            DrawOtherItem(item);
        }
        return 1;
    });
    OnMessage(WM_TIMER, [this](WPARAM wParam, LPARAM) -> LRESULT {
        if (wParam == kRestartTimer) {
            RestartPreview();
        } else if (wParam == kCloseTimer) {
            Closing();
        } else {
            OtherTimer(static_cast<UINT>(wParam));
        }
        return 1;
    });
}

void PreviewDialog::OpenPreview() {
    restartPending_ = false;
    preview().Open(Item(kPreview));
}

void PreviewDialog::ScheduleRestart() {
    // One restart for a whole burst of changes.
    if (restartPending_) {
        return;
    }
    restartPending_ = true;
    system().InvalidateRect(Item(kPreview), nullptr, false);
    RestartScheduled();
    system().SetTimer(handle(), kRestartTimer, kTimerIntervalMs);
}

void PreviewDialog::PaintPreview() {
    // Preparing and running pump messages, so this paint may come while a generation or a
    // drawing is on the stack: it then starts nothing, and a pending restart only stops it.
    if (restartPending_) {
        preview().RequestStop();
    } else if (!preview().IsRunning()) {
        if (!InOwnLoop()) {
            // A box over the dialog: its loop cannot end while a drawing started inside it
            // runs. The drawing waits for the dialog's own loop.
            restartPending_ = true;
            system().SetTimer(handle(), kRestartTimer, kTimerIntervalMs);
            return;
        }
        DrawPreview();
    }
}

bool PreviewDialog::InOwnLoop() {
    const std::vector<HWND>& modal = system().ModalWindows();
    return modal.empty() || modal.back() == handle();
}

void PreviewDialog::RestartPreview() {
    if (!InOwnLoop()) {
        return;  // the timer ticks on until the box over the dialog has closed
    }
    system().InvalidateRect(Item(kPreview), nullptr, false);
    system().KillTimer(handle(), kRestartTimer);
    restartPending_ = false;
}

bool PreviewDialog::CanClose() {
    return valueEdits_.TakeAll(system(), strings_, handle());
}

void PreviewDialog::Ok() {
    if (!CanClose()) {
        return;
    }
    HandBack();
    CloseWhenStopped(IDOK);
}

void PreviewDialog::Cancel() {
    CloseWhenStopped(IDCANCEL);
}

void PreviewDialog::CloseWhenStopped(int code) {
    closeCode_ = code;
    Closing();
}

void PreviewDialog::Closing() {
    // The records and the renderer must outlive the generation or drawing that uses them.
    if (preview().IsRunning()) {
        preview().RequestStop();
        system().SetTimer(handle(), kCloseTimer, kTimerIntervalMs);
        return;
    }
    system().KillTimer(handle(), kCloseTimer);
    preview().Close();
    PreviewClosed();
    EndDialog(closeCode_);
}

}  // namespace terrix::editors
