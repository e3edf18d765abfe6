/*
 * Shows a dialog of standard and Borland-style controls and reports what happens in it as lines of
 * text. The constructor ties control ids to handlers, SetupWindow fills the list box, and the
 * handlers for edits, clicks and selections read the control's state and pass a line to print_.
 * The swatches are painted here as well, on WM_DRAWITEM. Template and handlers meet only through
 * the id numbers, so a change to one needs the same change in the other.
 */
#include "tools/dialog-demo/DemoDialog.h"

#include <array>

#include "platform/base/CodePage.h"
#include "platform/dialogs/DialogTemplate.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/gdi/Painter.h"

namespace terrix::demo {

using namespace platform;

namespace {

constexpr DWORD kEdit = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_LEFT;
// BS_OWNERDRAW makes the dialog receive WM_DRAWITEM for the button, which DrawSwatch answers.
constexpr DWORD kSwatch = WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW;

// Template order is tab order.
constexpr std::array<DialogItem, 20> kItems = {{
    {.id = 120, .className = "edit", .x = 8, .y = 8, .cx = 80, .cy = 12, .style = kEdit},
    {.id = 121, .className = "edit", .x = 8, .y = 24, .cx = 80, .cy = 12, .style = kEdit},
    {.id = 130,
     .className = "button",
     .text = "&Shadowing",
     .x = 100,
     .y = 8,
     .cx = 70,
     .cy = 10,
     .style = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX},
    {.id = 140,
     .className = "BorRadio",
     .text = "S&ine",
     .x = 100,
     .y = 22,
     .cx = 50,
     .cy = 10,
     .style = WS_VISIBLE | WS_TABSTOP | WS_GROUP},
    {.id = 141,
     .className = "BorRadio",
     .text = "S&quare",
     .x = 100,
     .y = 33,
     .cx = 50,
     .cy = 10,
     .style = WS_VISIBLE},
    {.id = -1,
     .className = "static",
     .text = "&Items",
     .x = 8,
     .y = 40,
     .cx = 40,
     .cy = 8,
     .style = WS_VISIBLE | SS_LEFT},
    {.id = 150,
     .className = "listbox",
     .x = 8,
     .y = 50,
     .cx = 80,
     .cy = 36,
     .style = WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_GROUP | WS_VSCROLL | LBS_NOTIFY |
              LBS_DISABLENOSCROLL},
    {.id = 160, .className = "button", .x = 102, .y = 50, .cx = 10, .cy = 14, .style = kSwatch},
    {.id = 161, .className = "button", .x = 114, .y = 50, .cx = 10, .cy = 14, .style = kSwatch},
    {.id = 162, .className = "button", .x = 126, .y = 50, .cx = 10, .cy = 14, .style = kSwatch},
    {.id = 163, .className = "button", .x = 138, .y = 50, .cx = 10, .cy = 14, .style = kSwatch},
    {.id = 164, .className = "button", .x = 150, .y = 50, .cx = 10, .cy = 14, .style = kSwatch},
    {.id = 165, .className = "button", .x = 162, .y = 50, .cx = 10, .cy = 14, .style = kSwatch},
    {.id = 166, .className = "button", .x = 174, .y = 50, .cx = 10, .cy = 14, .style = kSwatch},
    {.id = 167, .className = "button", .x = 186, .y = 50, .cx = 10, .cy = 14, .style = kSwatch},
    {.id = -1, .className = "BorShade", .x = 98, .y = 46, .cx = 102, .cy = 22, .style = WS_VISIBLE},
    {.id = -1,
     .className = "static",
     .text = "Swatches",
     .x = 100,
     .y = 72,
     .cx = 60,
     .cy = 8,
     .style = WS_VISIBLE | SS_LEFT},
    {.id = 200,
     .className = "button",
     .text = "&Add",
     .x = 8,
     .y = 92,
     .cx = 40,
     .cy = 14,
     .style = WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON},
    {.id = 1,
     .className = "button",
     .text = "OK",
     .x = 112,
     .y = 92,
     .cx = 40,
     .cy = 14,
     .style = WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
    {.id = 2,
     .className = "button",
     .text = "Cancel",
     .x = 158,
     .y = 92,
     .cx = 40,
     .cy = 14,
     .style = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
}};

// The order of kItems matters beyond tabbing. WS_GROUP on 140 opens a group that lasts until the
// list box 150 opens the next, which puts 140 and 141 together, and the mnemonic of the label
// "&Items" belongs to the control that follows it.
constexpr DialogTemplate kDemoTemplate{
    .caption = "Demo",
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    .x = 20,
    .y = 20,
    .cx = 206,
    .cy = 112,
    .items = kItems,
};

}  // namespace

const Resources& DemoResources() {
    // Built on the first call and kept until the program ends, so the reference stays valid; the
    // template it points to is static too.
    static const Resources resources{
        .strings = nullptr,
        .dialogs = {{"DEMO", &kDemoTemplate}},
        .icons = {},
    };
    return resources;
}

DemoDialog::DemoDialog(Application& application, Window* parent, EventSink print)
    : Dialog(application, parent, "demo"), print_(std::move(print)) {
    // The id is captured by value because the loop variable is gone by the time a handler runs.
    // The captured this ties the handlers to the life of the dialog.
    for (int id : {120, 121}) {
        OnNotification(id, EN_UPDATE, [this, id] { PrintEditText(id); });
    }
    for (int id : {130, 140, 141, 200}) {
        OnClick(id, [this, id] { PrintClick(id); });
    }
    // Relies on the swatches having consecutive ids from kFirstSwatch on.
    for (int id = kFirstSwatch; id < kFirstSwatch + kSwatches; ++id) {
        OnClick(id, [this, id] { PrintClick(id); });
    }
    OnNotification(150, LBN_SELCHANGE, [this] {
        // The index counts from 0, so choosing "two" prints "LBN_SELCHANGE 150 1".
        const LRESULT index = system().SendMessage(Item(150), LB_GETCURSEL, 0, 0);
        print_("LBN_SELCHANGE 150 " + std::to_string(index));
    });
    // The WPARAM can be ignored because the structure behind lParam carries the control's id as
    // well.
    OnMessage(WM_DRAWITEM, [this](WPARAM, LPARAM lParam) { return DrawSwatch(lParam); });
}

void DemoDialog::SetupWindow() {
    // The base class finishes its own setup before the list box is sent its strings.
    Dialog::SetupWindow();
    // The list box has no LBS_SORT style, so the strings keep this order and their indexes are 0,
    // 1 and 2.
    for (const char* item : {"one", "two", "three"}) {
        system().SendMessage(Item(150), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
}

void DemoDialog::PrintEditText(int id) {
    // Holds 255 bytes and the closing zero; longer text is reported cut off.
    char text[256];
    GetDlgItemText(system(), handle(), id, text, sizeof text);
    print_("EN_UPDATE " + std::to_string(id) + " \"" + AnsiToUtf8(text) + "\"");
}

void DemoDialog::PrintClick(int id) {
    std::string line = "BN_CLICKED " + std::to_string(id);
    // Just the check box and the two radio buttons have a state to report, as in "BN_CLICKED 130
    // checked=1"; other clicks print the id alone.
    if (id == 130 || id == 140 || id == 141) {
        line += " checked=" + std::to_string(IsDlgButtonChecked(system(), handle(), id));
    }
    print_(line);
}

LRESULT DemoDialog::DrawSwatch(LPARAM lParam) {
    const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    // The place in the row is also the palette index: the button kFirstSwatch + 3 shows system
    // palette entry 3. The cast to int lets a smaller id come out negative instead of wrapping
    // round.
    const int k = static_cast<int>(item.CtlID) - kFirstSwatch;
    if (k < 0 || k >= kSwatches) {
        // Zero says that the item was not drawn here.
        return 0;
    }
    PALETTEENTRY entry;
    // Read anew at each drawing, so a repaint shows the palette as it is then.
    system().GetSystemPaletteEntries(item.hDC, static_cast<UINT>(k), 1, &entry);
    Painter painter(system().TargetOf(item.hDC));
    const RECT r = item.rcItem;
    const bool pushed = (item.itemState & ODS_SELECTED) != 0;
    painter.Frame(r, RGB(0, 0, 0));
    // A pressed swatch is filled one pixel further in than a released one.
    painter.Fill(Inset(r, pushed ? 2 : 1), RGB(entry.peRed, entry.peGreen, entry.peBlue));
    // Drawn last, since the fill would cover it.
    if ((item.itemState & ODS_FOCUS) != 0) {
        painter.FocusFrame(Inset(r, 2), RGB(255, 255, 255));
    }
    return 1;
}

}  // namespace terrix::demo
