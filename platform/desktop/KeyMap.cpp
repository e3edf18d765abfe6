/*
 * Translates SDL keys into Windows virtual keys, and keys or UTF-8 text into single code page
 * characters. The keycode, which follows the user's layout, is tried first and the scancode, which
 * follows the key's position, only after it. In both character functions 0 means that there is no
 * character.
 */
#include "platform/desktop/KeyMap.h"

#include <SDL.h>

#include <algorithm>

#include "platform/base/CodePage.h"

namespace terrix::platform {

// On a French layout the key at the Q position has the keycode of `a` and so gives 'A', not 'Q'.
WPARAM VirtualKeyOf(int keycode, int scancode) {
    const SDL_Keycode sym = keycode;
    if (sym >= SDLK_a && sym <= SDLK_z) {
        // SDL's letter keycodes are lower-case ASCII and virtual keys upper-case: 'c' is 2 past
        // 'a' and gives 'C'.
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
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
        return static_cast<WPARAM>('1' + (code - SDL_SCANCODE_1));
    }
    // SDL numbers the digit scancodes 1 to 9 and then 0, so 0 doesn't fit the range above.
    if (code == SDL_SCANCODE_0) {
        return '0';
    }
    // The clamp keeps the result between kUnnamedKey and 0xFF, so high scancodes share 0xFF.
    return static_cast<WPARAM>(kUnnamedKey + std::clamp(code, 0, 0xFF - kUnnamedKey));
}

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

// Text that is empty, fails to convert or gives more than one byte yields 0.
BYTE CharacterOfText(const char* utf8) {
    const AnsiText text = Utf8ToAnsi(utf8);
    return text.ok && text.bytes.size() == 1 ? static_cast<BYTE>(text.bytes[0]) : BYTE{0};
}

}  // namespace terrix::platform
