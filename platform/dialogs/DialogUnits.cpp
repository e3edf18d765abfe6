#include "platform/dialogs/DialogUnits.h"

#include <cstdint>

namespace terrix::platform {
namespace {

constexpr const char* kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kLetterCount = 52;
// The layouts were made for a face whose words run narrower, for the same average letter, than
// they do in the dialog font (by an eighth and more): units a sixth wider hold their texts, and
// keep twice the density twice as wide.
constexpr int kWidthSixths = 7;

// a * b / c rounded to the nearest whole number, halves away from zero; c > 0.
int MulDivRounded(int a, int b, int c) {
    // 64 bits hold the product of any two ints.
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const std::int64_t half = c / 2;
    // Division truncates towards zero, so negatives are mirrored: -10 / 4 becomes -((10 + 2) / 4)
    // = -3.
    return static_cast<int>(product >= 0 ? (product + half) / c : -((-product + half) / c));
}

}  // namespace

DialogBaseUnits BaseUnitsOf(const Font& font) {
    return DialogBaseUnits{MulDivRounded(font.Measure(kLetters), kWidthSixths, 6 * kLetterCount),
                           font.LineHeight()};
}

int DialogUnitsToPixelsX(const DialogBaseUnits& base, int units) {
    return MulDivRounded(units, base.width, 4);
}

int DialogUnitsToPixelsY(const DialogBaseUnits& base, int units) {
    return MulDivRounded(units, base.height, 8);
}

// A size can differ by a pixel with its place: at base width 7, units 3 to 10 become pixels 5 to
// 18, 13 wide, while 7 units alone make 12.
RECT MapDialogRect(const DialogBaseUnits& base, const RECT& units) {
    return RECT{DialogUnitsToPixelsX(base, units.left), DialogUnitsToPixelsY(base, units.top),
                DialogUnitsToPixelsX(base, units.right), DialogUnitsToPixelsY(base, units.bottom)};
}

}  // namespace terrix::platform
