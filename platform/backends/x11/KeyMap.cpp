/*
 * Turns SDL key codes and raw X key symbols into one set of virtual keys, and X symbols or UTF-8
 * text into single code page bytes. Both virtual key functions try the symbol first, so that the
 * keyboard layout decides, and end in a number made from the physical key, so that no key is
 * dropped. An X symbol becomes Unicode, then UTF-8, then goes through the same conversion as text
 * from SDL, and 0 comes out when there is no character. Nothing here keeps state, so the calls
 * need no order.
 */
#include "platform/backends/x11/KeyMap.h"

#include <SDL.h>
#include <X11/keysym.h>

#include <algorithm>
#include <string>

#include "platform/base/CodePage.h"

namespace terrix::platform {

// Three stages, and their order matters: the layout's own symbol, then the key's place on the
// keyboard, then a bare number. With the place first, a layout that moves its Latin letters would
// report the wrong ones.
WPARAM VirtualKeyOf(int keycode, int scancode) {
    const SDL_Keycode sym = keycode;
    // SDL names letter keys by their lower-case character, while virtual keys use the capital: 'c'
    // is two past 'a' and gives 'C'.
    if (sym >= SDLK_a && sym <= SDLK_z) {
        return static_cast<WPARAM>('A' + (sym - SDLK_a));
    }
    if (sym >= SDLK_0 && sym <= SDLK_9) {
        return static_cast<WPARAM>('0' + (sym - SDLK_0));
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F12) {
        return static_cast<WPARAM>(VK_F1 + (sym - SDLK_F1));
    }
    switch (sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return VK_RETURN;
        case SDLK_ESCAPE:
            return VK_ESCAPE;
        case SDLK_TAB:
            return VK_TAB;
        case SDLK_BACKSPACE:
            return VK_BACK;
        case SDLK_SPACE:
            return VK_SPACE;
        case SDLK_LEFT:
            return VK_LEFT;
        case SDLK_RIGHT:
            return VK_RIGHT;
        case SDLK_UP:
            return VK_UP;
        case SDLK_DOWN:
            return VK_DOWN;
        case SDLK_HOME:
            return VK_HOME;
        case SDLK_END:
            return VK_END;
        case SDLK_PAGEUP:
            return VK_PRIOR;
        case SDLK_PAGEDOWN:
            return VK_NEXT;
        case SDLK_INSERT:
            return VK_INSERT;
        case SDLK_DELETE:
            return VK_DELETE;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return VK_SHIFT;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return VK_CONTROL;
        case SDLK_LALT:
        case SDLK_RALT:
            return VK_MENU;
        default:
            break;
    }
    // A layout without Latin letters still has the letter and digit keys where they are.
    const int code = scancode;
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
        return static_cast<WPARAM>('A' + (code - SDL_SCANCODE_A));
    }
    // The scancodes run from 1 to 9 with 0 after the 9, so 0 cannot be reached by counting up from
    // '1' and has its own test below.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
        return static_cast<WPARAM>('1' + (code - SDL_SCANCODE_1));
    }
    if (code == SDL_SCANCODE_0) {
        return '0';
    }
    // The clamp keeps the sum within a byte. Scancode 57 gives 0x92 + 0x39 = 0xCB; from scancode
    // 109 on the keys share 0xFF and can no longer be told apart.
    return static_cast<WPARAM>(kUnnamedKey + std::clamp(code, 0, 0xFF - kUnnamedKey));
}

// Unlike VirtualKeyOf, this has no stage that reads letters by their place: a symbol that is not
// listed goes straight to the number made from the key code.
WPARAM VirtualKeyOfKeySym(unsigned long keysym, int keycode) {
    if (keysym >= XK_a && keysym <= XK_z) {
        return static_cast<WPARAM>('A' + (keysym - XK_a));
    }
    // Capitals are taken too, so a symbol read in either case gives the same virtual key.
    if (keysym >= XK_A && keysym <= XK_Z) {
        return static_cast<WPARAM>('A' + (keysym - XK_A));
    }
    if (keysym >= XK_0 && keysym <= XK_9) {
        return static_cast<WPARAM>('0' + (keysym - XK_0));
    }
    if (keysym >= XK_F1 && keysym <= XK_F12) {
        return static_cast<WPARAM>(VK_F1 + (keysym - XK_F1));
    }
    switch (keysym) {
        case XK_Return:
        case XK_KP_Enter:
            return VK_RETURN;
        case XK_Escape:
            return VK_ESCAPE;
        case XK_Tab:
        // X commonly reports Shift with Tab as this symbol of its own; without it, tabbing
        // backwards would not be seen as Tab.
        case XK_ISO_Left_Tab:
            return VK_TAB;
        case XK_BackSpace:
            return VK_BACK;
        case XK_space:
            return VK_SPACE;
        case XK_Left:
        case XK_KP_Left:
            return VK_LEFT;
        case XK_Right:
        case XK_KP_Right:
            return VK_RIGHT;
        case XK_Up:
        case XK_KP_Up:
            return VK_UP;
        case XK_Down:
        case XK_KP_Down:
            return VK_DOWN;
        case XK_Home:
        case XK_KP_Home:
            return VK_HOME;
        case XK_End:
        case XK_KP_End:
            return VK_END;
        case XK_Prior:
        case XK_KP_Prior:
            return VK_PRIOR;
        case XK_Next:
        // Keypad keys carry their own symbols for the navigation functions, so each is listed
        // beside its main counterpart.
        case XK_KP_Next:
            return VK_NEXT;
        case XK_Insert:
        case XK_KP_Insert:
            return VK_INSERT;
        case XK_Delete:
        case XK_KP_Delete:
            return VK_DELETE;
        case XK_Shift_L:
        case XK_Shift_R:
            return VK_SHIFT;
        case XK_Control_L:
        case XK_Control_R:
            return VK_CONTROL;
        case XK_Alt_L:
        case XK_Alt_R:
        case XK_Meta_L:
        case XK_Meta_R:
            return VK_MENU;
        default:
            // Counted from the X key code and not from an SDL scancode, so an unnamed key may get
            // a different number here than from VirtualKeyOf. Key code 9 gives 0x93, and key codes
            // from 117 on share 0xFF.
            break;
    }
    // X numbers its keys from 8; the others are told apart by the physical key.
    return static_cast<WPARAM>(kUnnamedKey + std::clamp(keycode - 8, 0, 0xFF - kUnnamedKey));
}

namespace {

// Gives 0 for a symbol that stands for no character known here, such as an arrow or a modifier
// key; CharacterOfKeySym relies on that.
char32_t UnicodeOfKeySym(unsigned long keysym) {
    // Latin-1's symbols are its characters; others carry their character above this bit.
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) {
        return static_cast<char32_t>(keysym);
    }
    // The whole top byte is compared, not one bit, since other symbols may have that bit set among
    // others. 0x01000430 gives U+0430. The 24 bits left can exceed Unicode's range, which the
    // caller checks.
    if ((keysym & 0xFF000000ul) == 0x01000000ul) {
        return static_cast<char32_t>(keysym & 0x00FFFFFFul);
    }
    // The older symbols of the Western code page's other letters.
    switch (keysym) {
        case XK_EuroSign:
            return U'\u20AC';
        case XK_OE:
            return U'\u0152';
        case XK_oe:
            return U'\u0153';
        case XK_Ydiaeresis:
            return U'\u0178';
        case XK_Scaron:
            return U'\u0160';
        case XK_scaron:
            return U'\u0161';
        case XK_Zcaron:
            return U'\u017D';
        case XK_zcaron:
            return U'\u017E';
        case XK_KP_Space:
            return U' ';
        default:
            return 0;
    }
}

// The first byte tells the length and each further byte carries six bits: U+20AC becomes E2 82 AC.
// The range is not checked here; the caller passes nothing above 0x10FFFF, so four bytes are
// enough.
std::string Utf8Of(char32_t c) {
    std::string text;
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
    return text;
}

}  // namespace

BYTE CharacterOfKeySym(unsigned long keysym) {
    const char32_t c = UnicodeOfKeySym(keysym);
    // Also catches the 0 that means no character. Passed on, it would end the C string at once and
    // look like empty text.
    if (c < 0x20 || c == 0x7F || c > 0x10FFFF) {
        return 0;
    }
    return CharacterOfText(Utf8Of(c).c_str());
}

// The X symbols of these four keys lie outside the ranges that UnicodeOfKeySym reads, so
// CharacterOfKeySym gives 0 for them; their ASCII codes are supplied here from the virtual key.
BYTE ControlCharacterOf(WPARAM virtualKey) {
    switch (virtualKey) {
        case VK_RETURN:
            return 13;
        case VK_ESCAPE:
            return 27;
        case VK_TAB:
            return 9;
        case VK_BACK:
            return 8;
        default:
            return 0;
    }
}

BYTE CharacterOfText(const char* utf8) {
    // The length is tested after the conversion, in code page bytes: a letter of two UTF-8 bytes
    // that becomes one byte passes, while empty text or two letters give 0.
    const AnsiText text = Utf8ToAnsi(utf8);
    return text.ok && text.bytes.size() == 1 ? static_cast<BYTE>(text.bytes[0]) : BYTE{0};
}

}  // namespace terrix::platform
