#pragma once

// SDL's key codes, and X's key symbols for the keys read while we hold the keyboard, as the
// window system's virtual keys and characters. SDL and X stay inside the .cpp: the codes come
// in as plain numbers.

#include "platform/base/Types.h"

namespace terrix::platform {

// Keys we have no name for are numbered from here on, within a byte.
inline constexpr WPARAM kUnnamedKey = 0x92;

// The virtual key of SDL's key code `keycode` (an SDL_Keycode) at the physical key
// `scancode` (an SDL_Scancode).
WPARAM VirtualKeyOf(int keycode, int scancode);

// The virtual key of the X key symbol `keysym` (the one without modifiers) at the X key code
// `keycode`.
WPARAM VirtualKeyOfKeySym(unsigned long keysym, int keycode);

// The code page's character for the X key symbol `keysym` (the one with modifiers); 0 for a
// key that makes none, a control character, or one the page cannot hold.
BYTE CharacterOfKeySym(unsigned long keysym);

// The character of a key whose character SDL does not report as text; 0 for the others.
BYTE ControlCharacterOf(WPARAM virtualKey);

// The code page's character for one character of UTF-8 text; 0 when the text is not one
// character or the page cannot hold it.
BYTE CharacterOfText(const char* utf8);

}  // namespace terrix::platform
