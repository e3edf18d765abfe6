#pragma once

// The window system of one program: window classes and the window tree, show states (an
// iconic window it draws itself, as its picture and title), activation, focus and mouse
// capture, painting, drawing, menus, icons, message boxes and the clock. It
// puts together the message queue, the timers, the journal-record hook chain and the
// translation of input, which keep their own state. Everything runs on the thread that owns
// it; the backend is polled inside PeekMessage and GetMessage.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/Types.h"
#include "platform/gdi/Framebuffer.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/HandleTable.h"
#include "platform/gdi/IconImage.h"
#include "platform/system/Backend.h"
#include "platform/system/HookChain.h"
#include "platform/system/InputTranslator.h"
#include "platform/system/Menu.h"
#include "platform/system/MessageQueue.h"
#include "platform/system/TimerQueue.h"

namespace terrix::platform {

class Font;
class FontSource;
struct Resources;

struct WNDCLASS {
    std::string lpszClassName;
    WNDPROC lpfnWndProc = nullptr;
    HICON hIcon;
    HCURSOR hCursor;
    // NULL_BRUSH (or none) leaves the area unerased: a window shows what was beneath it.
    HBRUSH hbrBackground;
    // The mouse passes through the class's windows to what lies beneath them: a frame drawn
    // around other controls must not take their clicks.
    bool mouseTransparent = false;
    UINT style = 0;  // CS_DBLCLKS
};

// What a popup menu is asked to do, for the runner that shows it.
struct MenuRequest {
    HMENU menu;
    POINT at;     // its top left, where it fits
    RECT anchor;  // what it opens beside (the point, or an icon): at an edge of the screen it
                  // goes to the anchor's other side
    HWND owner;
    UINT flags = 0;  // TPM_SELECTFIRST
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase = FALSE;
    RECT rcPaint;
};

class WindowSystem {
  public:
    explicit WindowSystem(Backend& backend);
    ~WindowSystem();
    WindowSystem(const WindowSystem&) = delete;
    WindowSystem& operator=(const WindowSystem&) = delete;

    Backend& backend() { return backend_; }

    // Classes and windows. Texts are Windows-1252 bytes.
    bool RegisterClass(const WNDCLASS& wc);
    HWND CreateWindow(std::string_view className, std::string_view title, DWORD style, int x, int y,
                      int width, int height, HWND parent, void* createParam = nullptr);
    // A child window with its control id, which it has from its WM_CREATE on.
    HWND CreateControl(std::string_view className, std::string_view text, DWORD style,
                       const RECT& rect, HWND parent, int id, void* createParam = nullptr);
    int GetDlgCtrlID(HWND hwnd) const;
    // The first child of `parent` with the control id; none when there is none.
    HWND GetDlgItem(HWND parent, int id) const;
    // The children of a window, bottom (first created) first.
    std::vector<HWND> GetChildren(HWND parent) const;
    // The visible top-level windows, bottom first.
    const std::vector<HWND>& TopLevelOrder() const { return zOrder_; }
    // What a top-level window is to the display, and whom it belongs to; set before showing.
    void SetWindowRole(HWND hwnd, WindowRole role, HWND owner = HWND{});
    bool DestroyWindow(HWND hwnd);
    bool IsWindow(HWND hwnd) const;
    // Returns whether the window was visible before.
    bool ShowWindow(HWND hwnd, int command);
    bool IsWindowVisible(HWND hwnd) const;
    bool IsIconic(HWND hwnd) const;
    HWND FindWindow(std::string_view className, const char* title = nullptr) const;
    // Whether another instance of the program runs for this user on this display. The first
    // call takes the program's lock, which this process then holds for the rest of its life
    // (a second window system in it sees the lock taken); later calls give the same answer.
    bool AnotherInstanceRuns(std::string_view programName);
    // When AnotherInstanceRuns said so: the process that holds the lock, as its file names
    // it; 0 when unknown.
    long InstanceHolder(std::string_view programName) const;
    bool BringWindowToTop(HWND hwnd);
    bool GetClientRect(HWND hwnd, RECT& rect) const;
    // The client area's place on the screen (top-level) or in its parent (child).
    bool GetWindowRect(HWND hwnd, RECT& rect) const;
    bool MoveWindow(HWND hwnd, int x, int y, int width, int height);
    HWND GetParent(HWND hwnd) const;
    std::string GetWindowText(HWND hwnd) const;
    bool SetWindowText(HWND hwnd, std::string_view text);
    bool IsChild(HWND parent, HWND hwnd) const;
    std::string GetClassName(HWND hwnd) const;
    DWORD GetStyle(HWND hwnd) const;
    bool EnableWindow(HWND hwnd, bool enable);
    bool IsWindowEnabled(HWND hwnd) const;
    HWND SetActiveWindow(HWND hwnd);
    HWND GetActiveWindow() const { return active_; }
    HWND SetFocus(HWND hwnd);
    HWND GetFocus() const { return focus_; }
    HWND SetCapture(HWND hwnd);
    // Only the window that holds the capture gives it back; returns whether it did. A
    // covering popup that gives back its capture gives back the grabs with it.
    bool ReleaseCapture(HWND holder);
    HWND GetCapture() const { return capture_; }
    // Where the pointer was at the latest mouse input taken from the backend, on the screen;
    // ahead of the mouse messages still queued, which a window being dragged needs.
    POINT GetCursorPos() const { return cursor_; }
    // Modal loops say when they run, innermost last, so that the session's end can close them
    // before the main window.
    void EnterModal(HWND hwnd);
    void LeaveModal(HWND hwnd);
    const std::vector<HWND>& ModalWindows() const { return modal_; }
    // The main window of the program: the session's end and a lost display close it.
    void SetMainWindow(HWND hwnd) { mainWindow_ = hwnd; }
    HWND GetMainWindow() const { return mainWindow_; }
    // The object a class library keeps behind a window.
    void SetWindowData(HWND hwnd, void* data);
    void* GetWindowData(HWND hwnd) const;
    // The default processing: also the system commands (WM_SYSCOMMAND), Alt+Space, and the
    // mouse on an icon (a click opens its system menu, a double click asks WM_QUERYOPEN).
    LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    // Painting: an invalid area leads to a later WM_PAINT.
    bool InvalidateRect(HWND hwnd, const RECT* rect, bool erase);
    bool ValidateRect(HWND hwnd, const RECT* rect);
    bool UpdateWindow(HWND hwnd);
    HDC BeginPaint(HWND hwnd, PAINTSTRUCT& ps);
    void EndPaint(HWND hwnd, const PAINTSTRUCT& ps);

    // Messages.
    bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    bool PeekMessage(MSG& msg, HWND filter, UINT first, UINT last, UINT flags);
    // Waits for a message; false when it is WM_QUIT.
    bool GetMessage(MSG& msg, HWND filter, UINT first, UINT last);
    bool TranslateMessage(const MSG& msg);
    LRESULT DispatchMessage(const MSG& msg);
    // A filter sees every message before it is dispatched, whichever loop pumps it, the newest
    // filter first; a filter that returns true has handled the message, which then goes no
    // further. Dialogs do their keyboard navigation here, also while a preview's own loop runs.
    using MessageFilter = std::function<bool(const MSG&)>;
    int AddMessageFilter(MessageFilter filter);
    void RemoveMessageFilter(int id);
    void PostQuitMessage(int exitCode);
    // Ends the program where it stands: the backend gives back the screen and the grabs
    // first. For a pump that takes WM_QUIT outside the main loop.
    [[noreturn]] void ExitProgram(int exitCode);
    // How long the session's end waits for the modal loops to end, once their windows have
    // been asked to close, before the main window's shutdown runs in their midst.
    static constexpr std::int64_t kModalCloseDeadlineMs = 1000;

    // Timers and the clock. WM_TIMER carries the id's low word in wParam and the whole id in
    // lParam (TimerQueue::IdOf).
    UINT SetTimer(HWND hwnd, UINT id, UINT periodMs);
    bool KillTimer(HWND hwnd, UINT id);
    // How many timers a program may have running at once.
    void SetTimerLimit(int limit) { timers_.SetLimit(limit); }
    // How many timers run now, for a check that none is left behind.
    std::size_t TimerCount() const { return timers_.size(); }
    DWORD GetTickCount();
    TimeOfDay GetTimeOfDay();

    // The journal-record hook chain. SetWindowsHook returns the link to the hook that was
    // installed before, which the new hook hands to DefHookProc to pass a call on.
    HHOOK SetWindowsHook(int kind, HOOKPROC proc);
    bool UnhookWindowsHook(int kind, HOOKPROC proc);
    LRESULT DefHookProc(int code, WPARAM wParam, LPARAM lParam, HHOOK* next);
    // Input that happened outside this program: it runs the hook chain and is not queued.
    void RecordForeignInput(const EVENTMSG& record);

    // Drawing.
    HDC GetDC(HWND hwnd);
    int ReleaseDC(HWND hwnd, HDC dc);
    HGDIOBJ GetStockObject(int which) const { return gdi_.GetStockObject(which); }
    HBRUSH CreateSolidBrush(COLORREF colour) { return gdi_.CreateSolidBrush(colour); }
    HPEN CreatePen(int style, int width, COLORREF colour) {
        return gdi_.CreatePen(style, width, colour);
    }
    HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) { return gdi_.SelectObject(dc, object); }
    bool DeleteObject(HGDIOBJ object) { return gdi_.DeleteObject(object); }
    bool Rectangle(HDC dc, int left, int top, int right, int bottom) {
        return gdi_.Rectangle(dc, left, top, right, bottom);
    }
    UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries) const;
    // Where a context draws, for a Painter; null when the context or its window has gone.
    const DrawTarget* TargetOf(HDC dc) const { return gdi_.TargetOf(dc); }
    GdiCounts LiveGdi() const { return gdi_.Live(); }

    // The program's resources (strings, icons, dialog templates), which must outlive the
    // window system; none until the program sets them.
    void SetResources(const Resources* resources) { resources_ = resources; }
    const Resources* resources() const { return resources_; }

    // Fonts. Message boxes and controls draw their text in the dialog font, which comes from
    // the font source the program installs (platform_fonts has one); the source must outlive
    // the window system.
    void SetFontSource(const FontSource* source);
    // The dialog font at the display's density (backend().Dpi()), opened on first use; null,
    // and the reason, when there is none.
    const Font* DialogFont(std::string& error);

    // Menus. Texts are Windows-1252 bytes with their & mnemonics. A window's system menu is
    // made with the system's items when it is first asked for; `revert` gives up the
    // program's changes (the next call makes it afresh) and returns none.
    HMENU GetSystemMenu(HWND hwnd, BOOL revert);
    HMENU CreatePopupMenu();
    bool DestroyMenu(HMENU menu);
    bool AppendMenu(HMENU menu, UINT flags, WPARAM id, std::string_view text);
    bool RemoveMenu(HMENU menu, UINT item, UINT flags);
    // MF_ENABLED, MF_GRAYED or MF_DISABLED; returns the item's bits before, -1 for no item.
    int EnableMenuItem(HMENU menu, UINT item, UINT flags);
    // -1 for no menu.
    int GetMenuItemCount(HMENU menu) const;
    // 0 for a separator, 0xFFFF when there is no item at the position.
    WPARAM GetMenuItemID(HMENU menu, int position) const;
    // Copies at most size - 1 bytes of the item's text and a NUL; returns the bytes copied.
    int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags) const;
    // The item's MF_ bits, 0xFFFFFFFF when there is no such item.
    UINT GetMenuState(HMENU menu, UINT item, UINT flags) const;
    // Every item in order, for the popup that shows them; null for no menu.
    const std::vector<MenuItem>* GetMenuItems(HMENU menu) const;
    // Pops the menu up with its top left at (x, y) on the screen, beside `anchor` if given,
    // and waits until the user chooses an item (its id is returned) or closes it (0). An item
    // chosen from the owner's own system menu is also posted to the owner as WM_SYSCOMMAND.
    // The runner that the controls level installs (InstallMenuPopup) shows it; without one
    // nothing is chosen.
    WPARAM TrackPopupMenu(HMENU menu, UINT flags, int x, int y, HWND owner,
                          const RECT* anchor = nullptr);
    using MenuRunner = std::function<WPARAM(WindowSystem& system, const MenuRequest& request)>;
    void SetMenuRunner(MenuRunner runner) { menuRunner_ = std::move(runner); }
    // A mouse message that a popup took while it closed goes to the window under msg.pt, as
    // if it had been there first; false when no window of ours that takes input is there.
    bool RepostMouseMessage(const MSG& msg);

    // Icons from the program's resources: PNG pictures of several sizes, none when there is
    // no icon of that name or none of its pictures can be read.
    HICON LoadIcon(std::string_view name);
    bool DestroyIcon(HICON icon);
    // Of an icon's pictures the one nearest to `size` (of two as near, the larger one); null
    // for no icon.
    const IconImage* GetIconImage(HICON icon, int size) const;

    // A modal message box; returns the button that answered it. A backend may answer it (the
    // headless one, from its script); otherwise the runner that the dialogs level installs
    // (InstallMessageBox) shows it, and without one it is written to stderr.
    int MessageBox(HWND owner, std::string_view text, std::string_view caption, UINT style);
    // `title` is the caption in the system's bytes, for the box's window.
    using MessageBoxRunner = int (*)(WindowSystem& system, const MessageBoxRequest& request,
                                     std::string_view title);
    void SetMessageBoxRunner(MessageBoxRunner runner) { messageBoxRunner_ = runner; }

    // The pixels behind a window: a top-level window's own buffer, or its top-level's for a
    // child, with the window's area in it. For snapshots and tests.
    const Framebuffer* PixelsOf(HWND hwnd, RECT* area = nullptr) const;
    // How many posted and input messages wait in the queue, how many of them are input, and
    // what a flood of input has done to it so far.
    std::size_t QueuedCount() const { return queue_.size(); }
    std::size_t QueuedInputCount() const { return queue_.inputCount(); }
    const MessageQueue::Figures& QueueFigures() const { return queue_.figures(); }

  private:
    struct WindowClass;
    struct WindowRec;

    WindowRec* Find(HWND hwnd);
    const WindowRec* Find(HWND hwnd) const;
    const WindowClass* FindClass(std::string_view name) const;
    WindowRec& TopLevelOf(WindowRec& w);
    void UpdateTargets(WindowRec& w);
    void ResizeTopLevel(WindowRec& w, const RECT& screenRect);
    void ShowOnScreen(WindowRec& w);
    void ActivateNextTopLevel(HWND leaving);
    bool IsEffectivelyEnabled(const WindowRec& w) const;
    HWND WindowAt(POINT screen) const;
    POINT ScreenOrigin(const WindowRec& w) const;
    // Where a top-level window lies on the screen: its icon's place while it is iconic.
    RECT ScreenArea(const WindowRec& w) const;
    // What the screen shows of a top-level window: its icon's picture while it is iconic.
    Framebuffer& ShownPixels(WindowRec& w);
    void ShowAsIcon(WindowRec& w);
    void DrawIconOf(WindowRec& w);
    bool WantsDoubleClicks(HWND hwnd) const;
    void DetectDoubleClick(TranslatedInput& input, POINT screen);
    Menu* FindMenu(HMENU menu);
    const Menu* FindMenu(HMENU menu) const;
    void UpdateSystemMenu(WindowRec& w);
    LRESULT SystemCommand(HWND hwnd, WPARAM command);
    void OpenSystemMenu(HWND hwnd, UINT flags);
    // Where a window's menus open: below its icon or its top left corner.
    RECT MenuAnchor(const WindowRec& w) const;
    LRESULT IconMouse(HWND hwnd, UINT message);
    void Restore(HWND hwnd);
    void MoveOnScreen(WindowRec& w, POINT topLeft);
    void RunMoveLoop(HWND hwnd);
    void RunTaskList(HWND hwnd);

    Pixel BackgroundPixel(const WindowRec& w, bool& none) const;
    void PollInput();
    // The queue's figures on stderr, when TERRIX_QUEUE_FIGURES is set.
    void ReportQueueFigures() const;
    void HandleRequest(const SystemRequest& request);
    // The display shows the top-level window with its top left at `place`.
    void TakePlaceFromDisplay(HWND hwnd, POINT place);
    // The maximised top-level windows take the screen's new size, and are told by WM_SIZE.
    void FitMaximizedToScreen();
    // The session ends, or the display went: the program's shutdown is to run.
    void AskToClose();
    void CloseWhenNothingModal();
    void InvalidateChildren(WindowRec& w, const RECT& area, bool erase);
    bool TakePaintIn(const WindowRec& w, MSG& msg, HWND filter, UINT first, UINT last);
    HWND CreateWindowWithId(std::string_view className, std::string_view title, DWORD style, int x,
                            int y, int width, int height, HWND parent, int id, void* createParam);
    void HandleInput(const InputEvent& event);
    void PresentChanged();
    bool TakePaint(MSG& msg, HWND filter, UINT first, UINT last);
    DWORD TickAt(std::int64_t micros) const;
    bool Matches(const MSG& msg, HWND filter, UINT first, UINT last) const;

    Backend& backend_;
    Gdi gdi_;
    std::vector<std::unique_ptr<WindowClass>> classes_;
    std::vector<std::unique_ptr<WindowRec>> windows_;  // slot per index; null when free
    std::vector<std::uint16_t> windowGenerations_;
    std::vector<HWND> zOrder_;  // visible top-level windows, top last
    MessageQueue queue_;
    TimerQueue timers_;
    HookChain hooks_;
    InputTranslator input_;
    HWND active_;
    HWND focus_;
    HWND capture_;
    HWND grabbed_;
    std::int64_t nextFrameMicros_ = 0;
    const FontSource* fontSource_ = nullptr;
    // Opened from the source when first asked for, one for each density asked at.
    std::vector<std::pair<int, std::unique_ptr<Font>>> fonts_;
    MessageBoxRunner messageBoxRunner_ = nullptr;
    MenuRunner menuRunner_;
    struct IconPictures {
        std::vector<IconImage> pictures;
    };
    HandleTable<Menu, 1> menus_{8};
    HandleTable<IconPictures, 1> icons_{4};
    IconImage defaultIcon_;  // the picture of a class without an icon, at the last size drawn
    // The last left press, for telling a double click.
    struct Press {
        HWND hwnd;
        POINT at;
        DWORD time = 0;
    };
    Press lastPress_;
    POINT cursor_;      // where the pointer was last seen on the screen
    POINT messagePos_;  // where the input being dispatched happened
    HWND mainWindow_;
    mutable std::vector<std::uint64_t> foreignWindows_;  // of handles FindWindow gave out
    struct InstanceAnswer {
        std::string program;
        bool another = false;
        long holder = 0;
    };
    std::vector<InstanceAnswer> otherInstances_;  // answers by program name
    std::vector<std::string> locksTaken_;         // their files
    std::vector<HWND> modal_;                     // the windows of running modal loops, inner last
    bool closePending_ = false;  // the session ends: close the modal windows, then the main one
    std::int64_t closeAskedMicros_ = 0;  // when closePending_ was set
    HWND closingModal_;
    const Resources* resources_ = nullptr;
    std::vector<std::pair<int, MessageFilter>> filters_;
    int nextFilterId_ = 1;
    // The system that was current when this one was made, current again when this one goes.
    WindowSystem* enclosing_;
};

// The window system of this process, or null: a process has one, which registers itself while
// it exists. The hook library finds through it the system it installs into. A second one made
// for a while (a second instance tried in the same process) is current while it exists, and
// the first is current again after it.
WindowSystem* CurrentWindowSystem();

}  // namespace terrix::platform
