#pragma once
// A pattern dialog with a live preview: a strata renderer drawing into the owner-drawn button
// 100. The renderer pumps messages from inside the button's paint for as long as it draws, so
// every handler of the dialog may run nested in it. Three rules keep that safe: a paint while
// a restart is pending only stops the drawing; a paint while the renderer runs starts
// nothing; and the dialog never ends while the renderer runs, but stops it and looks again on
// a timer, so the dialog's records and the renderer outlive the drawing that uses them. A
// drawing starts only in the dialog's own loop, never in that of a box shown over it.

#include <string>

#include "engine/render/StrataRenderer.h"
#include "patterns/dialogs/ValueEdits.h"
#include "platform/base/Types.h"
#include "platform/classlib/Dialog.h"
#include "platform/system/StringTable.h"

namespace terrix::editors {

class PreviewDialog : public platform::Dialog {
  public:
    static constexpr int kPreview = 100;
    static constexpr platform::UINT kRestartTimer = 2;
    static constexpr platform::UINT kCloseTimer = 3;
    static constexpr platform::UINT kTimerIntervalMs = 100;

    // The renderer of the preview, which the dialog holds; tests watch the drawing through it.
    virtual StrataRenderer& preview() = 0;
    // OK takes what the value edits show, or the dialog stays open.
    bool CanClose() override;

  protected:
    // `strings` gives the texts of the messages.
    PreviewDialog(platform::Application& application, platform::Window* parent,
                  std::string templateName, const platform::StringTable& strings);

    // No restart pending, and the renderer opened on the preview button: part of the set-up.
    void OpenPreview();
    // A new drawing 100 ms on, with the working records as they are then; one for a whole
    // burst of changes.
    void ScheduleRestart();
    // When CanClose agrees (every value edit shows a value it takes): hands back (HandBack)
    // and ends with IDOK once the preview has stopped.
    void Ok() override;
    // Ends with IDCANCEL once the preview has stopped; nothing is handed back.
    void Cancel() override;

    // Prepares the renderer with the working records and runs it; Run returns only after a
    // stop request.
    virtual void DrawPreview() = 0;
    // Copies the working records into the program's, on OK.
    virtual void HandBack() = 0;
    // The dialog's other owner-drawn controls.
    virtual void DrawOtherItem(const platform::DRAWITEMSTRUCT&) {}
    // Runs as a restart is scheduled, after the preview is invalidated: for controls that
    // show what the preview draws.
    virtual void RestartScheduled() {}
    // The dialog's timers other than the preview's.
    virtual void OtherTimer(platform::UINT) {}
    // Runs once the preview has stopped and is closed, just before the dialog ends: what the
    // dialog gives back of its own.
    virtual void PreviewClosed() {}

    const platform::StringTable& strings_;
    // The edits whose text OK takes, which each dialog names.
    ValueEdits valueEdits_;

  private:
    void PaintPreview();
    // No other modal loop (a message box over the dialog) runs inside the dialog's: only
    // there may a drawing start, since the loop it runs in cannot end before it does.
    bool InOwnLoop();
    void RestartPreview();
    void CloseWhenStopped(int code);
    void Closing();

    bool restartPending_ = false;
    int closeCode_ = platform::IDCANCEL;
};

}  // namespace terrix::editors
