// Icons: loaded from the resources' PNG pictures, and an iconic window as the window system
// shows it, its picture with the title beneath, along the bottom of the screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "embedded/kSampleIconPngs.h"
#include "platform/gdi/IconLook.h"
#include "platform/gdi/StylePainter.h"
#include "platform/system/Resources.h"
#include "platform/testing/BlockFont.h"
#include "platform/testing/HeadlessFixture.h"

namespace terrix::platform::testing {
namespace {

// The sample pictures: 16 red, 32 green and 48 blue pixels square, each with a transparent
// top left pixel and a half-covering bottom right one.
constexpr Pixel kRed = 0xFF0000;
constexpr Pixel kGreen = 0x00A000;
constexpr Pixel kBlue = 0x0000FF;
constexpr std::uint8_t kNotAPng[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

const StyleColours kColours;

class IconTest : public HeadlessTest {
  protected:
    IconTest() {
        IconResource sample{"Sample", {}};
        sample.pngs.push_back(kNotAPng);  // one that cannot be read is passed over
        for (const auto& png : embedded::kSampleIconPngs) {
            sample.pngs.push_back(png);
        }
        resources.icons.push_back(sample);
        system.SetResources(&resources);
        system.SetFontSource(&fonts);
    }
    ~IconTest() override { system.SetFontSource(nullptr); }

    // A window of a class with `icon`, titled `title`, shown as an icon.
    HWND MakeIcon(HICON icon, const char* title) {
        WNDCLASS wc;
        wc.lpszClassName = "Iconic" + std::to_string(++classes);
        wc.lpfnWndProc = received.Recording([this](HWND h, UINT m, WPARAM w, LPARAM l) {
            return system.DefWindowProc(h, m, w, l);
        });
        wc.hIcon = icon;
        wc.hbrBackground = HBRUSH{system.GetStockObject(WHITE_BRUSH)};
        system.RegisterClass(wc);
        const HWND hwnd = system.CreateWindow(wc.lpszClassName, title, WS_OVERLAPPEDWINDOW, 50, 60,
                                              200, 100, HWND{});
        system.ShowWindow(hwnd, SW_SHOWMINIMIZED);
        return hwnd;
    }
    RECT RectOf(HWND hwnd) const {
        RECT r;
        system.GetWindowRect(hwnd, r);
        return r;
    }
    IconLayout LayoutOf(const char* title) {
        std::string error;
        return LayOutIcon(system.DialogFont(error), title, backend.Dpi());
    }

    Resources resources;
    BlockFontSource fonts;
    int classes = 0;
};

TEST_F(IconTest, LoadIconKeepsEveryReadablePictureAndGivesTheNearestInSize) {
    const HICON icon = system.LoadIcon("sample");  // names match whatever their case
    ASSERT_TRUE(icon);
    struct Case {
        int wanted;
        int side;
        Pixel colour;
    };
    const Case cases[] = {
        {8, 16, kRed},    {16, 16, kRed},  {23, 16, kRed},  {24, 32, kGreen},  // a tie: larger
        {32, 32, kGreen}, {40, 48, kBlue}, {47, 48, kBlue}, {256, 48, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted);
        const IconImage* picture = system.GetIconImage(icon, c.wanted);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->width, c.side);
        EXPECT_EQ(picture->height, c.side);
        // The transparency comes through.
        EXPECT_EQ(picture->at(1, 1), 0xFF000000u | c.colour);
        EXPECT_EQ(picture->at(0, 0) >> 24, 0u);
        EXPECT_EQ(picture->at(c.side - 1, c.side - 1), 0x80000000u | c.colour);
    }
    EXPECT_FALSE(system.LoadIcon("missing"));
    EXPECT_NE(system.LoadIcon("Sample"), icon);  // each load is an icon of its own
    EXPECT_TRUE(system.DestroyIcon(icon));
    EXPECT_EQ(system.GetIconImage(icon, 32), nullptr);
    EXPECT_FALSE(system.DestroyIcon(icon));
    system.SetResources(nullptr);
    EXPECT_FALSE(system.LoadIcon("Sample"));
}

TEST_F(IconTest, AnIconShowsItsPictureWithTheTitleBeneathAlongTheBottom) {
    const HWND icon = MakeIcon(system.LoadIcon("Sample"), "Main");
    const IconLayout layout = LayoutOf("Main");
    ASSERT_EQ(layout.pictureSize, 32);
    ASSERT_EQ(layout.size.cx, 72);
    ASSERT_EQ(layout.lines, std::vector<std::string>{"Main"});
    ASSERT_GE(layout.title.top, layout.picture.y + 32);  // beneath the picture
    const RECT place = RectOf(icon);
    EXPECT_EQ(place, (RECT{0, 480 - layout.size.cy, 72, 480}));
    EXPECT_TRUE(system.IsIconic(icon));
    EXPECT_EQ(backend.ViewOf(icon)->role, WindowRole::Icon);
    EXPECT_EQ(backend.ViewOf(icon)->screenRect, place);

    const Framebuffer screen = backend.Screen();
    const auto at = [&](int x, int y) { return screen.at(place.left + x, place.top + y); };
    const POINT p = layout.picture;
    EXPECT_EQ(at(p.x + 10, p.y + 10), kGreen);
    EXPECT_EQ(at(p.x, p.y), PixelOf(kColours.face));  // transparent: the face shows
    EXPECT_EQ(at(p.x + 31, p.y + 31), Blend(PixelOf(kColours.face), kGreen, 128));
    EXPECT_EQ(at(p.x - 1, p.y + 10), PixelOf(kColours.face));
    EXPECT_EQ(at(1, place.height() - 1), PixelOf(kColours.face));
    // The title of the active window, in the caption bar's colours, in blocks of 6 by 13.
    const BlockFont font(6, 13);
    const int textLeft = layout.title.left + (layout.title.width() - font.Measure("Main")) / 2;
    for (int i = 0; i < 4; ++i) {
        const RECT block = font.Block(textLeft, layout.title.top, i);
        EXPECT_EQ(at(block.left + 1, block.top + 1), PixelOf(kColours.captionText)) << i;
        EXPECT_EQ(at(block.right, block.top + 1), PixelOf(kColours.captionBar)) << i;
    }
    // Inactive, the title is drawn on the face.
    const HWND other = MakeWindow(WS_POPUP, RECT{300, 0, 400, 100});
    system.ShowWindow(other, SW_SHOWNORMAL);
    const Framebuffer inactive = backend.Screen();
    const RECT first = font.Block(textLeft, layout.title.top, 0);
    EXPECT_EQ(inactive.at(place.left + first.left + 1, place.top + first.top + 1),
              PixelOf(kColours.text));
    EXPECT_EQ(inactive.at(place.left + first.right, place.top + first.top + 1),
              PixelOf(kColours.face));

    // A second icon goes beside the first.
    const HWND second = MakeIcon(HICON{}, "Two");
    EXPECT_EQ(RectOf(second).left, 72);
    EXPECT_EQ(RectOf(second).bottom, 480);
}

TEST_F(IconTest, AnIconIsTheWindowSystemsToDrawUntilItIsRestored) {
    const HWND icon = MakeIcon(HICON{}, "Main");
    Drain();
    received.clear();
    system.InvalidateRect(icon, nullptr, true);
    system.UpdateWindow(icon);
    Drain();
    EXPECT_TRUE(received.Of(WM_PAINT, icon).empty());
    RECT client;
    system.GetClientRect(icon, client);
    EXPECT_EQ(client.width(), 72);

    // Without an icon of its class it shows the system's picture of a window.
    const IconLayout layout = LayoutOf("Main");
    const IconImage standard = StylePainter::WindowIcon(32);
    const RECT place = RectOf(icon);
    const Framebuffer screen = backend.Screen();
    int compared = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (standard.at(x, y) >> 24 == 255) {
                ASSERT_EQ(
                    screen.at(place.left + layout.picture.x + x, place.top + layout.picture.y + y),
                    standard.at(x, y) & 0xFFFFFF)
                    << x << "," << y;
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 32 * 16);

    system.ShowWindow(icon, SW_SHOWNORMAL);
    EXPECT_EQ(RectOf(icon), (RECT{50, 60, 250, 160}));
    Drain();
    EXPECT_EQ(received.Of(WM_PAINT, icon).size(), 1u);
    EXPECT_EQ(backend.Screen().at(150, 110), 0xFFFFFFu);  // its own white background
    EXPECT_EQ(backend.ViewOf(icon)->role, WindowRole::Normal);
    // Iconic again, it comes back where it was; moved meanwhile, it stays an icon and opens
    // where it was moved to.
    system.ShowWindow(icon, SW_SHOWMINIMIZED);
    EXPECT_EQ(RectOf(icon), place);
    system.MoveWindow(icon, 10, 20, 100, 50);
    EXPECT_TRUE(system.IsIconic(icon));
    EXPECT_EQ(RectOf(icon), place);
    system.ShowWindow(icon, SW_SHOWNORMAL);
    EXPECT_EQ(RectOf(icon), (RECT{10, 20, 110, 70}));
}

TEST_F(IconTest, OnADenseScreenTheIconAndItsPictureGrowWithTheDensity) {
    backend.SetDpi(192);
    const HWND icon = MakeIcon(system.LoadIcon("Sample"), "");
    const IconLayout layout = LayoutOf("");
    ASSERT_EQ(layout.pictureSize, 64);
    const RECT place = RectOf(icon);
    EXPECT_EQ(place.width(), 144);
    EXPECT_EQ(place.height(), layout.size.cy);
    // The nearest picture, 48 pixels, drawn at 64.
    const Framebuffer screen = backend.Screen();
    EXPECT_EQ(screen.at(place.left + layout.picture.x + 32, place.top + layout.picture.y + 32),
              kBlue);
    EXPECT_EQ(screen.at(place.left + layout.picture.x + 63, place.top + layout.picture.y + 20),
              kBlue);
    EXPECT_EQ(screen.at(place.left + layout.picture.x + 64, place.top + layout.picture.y + 20),
              PixelOf(kColours.face));
}

TEST_F(IconTest, ANewTitleIsDrawnBeneathTheIcon) {
    const HWND icon = MakeIcon(HICON{}, "A");
    const RECT before = RectOf(icon);
    system.SetWindowText(icon, "A title of a few words");
    const IconLayout layout = LayoutOf("A title of a few words");
    ASSERT_EQ(layout.lines.size(), 2u);
    const RECT after = RectOf(icon);
    EXPECT_EQ(after.bottom, before.bottom);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.height(), layout.size.cy);
    EXPECT_GT(after.height(), before.height());
    EXPECT_EQ(backend.ViewOf(icon)->screenRect, after);
    EXPECT_EQ(std::string(backend.ViewOf(icon)->title), "A title of a few words");
}

}  // namespace
}  // namespace terrix::platform::testing
