#pragma once
// Which keys are down, by X key code, as a stream of presses and releases shows them: a press
// of a key that is down already is the keyboard repeating a held key, not a key pressed anew.

#include <array>
#include <bitset>
#include <cstddef>

namespace terrix::platform {

class KeysDown {
  public:
    // Takes a press (`down`) or a release of key `code`. True for a press of a key that was
    // down already: a repeat.
    bool Note(unsigned code, bool down) {
        const std::size_t at = code % keys_.size();
        const bool repeat = down && keys_[at];
        keys_[at] = down;
        return repeat;
    }
    // Starts from the keys that XQueryKeymap reports down, a bit a key code.
    void Load(const std::array<char, 32>& keymap) {
        for (std::size_t code = 0; code < keys_.size(); ++code) {
            keys_[code] = (static_cast<unsigned char>(keymap[code / 8]) >> (code % 8) & 1u) != 0;
        }
    }

  private:
    std::bitset<256> keys_;
};

}  // namespace terrix::platform
