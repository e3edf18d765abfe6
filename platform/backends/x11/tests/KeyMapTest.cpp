/*
 * Checks how keys that arrive as SDL events or as X key symbols are turned into the same virtual
 * key codes, and into characters of a one-byte code page. Keys and characters are looked up
 * separately: the key functions also take the physical key, to fall back on when the symbol has no
 * code of its own, while the character functions answer 0 for whatever makes no single character.
 * Each test is a table or a list of plain calls without shared state, so cases can be added in any
 * order.
 */
#include <SDL.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "platform/backends/x11/KeyMap.h"

namespace terrix::platform {
namespace {

// The symbol decides first, and left and right modifiers share one code. With the Greek alpha,
// 0x3B1, the symbol says nothing useful, so the same symbol gives 'A', 'Q', '1' or '0' by its
// scancode. Letters are given as capitals whatever the symbol's case. The scancode of
// SDLK_AUDIONEXT is above 255, so its number is held at 0xFF instead of running out of the byte.
TEST(KeyMapTest, SdlKeysBecomeVirtualKeys) {
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode scancode;
        WPARAM virtualKey;
    };
    // clang-format off
    const Case cases[] = {
        {SDLK_a,         SDL_SCANCODE_A,         'A'},
        {SDLK_z,         SDL_SCANCODE_Z,         'Z'},
        {SDLK_0,         SDL_SCANCODE_0,         '0'},
        {SDLK_9,         SDL_SCANCODE_9,         '9'},
        {SDLK_F1,        SDL_SCANCODE_F1,        VK_F1},
        {SDLK_F12,       SDL_SCANCODE_F12,       VK_F1 + 11},
        {SDLK_RETURN,    SDL_SCANCODE_RETURN,    VK_RETURN},
        {SDLK_KP_ENTER,  SDL_SCANCODE_KP_ENTER,  VK_RETURN},
        {SDLK_ESCAPE,    SDL_SCANCODE_ESCAPE,    VK_ESCAPE},
        {SDLK_TAB,       SDL_SCANCODE_TAB,       VK_TAB},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, VK_BACK},
        {SDLK_SPACE,     SDL_SCANCODE_SPACE,     VK_SPACE},
        {SDLK_LEFT,      SDL_SCANCODE_LEFT,      VK_LEFT},
        {SDLK_RIGHT,     SDL_SCANCODE_RIGHT,     VK_RIGHT},
        {SDLK_UP,        SDL_SCANCODE_UP,        VK_UP},
        {SDLK_DOWN,      SDL_SCANCODE_DOWN,      VK_DOWN},
        {SDLK_HOME,      SDL_SCANCODE_HOME,      VK_HOME},
        {SDLK_END,       SDL_SCANCODE_END,       VK_END},
        {SDLK_PAGEUP,    SDL_SCANCODE_PAGEUP,    VK_PRIOR},
        {SDLK_PAGEDOWN,  SDL_SCANCODE_PAGEDOWN,  VK_NEXT},
        {SDLK_INSERT,    SDL_SCANCODE_INSERT,    VK_INSERT},
        {SDLK_DELETE,    SDL_SCANCODE_DELETE,    VK_DELETE},
        {SDLK_LSHIFT,    SDL_SCANCODE_LSHIFT,    VK_SHIFT},
        {SDLK_RSHIFT,    SDL_SCANCODE_RSHIFT,    VK_SHIFT},
        {SDLK_LCTRL,     SDL_SCANCODE_LCTRL,     VK_CONTROL},
        {SDLK_RCTRL,     SDL_SCANCODE_RCTRL,     VK_CONTROL},
        {SDLK_LALT,      SDL_SCANCODE_LALT,      VK_MENU},
        {SDLK_RALT,      SDL_SCANCODE_RALT,      VK_MENU},
        // A layout without Latin letters: the key where the letter or digit is.
        {0x3B1,          SDL_SCANCODE_A,         'A'},
        {0x3B1,          SDL_SCANCODE_Q,         'Q'},
        {0x3B1,          SDL_SCANCODE_1,         '1'},
        {0x3B1,          SDL_SCANCODE_0,         '0'},
        // Keys without a name: numbered from kUnnamedKey by the physical key, within a byte.
        {SDLK_CAPSLOCK,  SDL_SCANCODE_CAPSLOCK,  kUnnamedKey + SDL_SCANCODE_CAPSLOCK},
        {SDLK_AUDIONEXT, SDL_SCANCODE_AUDIONEXT, 0xFF},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The cases have no names, so the two inputs identify the one that failed.
        SCOPED_TRACE(testing::Message() << "key " << c.sym << " at " << c.scancode);
        EXPECT_EQ(VirtualKeyOf(c.sym, c.scancode), c.virtualKey);
    }
}

TEST(KeyMapTest, CharactersOfKeysAndText) {
    // These four keys have the ASCII control codes of the same name: carriage return, escape, tab
    // and backspace.
    EXPECT_EQ(ControlCharacterOf(VK_RETURN), 13);
    EXPECT_EQ(ControlCharacterOf(VK_ESCAPE), 27);
    EXPECT_EQ(ControlCharacterOf(VK_TAB), 9);
    EXPECT_EQ(ControlCharacterOf(VK_BACK), 8);
    // 0 means that the key has no control character; a letter gets its character from its text or
    // key symbol instead.
    EXPECT_EQ(ControlCharacterOf('A'), 0);

    // The text is UTF-8 and must hold exactly one character, which is then looked up in the code
    // page.
    EXPECT_EQ(CharacterOfText("a"), 'a');
    EXPECT_EQ(CharacterOfText("\xC3\xA9"), 0xE9);      // é
    // These three bytes are U+20AC, which the code page keeps at 0x80. Taking the low byte of the
    // code would give 0xAC, so the range 0x80 to 0x9F needs a lookup of its own.
    EXPECT_EQ(CharacterOfText("\xE2\x82\xAC"), 0x80);  // the euro sign
    EXPECT_EQ(CharacterOfText("ab"), 0);               // two characters
    // These bytes are one character, U+4E2D, so it is the lookup that fails here and not the
    // count.
    EXPECT_EQ(CharacterOfText("\xE4\xB8\xAD"), 0);     // not in the code page
    EXPECT_EQ(CharacterOfText(""), 0);
}

// The second number is the X keycode, which matters only when the symbol has no virtual key. X
// keycodes start at 8, so Caps Lock at 66 counts as 66 - 8 = 58 above kUnnamedKey. Small and
// capital letters give the same code, as do Tab and the symbol that Shift turns it into.
TEST(KeyMapTest, XKeySymbolsBecomeTheSameVirtualKeys) {
    struct Case {
        unsigned long keysym;
        int keycode;
        WPARAM virtualKey;
    };
    // clang-format off
    const Case cases[] = {
        {XK_a,            38,  'A'},
        {XK_Z,            52,  'Z'},
        {XK_0,            19,  '0'},
        {XK_F12,          96,  VK_F1 + 11},
        {XK_Return,       36,  VK_RETURN},
        {XK_KP_Enter,     104, VK_RETURN},
        {XK_Escape,       9,   VK_ESCAPE},
        {XK_Tab,          23,  VK_TAB},
        {XK_ISO_Left_Tab, 23,  VK_TAB},  // Shift+Tab on many layouts
        {XK_BackSpace,    22,  VK_BACK},
        {XK_space,        65,  VK_SPACE},
        {XK_Left,         113, VK_LEFT},
        {XK_KP_Down,      88,  VK_DOWN},
        {XK_Prior,        112, VK_PRIOR},
        {XK_Next,         117, VK_NEXT},
        {XK_Delete,       119, VK_DELETE},
        {XK_Shift_R,      62,  VK_SHIFT},
        {XK_Control_L,    37,  VK_CONTROL},
        {XK_Alt_L,        64,  VK_MENU},
        // Without a name: numbered from kUnnamedKey by the physical key, within a byte.
        {XK_Caps_Lock,    66,  kUnnamedKey + 58},
        {XK_eacute,       255, 0xFF},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key symbol " << std::hex << c.keysym);
        EXPECT_EQ(VirtualKeyOfKeySym(c.keysym, c.keycode), c.virtualKey);
    }
}

// Symbols of the Latin-1 range equal their character's code, as XK_eacute does with 0xE9. Others
// have numbers of their own: XK_scaron is 0x1B9, yet the character is 0x9A, so the low byte will
// not do. A symbol above 0x1000000 carries a Unicode code in the rest, here U+201C, which becomes
// 0x93. Return gives 0 here although ControlCharacterOf gives 13 for its virtual key.
TEST(KeyMapTest, XKeySymbolsMakeTheCodePagesCharacters) {
    struct Case {
        unsigned long keysym;
        BYTE character;
    };
    // clang-format off
    const Case cases[] = {
        {XK_a,                     'a'},
        {XK_A,                     'A'},
        {XK_space,                 ' '},
        {XK_asciitilde,            '~'},
        {XK_eacute,                0xE9},
        {XK_ydiaeresis,            0xFF},
        {XK_EuroSign,              0x80},
        {XK_OE,                    0x8C},
        {XK_scaron,                0x9A},
        {0x1000000 + 0x201C,       0x93},  // a left double quotation mark, by its code
        {XK_Cyrillic_a,            0},     // not in the code page
        {0x1000000 + 0x4E2D,       0},
        {XK_Return,                0},     // control keys make no character here
        {XK_Shift_L,               0},
        {XK_Delete,                0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key symbol " << std::hex << c.keysym);
        EXPECT_EQ(CharacterOfKeySym(c.keysym), c.character);
    }
}

}  // namespace
}  // namespace terrix::platform
