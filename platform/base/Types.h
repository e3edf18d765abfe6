#pragma once

// The vocabulary of the window system: handles, the message record, rectangles and the
// numbers of messages, show commands, keys and styles.

#include <compare>
#include <cstdint>
#include <functional>

#include "platform/base/Rect.h"

namespace terrix::platform {

using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
// Message parameters keep the classic widths where values are packed into them (a mouse
// position is x in the low word and y in the high word); lParam is wide enough to carry a
// pointer for messages that hand over a record.
using WPARAM = std::uint16_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using COLORREF = std::uint32_t;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// A handle names an object of one kind; 0 is no object. The value is an index and a
// generation, so a handle that outlives its object is recognised as stale.
template <typename Tag>
struct Handle {
    std::uint32_t value = 0;

    constexpr Handle() = default;
    constexpr explicit Handle(std::uint32_t v) : value(v) {}
    constexpr explicit operator bool() const { return value != 0; }
    constexpr auto operator<=>(const Handle&) const = default;
};

using HWND = Handle<struct WindowTag>;
using HDC = Handle<struct DeviceContextTag>;
using HGDIOBJ = Handle<struct GdiObjectTag>;
using HICON = Handle<struct IconTag>;
using HCURSOR = Handle<struct CursorTag>;
// A link in the hook chain: what SetWindowsHook returns and DefHookProc follows.
using HHOOK = Handle<struct HookTag>;
using HMENU = Handle<struct MenuTag>;

// Brushes and pens are GDI objects; they convert to HGDIOBJ for SelectObject and
// DeleteObject, and back explicitly.
struct HBRUSH : HGDIOBJ {
    constexpr HBRUSH() = default;
    constexpr explicit HBRUSH(HGDIOBJ o) : HGDIOBJ(o) {}
};
struct HPEN : HGDIOBJ {
    constexpr HPEN() = default;
    constexpr explicit HPEN(HGDIOBJ o) : HGDIOBJ(o) {}
};

struct MSG {
    HWND hwnd;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    // Of input: where the pointer was on the screen when it happened.
    POINT pt{};
};

// What a journal-record hook sees of one input event.
struct EVENTMSG {
    UINT message = 0;
    UINT paramL = 0;
    UINT paramH = 0;
    DWORD time = 0;
};

constexpr WORD LOWORD(LPARAM l) {
    return static_cast<WORD>(static_cast<std::uintptr_t>(l) & 0xFFFF);
}
constexpr WORD HIWORD(LPARAM l) {
    return static_cast<WORD>((static_cast<std::uintptr_t>(l) >> 16) & 0xFFFF);
}
constexpr LPARAM MAKELPARAM(WORD low, WORD high) {
    return static_cast<LPARAM>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}
// Of a key message's lParam: the modifiers held with it (bits of ours above the character).
constexpr bool KeyWithShift(LPARAM l) {
    return ((static_cast<std::uint64_t>(l) >> 40) & 1) != 0;
}
constexpr bool KeyWithControl(LPARAM l) {
    return ((static_cast<std::uint64_t>(l) >> 41) & 1) != 0;
}
constexpr bool KeyWithAlt(LPARAM l) {
    return ((static_cast<std::uint64_t>(l) >> 29) & 1) != 0;
}
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) |
           (static_cast<COLORREF>(b) << 16);
}

// Messages.
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
// wParam: how the window now shows (SIZE_*); lParam: MAKELPARAM(client width, height).
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUERYOPEN = 0x0013;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
// Asks the owner of an owner-drawn control to draw it; lParam points to a DRAWITEMSTRUCT.
inline constexpr UINT WM_DRAWITEM = 0x002B;
// Asks a control which keys it wants for itself (DLGC_*) before the dialog takes them.
inline constexpr UINT WM_GETDLGCODE = 0x0087;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
// Sent to a dialog once its controls exist; the dialog's own set-up runs there.
inline constexpr UINT WM_INITDIALOG = 0x0110;
// wParam: the control id (or the menu command); lParam: CommandParam(control, notification).
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
// wParam: the distance turned, as a signed word, 120 to a notch, positive away from the user.
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr UINT WM_USER = 0x0400;

// Control messages. Buttons:
inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;
inline constexpr UINT BM_GETSTATE = 0x00F2;
inline constexpr UINT BM_SETSTATE = 0x00F3;
// wParam: BS_DEFPUSHBUTTON or BS_PUSHBUTTON; the dialog moves the default look with the focus.
inline constexpr UINT BM_SETSTYLE = 0x00F4;
// Clicks the button as the user would, notification and all.
inline constexpr UINT BM_CLICK = 0x00F5;
// Edits: the selection as start in the low word and end in the high word of lParam (EM_SETSEL,
// end -1: to the end) and of the result (EM_GETSEL).
inline constexpr UINT EM_GETSEL = 0x00B0;
inline constexpr UINT EM_SETSEL = 0x00B1;
// List boxes. Texts are Windows-1252 bytes; lParam points to a NUL-terminated text.
inline constexpr UINT LB_ADDSTRING = 0x0180;
inline constexpr UINT LB_INSERTSTRING = 0x0181;
inline constexpr UINT LB_DELETESTRING = 0x0182;
inline constexpr UINT LB_RESETCONTENT = 0x0184;
inline constexpr UINT LB_SETCURSEL = 0x0186;
inline constexpr UINT LB_GETCURSEL = 0x0188;
// lParam points to a buffer of at least LB_GETTEXTLEN + 1 bytes.
inline constexpr UINT LB_GETTEXT = 0x0189;
inline constexpr UINT LB_GETTEXTLEN = 0x018A;
inline constexpr UINT LB_GETCOUNT = 0x018B;
inline constexpr UINT LB_GETTOPINDEX = 0x018E;
inline constexpr UINT LB_SETTOPINDEX = 0x0197;
// The height of one item in pixels.
inline constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
inline constexpr LRESULT LB_ERR = -1;
// Dialogs: the default push button's id. DM_GETDEFID answers it in the low word, with
// DC_HASDEFID in the high word (0 when the dialog has no default button).
inline constexpr UINT DM_GETDEFID = WM_USER + 0;
inline constexpr UINT DM_SETDEFID = WM_USER + 1;
inline constexpr WORD DC_HASDEFID = 0x534B;

// Notifications, in WM_COMMAND.
inline constexpr WORD BN_CLICKED = 0;
inline constexpr WORD LBN_SELCHANGE = 1;
inline constexpr WORD LBN_DBLCLK = 2;
inline constexpr WORD EN_SETFOCUS = 0x0100;
inline constexpr WORD EN_KILLFOCUS = 0x0200;
inline constexpr WORD EN_CHANGE = 0x0300;
// The text is about to be shown changed: sent for typing, deleting, pasting and WM_SETTEXT.
inline constexpr WORD EN_UPDATE = 0x0400;
// A character was refused: it does not fit the width or the code page lacks it.
inline constexpr WORD EN_MAXTEXT = 0x0501;

// WM_COMMAND's lParam: the control's handle in the low 32 bits, the notification above them.
constexpr LPARAM CommandParam(HWND control, WORD notification) {
    return static_cast<LPARAM>(static_cast<std::uint64_t>(control.value) |
                               (static_cast<std::uint64_t>(notification) << 32));
}
constexpr HWND CommandWindow(LPARAM lParam) {
    return HWND{static_cast<std::uint32_t>(static_cast<std::uint64_t>(lParam) & 0xFFFFFFFFu)};
}
constexpr WORD CommandCode(LPARAM lParam) {
    return static_cast<WORD>((static_cast<std::uint64_t>(lParam) >> 32) & 0xFFFF);
}

// What WM_GETDLGCODE answers.
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
inline constexpr LRESULT DLGC_HASSETSEL = 0x0008;  // an edit: tabbing into it selects all
inline constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;  // letters are text, not mnemonics
inline constexpr LRESULT DLGC_STATIC = 0x0100;
inline constexpr LRESULT DLGC_BUTTON = 0x2000;

// Owner drawing.
inline constexpr UINT ODT_BUTTON = 4;
inline constexpr UINT ODA_DRAWENTIRE = 0x0001;
inline constexpr UINT ODA_SELECT = 0x0002;
inline constexpr UINT ODA_FOCUS = 0x0004;
inline constexpr UINT ODS_SELECTED = 0x0001;
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_FOCUS = 0x0010;

// System commands, in WM_SYSCOMMAND's wParam.
inline constexpr WPARAM SC_SIZE = 61440;
inline constexpr WPARAM SC_MOVE = 61456;
inline constexpr WPARAM SC_MINIMIZE = 61472;
inline constexpr WPARAM SC_MAXIMIZE = 61488;
inline constexpr WPARAM SC_CLOSE = 61536;
inline constexpr WPARAM SC_KEYMENU = 61696;
inline constexpr WPARAM SC_RESTORE = 61728;
inline constexpr WPARAM SC_TASKLIST = 61744;

// Menus.
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;
// TrackPopupMenu: opened from the keyboard, the first item is highlighted at once.
inline constexpr UINT TPM_SELECTFIRST = 0x0001;

// Class styles: the class's windows get WM_LBUTTONDBLCLK for a second press that follows the
// first closely (an icon always does).
inline constexpr UINT CS_DBLCLKS = 0x0008;

// Show commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOW = 5;

// What WM_SIZE tells of the window.
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;

// Window styles.
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
inline constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
// Of a control in a dialog: Tab stops at it; a group (of radio buttons) starts at it.
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD DS_MODALFRAME = 0x00000080;
// Button styles, in the low bits of a button's style.
inline constexpr DWORD BS_PUSHBUTTON = 0x0;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
inline constexpr DWORD BS_AUTOCHECKBOX = 0x3;
inline constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
inline constexpr DWORD BS_OWNERDRAW = 0xB;
inline constexpr DWORD BS_TYPEMASK = 0xF;
inline constexpr WPARAM BST_UNCHECKED = 0;
inline constexpr WPARAM BST_CHECKED = 1;
// Edit styles: without ES_AUTOHSCROLL an edit holds only what its width shows.
inline constexpr DWORD ES_LEFT = 0x0000;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
// List box styles.
inline constexpr DWORD LBS_NOTIFY = 0x0001;
inline constexpr DWORD LBS_SORT = 0x0002;
// Without it a list box is made whole rows tall, shorter than asked if need be.
inline constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
inline constexpr DWORD LBS_DISABLENOSCROLL = 0x1000;
// Static styles.
inline constexpr DWORD SS_LEFT = 0x0000;
inline constexpr DWORD SS_CENTER = 0x0001;
inline constexpr DWORD SS_RIGHT = 0x0002;
inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// PeekMessage.
inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;

// Mouse key states in wParam of mouse messages.
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;
inline constexpr WPARAM MK_MBUTTON = 0x0010;

// Virtual keys.
inline constexpr WPARAM VK_BACK = 0x08;
inline constexpr WPARAM VK_TAB = 0x09;
inline constexpr WPARAM VK_RETURN = 0x0D;
inline constexpr WPARAM VK_SHIFT = 0x10;
inline constexpr WPARAM VK_CONTROL = 0x11;
inline constexpr WPARAM VK_MENU = 0x12;
inline constexpr WPARAM VK_ESCAPE = 0x1B;
inline constexpr WPARAM VK_SPACE = 0x20;
inline constexpr WPARAM VK_PRIOR = 0x21;
inline constexpr WPARAM VK_NEXT = 0x22;
inline constexpr WPARAM VK_END = 0x23;
inline constexpr WPARAM VK_HOME = 0x24;
inline constexpr WPARAM VK_LEFT = 0x25;
inline constexpr WPARAM VK_UP = 0x26;
inline constexpr WPARAM VK_RIGHT = 0x27;
inline constexpr WPARAM VK_DOWN = 0x28;
inline constexpr WPARAM VK_INSERT = 0x2D;
inline constexpr WPARAM VK_DELETE = 0x2E;
inline constexpr WPARAM VK_F1 = 0x70;
// Letters and digits are their upper-case ASCII codes: 'A' … 'Z', '0' … '9'.

// Journal hooks.
inline constexpr int WH_JOURNALRECORD = 0;
inline constexpr int HC_ACTION = 0;
inline constexpr int HC_SYSMODALON = 4;
inline constexpr int HC_SYSMODALOFF = 5;

// Message boxes.
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_ICONSTOP = 0x0010;
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONMASK = 0x00F0;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;

// Pen styles.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_NULL = 5;

struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = 0;
    UINT itemState = 0;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    DWORD itemData = 0;
};

struct PALETTEENTRY {
    BYTE peRed = 0;
    BYTE peGreen = 0;
    BYTE peBlue = 0;
    BYTE peFlags = 0;
};

// A window procedure may carry state (the class library's carries its window system).
using WNDPROC = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

}  // namespace terrix::platform
