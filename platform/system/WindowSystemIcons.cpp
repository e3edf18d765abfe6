/*
 * Keeps the pictures of the program's icons behind HICON handles, and draws and runs the icon that
 * stands for a minimised window. ShowAsIcon lays out picture and title, settles the place on the
 * screen and sizes the pixel buffer; DrawIconOf then paints into it the picture that GetIconImage
 * picks. For the mouse, DetectDoubleClick turns a second close press into WM_LBUTTONDBLCLK, and
 * IconMouse follows press, drag and release through fields of the window's record to move the
 * icon, open its system menu or restore the window.
 */
#include "platform/system/WindowRecords.h"
#include "platform/system/WindowSystem.h"

#include <algorithm>
#include <span>

#include "platform/base/CodePage.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/IconLook.h"
#include "platform/gdi/Painter.h"
#include "platform/gdi/Png.h"
#include "platform/gdi/StylePainter.h"
#include "platform/system/Resources.h"

namespace terrix::platform {

using namespace window_records;

// ---------------------------------------------------------------------------------------------
// Icons

HICON WindowSystem::LoadIcon(std::string_view name) {
    const IconResource* resource = resources_ != nullptr ? resources_->FindIcon(name) : nullptr;
    if (resource == nullptr) {
        return HICON{};
    }
    IconPictures icon;
    for (const std::span<const std::uint8_t> png : resource->pngs) {
        IconImage picture;
        std::string reason;
        // A picture that cannot be read leaves the others to choose from.
        if (DecodePngIcon(png, picture, reason) && picture.width > 0 && picture.height > 0) {
            icon.pictures.push_back(std::move(picture));
        }
    }
    if (icon.pictures.empty()) {
        return HICON{};
    }
    return HICON{icons_.Add(icon)};
}

// Pointers that GetIconImage returned point into this entry's pictures, so none may be used after
// this call.
bool WindowSystem::DestroyIcon(HICON icon) {
    IconPictures* pictures = icon ? icons_.Find(icon.value) : nullptr;
    if (pictures == nullptr) {
        return false;
    }
    *pictures = IconPictures{};
    icons_.Remove(icon.value);
    return true;
}

const IconImage* WindowSystem::GetIconImage(HICON icon, int size) const {
    const IconPictures* pictures = icon ? icons_.Find(icon.value) : nullptr;
    if (pictures == nullptr) {
        return nullptr;
    }
    const IconImage* best = nullptr;
    for (const IconImage& picture : pictures->pictures) {
        const int side = std::max(picture.width, picture.height);
        if (best == nullptr) {
            best = &picture;
            continue;
        }
        const int bestSide = std::max(best->width, best->height);
        const int distance = std::abs(side - size);
        const int bestDistance = std::abs(bestSide - size);
        // Sizes compare by the longer side. With sides 16, 24 and 48, a size of 32 picks 24 (8
        // away against 16); with 32 and 48, a size of 40 is 8 from both and picks 48.
        if (distance < bestDistance || (distance == bestDistance && side > bestSide)) {
            best = &picture;
        }
    }
    return best;
}

void WindowSystem::ShowAsIcon(WindowRec& w) {
    std::string error;
    const IconLayout layout = LayOutIcon(DialogFont(error), AnsiToUtf8(w.title), backend_.Dpi());
    if (w.iconPlaced) {
        // Where it was, standing on the same bottom edge.
        w.iconRect = RECT{w.iconRect.left, w.iconRect.bottom - layout.size.cy,
                          w.iconRect.left + layout.size.cx, w.iconRect.bottom};
    } else {
        // Only the first showing asks the backend for a place, handing it the areas of the other
        // minimised windows; iconPlaced then keeps later showings there, even where the title has
        // changed the size.
        std::vector<RECT> others;
        for (HWND other : zOrder_) {
            const WindowRec* o = Find(other);
            if (o != nullptr && o != &w && o->state == ShowState::Minimized) {
                others.push_back(o->iconRect);
            }
        }
        const POINT place = backend_.IconPlace(layout.size, others);
        w.iconRect = RECT{place.x, place.y, place.x + layout.size.cx, place.y + layout.size.cy};
        w.iconPlaced = true;
    }
    if (!w.iconPixels) {
        w.iconPixels = std::make_unique<Framebuffer>();
    }
    // The buffer must match the layout before DrawIconOf runs, which lays out again and draws
    // nothing when the sizes differ.
    if (w.iconPixels->width() != layout.size.cx || w.iconPixels->height() != layout.size.cy) {
        w.iconPixels->Resize(layout.size.cx, layout.size.cy);
    }
    DrawIconOf(w);
}

void WindowSystem::DrawIconOf(WindowRec& w) {
    if (!w.iconPixels) {
        return;
    }
    std::string error;
    const Font* font = DialogFont(error);
    const IconLayout layout = LayOutIcon(font, AnsiToUtf8(w.title), backend_.Dpi());
    if (layout.size.cx != w.iconPixels->width() || layout.size.cy != w.iconPixels->height()) {
        return;  // laid out anew when it is shown again
    }
    const IconImage* picture = GetIconImage(w.cls->wc.hIcon, layout.pictureSize);
    if (picture == nullptr) {
        // One default picture serves every window without its own, so it is made again only when
        // the wanted size changes, as it does with the display's density.
        if (defaultIcon_.width != layout.pictureSize) {
            defaultIcon_ = StylePainter::WindowIcon(layout.pictureSize);
        }
        picture = &defaultIcon_;
    }
    const DrawTarget target{w.iconPixels.get(), POINT{0, 0},
                            RECT{0, 0, layout.size.cx, layout.size.cy}};
    Painter painter(&target);
    const StylePainter look;
    // Active on the display, not only among the program's own windows: with several
    // programs' icons there, only the one with the keyboard's focus looks so.
    DrawIconCell(painter, look, layout, *picture, font, active_ == w.hwnd && backend_.HoldsFocus());
}

bool WindowSystem::WantsDoubleClicks(HWND hwnd) const {
    const WindowRec* w = Find(hwnd);
    // An iconic window takes double clicks whatever its class style says, because that is how its
    // icon is opened.
    return w != nullptr && (IsIconic(hwnd) || (w->cls->wc.style & CS_DBLCLKS) != 0);
}

void WindowSystem::DetectDoubleClick(TranslatedInput& input, POINT screen) {
    MSG& msg = input.message;
    if (msg.message != WM_LBUTTONDOWN) {
        if (IsButtonDown(msg.message)) {
            // A press of another button in between breaks the pair; moves and releases leave the
            // remembered press alone.
            lastPress_ = Press{};
        }
        return;
    }
    // Told by the window under the pointer, also while a menu holds the capture, so that a
    // double click on an icon whose menu the first click opened still reaches the icon.
    const HWND under = WindowAt(screen);
    // Testing `under` first keeps a press over no window from matching the empty record. The
    // unsigned time difference stays right when the tick count wraps: 0xFFFFFFF0 to 0x10 gives 32
    // ms.
    if (under && under == lastPress_.hwnd && msg.time - lastPress_.time <= kDoubleClickMs &&
        std::abs(screen.x - lastPress_.at.x) <= kClickSlop &&
        std::abs(screen.y - lastPress_.at.y) <= kClickSlop && WantsDoubleClicks(under)) {
        msg.message = WM_LBUTTONDBLCLK;
        lastPress_ = Press{};  // a third press starts again
        return;
    }
    lastPress_ = Press{under, screen, msg.time};
}

// The handle must name an existing window, since its record is used directly.
LRESULT WindowSystem::IconMouse(HWND hwnd, UINT message) {
    WindowRec* w = Find(hwnd);
    const POINT at = messagePos_;
    switch (message) {
        case WM_LBUTTONDOWN:
            w->iconPressed = true;
            w->iconDragged = false;
            w->iconPressAt = at;
            // Each move is reckoned from this origin and the press point, not from the last move,
            // so no error builds up. An icon at (100, 500) pressed at (110, 510) goes to (120,
            // 495) when a drag reaches (130, 505).
            w->iconPressOrigin = POINT{w->iconRect.left, w->iconRect.top};
            SetCapture(hwnd);
            break;
        case WM_MOUSEMOVE:
            if (w->iconPressed && GetCapture() == hwnd) {
                const int dx = at.x - w->iconPressAt.x;
                const int dy = at.y - w->iconPressAt.y;
                if (std::abs(dx) > kClickSlop || std::abs(dy) > kClickSlop) {
                    // Once set, this lasts until the next press: an icon dragged out and back to
                    // its start still counts as dragged, and its release opens no menu.
                    w->iconDragged = true;
                }
                if (w->iconDragged) {
                    MoveOnScreen(*w, POINT{w->iconPressOrigin.x + dx, w->iconPressOrigin.y + dy});
                }
            }
            break;
        case WM_LBUTTONUP: {
            // Worked out before iconPressed is cleared; the press is over and the capture given
            // back by the time the menu opens.
            const bool clicked = w->iconPressed && !w->iconDragged;
            w->iconPressed = false;
            ReleaseCapture(hwnd);
            if (clicked) {
                OpenSystemMenu(hwnd, 0);
            }
            break;
        }
        case WM_LBUTTONDBLCLK:
            // The release that follows a double click then finds no press, so it does not count as
            // a click and opens no menu.
            w->iconPressed = false;
            ReleaseCapture(hwnd);
            Restore(hwnd);
            break;
        default:
            break;
    }
    return 0;
}

}  // namespace terrix::platform
