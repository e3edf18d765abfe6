#pragma once

// What the window system keeps of its classes and windows, shared by the files that make it up
// (windows, painting and messages; menus and system commands; icons). Nothing outside
// platform/system includes this.

#include <memory>
#include <string>
#include <vector>

#include "platform/system/WindowSystem.h"

namespace terrix::platform {

namespace window_records {

constexpr std::uint32_t kWindowIndexBits = 20;
constexpr std::uint32_t kWindowIndexMask = (1u << kWindowIndexBits) - 1;
// The generation takes the bits above the index but the top one, which marks a window of
// another program (found by FindWindow): such a handle names a slot of foreignWindows_.
constexpr std::uint32_t kGenerationMask = 0x7FF;
constexpr std::uint32_t kForeignBit = 1u << 31;
constexpr int kDefaultWidth = 400;
constexpr int kDefaultHeight = 300;
// A second press this soon and this near the first, on the same window, is a double click;
// a press that moves this far before its release drags an icon instead of clicking it.
constexpr DWORD kDoubleClickMs = 500;
constexpr int kClickSlop = 4;
// How far the arrow keys move a window or an icon, at 96 dpi.
constexpr int kMoveStep = 8;

inline bool IsKeyMessage(UINT message) {
    return message >= WM_KEYDOWN && message <= WM_SYSCHAR;
}

inline bool IsMouseMessage(UINT message) {
    return message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL;
}

inline bool IsButtonDown(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDOWN ||
           message == WM_MBUTTONDOWN;
}

}  // namespace window_records

struct WindowSystem::WindowClass {
    WNDCLASS wc;
};

struct WindowSystem::WindowRec {
    HWND hwnd;
    const WindowClass* cls = nullptr;
    std::string title;
    DWORD style = 0;
    int id = 0;  // a child's control id
    WindowRole role = WindowRole::Normal;
    HWND owner;
    HWND parent;
    std::vector<HWND> children;  // bottom first
    RECT rect;                   // on the screen for a top-level window, else in the parent
    RECT normalRect;             // a top-level window's place when not maximised
    ShowState state = ShowState::Normal;
    bool visible = false;
    bool enabled = true;
    bool destroying = false;
    void* data = nullptr;
    std::unique_ptr<Framebuffer> pixels;  // top-level windows only
    DrawTarget target;
    RECT invalid;
    bool erase = false;
    HMENU systemMenu;
    // The icon: where it lies on the screen (kept for the next time the window is iconic)
    // and its picture with the title, drawn by the window system.
    RECT iconRect;
    bool iconPlaced = false;
    std::unique_ptr<Framebuffer> iconPixels;
    // A left press on the icon: released where it was, it opens the system menu; moved, it
    // drags the icon.
    bool iconPressed = false;
    bool iconDragged = false;
    POINT iconPressAt;
    POINT iconPressOrigin;

    bool topLevel() const { return !parent; }
};

}  // namespace terrix::platform
