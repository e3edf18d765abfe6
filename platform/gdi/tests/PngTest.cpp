/*
 * Checks writing framebuffers to PNG files and reading them back. Written pictures are decoded by
 * libpng's own reader as well as by ReadPng, so a mistake made the same way in both directions
 * cannot cancel out; files in other colour formats come from libpng's writer. The failure tests
 * demand a message with a reason, an untouched older file when a write fails, and an untouched
 * framebuffer when a read fails. Each test works in a scratch folder of its own, so fixed file
 * names do not collide.
 */
#include "platform/system/PngFile.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/FileSizeLimit.h"
#include "platform/testing/ScratchFolder.h"

namespace terrix::platform {
namespace {

// Each test writes into a directory of its own, removed afterwards.
class Png : public ::testing::Test {
  protected:
    std::string TempPath(const std::string& name) const { return scratch_.Path(name); }
    std::string Dir() const { return scratch_.dir(); }

  private:
    testing::ScratchFolder scratch_{"png"};
};

// Every pixel different, and every channel different from the others, so that a swapped
// channel, row or column shows.
Framebuffer DistinctPixels(int width, int height) {
    // The channels stay within a byte for x up to 6 and y up to 4, which covers the buffers whose
    // pixels are compared. Pixel (2, 1), for example, has red 90, green 70 and blue 200 - 14 - 3 =
    // 183. Larger buffers made here serve only the failure tests, which never look at the colours.
    Framebuffer fb(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto r = static_cast<Pixel>(10 + 40 * x);
            const auto g = static_cast<Pixel>(20 + 50 * y);
            const auto b = static_cast<Pixel>(200 - 7 * x - 3 * y);
            fb.row(y)[x] = (r << 16) | (g << 8) | b;
        }
    }
    return fb;
}

// What libpng's own reader makes of a file: its format and its pixels as RGB bytes.
struct Decoded {
    png_uint_32 format = 0;
    int width = 0;
    int height = 0;
    std::vector<png_byte> rgb;
};

// Works in libpng's two steps: the first reads the header and fills in the file's format and size,
// the second decodes. The format is saved before it is overwritten with the one wanted for the
// output, and the buffer size is computed after that because it depends on it. On a bad header the
// result stays 0 x 0, so callers must assert the size before indexing.
Decoded DecodeWithLibpng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Decoded d;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ADD_FAILURE() << image.message;
        return d;
    }
    d.format = image.format;
    d.width = static_cast<int>(image.width);
    d.height = static_cast<int>(image.height);
    image.format = PNG_FORMAT_RGB;
    d.rgb.resize(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, d.rgb.data(), 0, nullptr)) << image.message;
    return d;
}

// Pixel (x, y) of actual is compared with (x + dx, y + dy) of expected, so a cropped picture can
// be checked against its source. The loops follow actual's size, so the caller has to check that
// first, or an empty picture would pass.
void ExpectSamePixels(const Framebuffer& actual, const Framebuffer& expected, int dx, int dy) {
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            ASSERT_EQ(actual.at(x, y), expected.at(x + dx, y + dy)) << x << "," << y;
        }
    }
}

TEST_F(Png, WritesEightBitRgbThatReadsBackThePixels) {
    const Framebuffer fb = DistinctPixels(5, 3);
    const std::string path = TempPath("whole.png");
    std::string error;
    ASSERT_TRUE(WritePng(path, fb, RECT{0, 0, 5, 3}, error)) << error;

    const Decoded d = DecodeWithLibpng(path);
    EXPECT_EQ(d.format, static_cast<png_uint_32>(PNG_FORMAT_RGB));
    ASSERT_EQ(d.width, 5);
    ASSERT_EQ(d.height, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            // Three bytes to a pixel, row after row: (2, 1) starts at (1 * 5 + 2) * 3 = 21.
            const std::size_t i = static_cast<std::size_t>(y * 5 + x) * 3;
            const Pixel p = fb.at(x, y);
            EXPECT_EQ(d.rgb[i], (p >> 16) & 0xFF) << x << "," << y;
            EXPECT_EQ(d.rgb[i + 1], (p >> 8) & 0xFF) << x << "," << y;
            EXPECT_EQ(d.rgb[i + 2], p & 0xFF) << x << "," << y;
        }
    }

    Framebuffer back;
    ASSERT_TRUE(ReadPng(path, back, error)) << error;
    ASSERT_EQ(back.width(), 5);
    ASSERT_EQ(back.height(), 3);
    ExpectSamePixels(back, fb, 0, 0);
}

TEST_F(Png, WritesOnlyTheAreaClippedToTheBuffer) {
    const Framebuffer fb = DistinctPixels(6, 5);
    struct Case {
        RECT area;
        RECT expected;
    };
    // The buffer is 6 x 5, so {4, 3, 100, 100} is cut to {4, 3, 6, 5}, a 2 x 2 picture whose first
    // pixel is (4, 3) of the source.
    const Case cases[] = {
        {{1, 2, 4, 5}, {1, 2, 4, 5}},
        {{-3, -1, 2, 2}, {0, 0, 2, 2}},
        {{4, 3, 100, 100}, {4, 3, 6, 5}},
    };
    for (const Case& c : cases) {
        const std::string path = TempPath("area.png");
        std::string error;
        ASSERT_TRUE(WritePng(path, fb, c.area, error)) << error;
        Framebuffer back;
        ASSERT_TRUE(ReadPng(path, back, error)) << error;
        ASSERT_EQ(back.width(), c.expected.width());
        ASSERT_EQ(back.height(), c.expected.height());
        ExpectSamePixels(back, fb, c.expected.left, c.expected.top);
    }
}

TEST_F(Png, KeepsEveryChannelValueAndIgnoresTheUnusedByte) {
    // Each channel takes all 256 values, in a different order, and the byte above them is set,
    // so a channel taken from the wrong byte of a Pixel shows.
    Framebuffer fb(256, 2);
    // Multiplying by 7 or 3 modulo 256 still reaches all 256 values, since both are odd. At x = 10
    // row 0 holds red 10, green 245 and blue 70, and row 1 holds red 30, green 10 and blue 245.
    for (int x = 0; x < 256; ++x) {
        const auto v = static_cast<Pixel>(x);
        fb.row(0)[x] = 0xFF000000u | (v << 16) | ((255 - v) << 8) | ((v * 7) & 0xFF);
        fb.row(1)[x] = 0x5A000000u | (((v * 3) & 0xFF) << 16) | (v << 8) | (255 - v);
    }
    const std::string path = TempPath("channels.png");
    std::string error;
    ASSERT_TRUE(WritePng(path, fb, RECT{0, 0, 256, 2}, error)) << error;
    const Decoded d = DecodeWithLibpng(path);
    ASSERT_EQ(d.width, 256);
    ASSERT_EQ(d.height, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 256; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * 256 + x) * 3;
            const Pixel p = fb.at(x, y);
            ASSERT_EQ(d.rgb[i], (p >> 16) & 0xFF) << x << "," << y;
            ASSERT_EQ(d.rgb[i + 1], (p >> 8) & 0xFF) << x << "," << y;
            ASSERT_EQ(d.rgb[i + 2], p & 0xFF) << x << "," << y;
        }
    }
}

TEST_F(Png, WritesAPictureHandedOverRowByRow) {
    const Framebuffer fb = DistinctPixels(4, 3);
    std::vector<int> asked;
    std::vector<Pixel> row(4);
    // The same buffer is returned for each row, so the writer must be done with one row before it
    // asks for the next. The recorded calls show that it asks once per row, from the top down.
    const auto rows = [&](int y) {
        asked.push_back(y);
        // A buffer of the caller's, filled afresh for every row.
        std::copy_n(fb.row(y), 4, row.data());
        return row.data();
    };
    const std::string path = TempPath("rows.png");
    std::string error;
    ASSERT_TRUE(WritePng(path, 4, 3, rows, error)) << error;
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2}));
    Framebuffer back;
    ASSERT_TRUE(ReadPng(path, back, error)) << error;
    ASSERT_EQ(back.width(), 4);
    ASSERT_EQ(back.height(), 3);
    ExpectSamePixels(back, fb, 0, 0);

    // An empty size is refused before the first row is asked for and before a file is created.
    for (const auto& [width, height] : {std::pair{0, 3}, std::pair{4, 0}, std::pair{-1, -1}}) {
        asked.clear();
        const std::string empty = TempPath("empty.png");
        EXPECT_FALSE(WritePng(empty, width, height, rows, error)) << width << "x" << height;
        EXPECT_NE(error.find("the area to write is empty"), std::string::npos) << error;
        EXPECT_TRUE(asked.empty());
        EXPECT_FALSE(std::ifstream(empty).good());
    }
}

TEST_F(Png, RefusesToWriteWithAMessageNamingTheFileAndTheReason) {
    const Framebuffer fb = DistinctPixels(4, 4);
    struct Case {
        std::string path;
        RECT area;
        const char* reason;
    };
    const Case cases[] = {
        {TempPath("no-such-dir/x.png"), {0, 0, 4, 4}, "path not found"},
        {Dir(), {0, 0, 4, 4}, "access denied"},
        {TempPath("outside.png"), {5, 5, 9, 9}, "the area to write is empty"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(WritePng(c.path, fb, c.area, error)) << c.path;
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_FALSE(std::ifstream(TempPath("outside.png")).good());
}

TEST_F(Png, AFailedWriteLeavesWhatStoodThereAsItWas) {
    const std::string older = TempPath("older.png");
    std::ofstream(older) << "an older picture";
    const Framebuffer fb = DistinctPixels(64, 64);
    std::string error;
    {
        // Writes past 100 bytes fail while this object lives. The block ends its life before the
        // later parts of the test need the file system again.
        const testing::FileSizeLimit full(100);  // the disk fills up during the write
        EXPECT_FALSE(WritePng(older, fb, RECT{0, 0, 64, 64}, error));
    }
    EXPECT_NE(error.find("no space left on the disk"), std::string::npos) << error;
    EXPECT_EQ(testing::ReadWholeFile(older), "an older picture");

    // Only a plain file is replaced: a device, a FIFO or a folder in the picture's place is
    // refused, and never opened (a FIFO would hold up the write) or removed.
    const std::filesystem::path dir = Dir();
    // The device is reached through a link, so both the link and the device behind it are checked
    // afterwards.
    std::filesystem::create_symlink("/dev/full", dir / "device.png");
    ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0644), 0);
    std::filesystem::create_directory(dir / "folder.png");
    for (const char* name : {"device.png", "fifo.png", "folder.png"}) {
        EXPECT_FALSE(WritePng(TempPath(name), fb, RECT{0, 0, 64, 64}, error)) << name;
        EXPECT_NE(error.find("access denied"), std::string::npos) << error;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "device.png"));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "fifo.png"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.png"));
    // older.png, device.png, fifo.png and folder.png: a fifth entry would be something left behind
    // by a failed write.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                            std::filesystem::directory_iterator()),
              4);
}

TEST_F(Png, ReadsEveryColourTypeAsRgb) {
    // Two pixels of each file, written by libpng's own writer in the file's format.
    struct Case {
        const char* name;
        png_uint_32 format;
        std::vector<png_byte> bytes;
        Pixel first;
        Pixel second;
    };
    // Alpha is dropped, not blended: 200, 100, 50 with an alpha of 7 still reads as 0xC86432. Gray
    // is copied into all three channels. The BGR case orders the bytes differently in memory but
    // must give the same pixels as the RGB one.
    const Case cases[] = {
        {"gray", PNG_FORMAT_GRAY, {0x10, 0xF0}, 0x101010, 0xF0F0F0},
        {"gray-alpha", PNG_FORMAT_GA, {0x30, 0xFF, 0xC0, 0x80}, 0x303030, 0xC0C0C0},
        {"rgb", PNG_FORMAT_RGB, {1, 2, 3, 200, 100, 50}, 0x010203, 0xC86432},
        {"rgba", PNG_FORMAT_RGBA, {1, 2, 3, 255, 200, 100, 50, 7}, 0x010203, 0xC86432},
        {"bgr", PNG_FORMAT_BGR, {3, 2, 1, 50, 100, 200}, 0x010203, 0xC86432},
    };
    for (const Case& c : cases) {
        const std::string path = TempPath(std::string(c.name) + ".png");
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = 2;
        image.height = 1;
        image.format = c.format;
        ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, c.bytes.data(), 0, nullptr))
            << image.message;
        Framebuffer back;
        std::string error;
        ASSERT_TRUE(ReadPng(path, back, error)) << c.name << ": " << error;
        ASSERT_EQ(back.width(), 2) << c.name;
        ASSERT_EQ(back.height(), 1) << c.name;
        EXPECT_EQ(back.at(0, 0), c.first) << c.name;
        EXPECT_EQ(back.at(1, 0), c.second) << c.name;
    }
}

TEST_F(Png, ReadsAPalettedImage) {
    const std::string path = TempPath("palette.png");
    const png_byte colours[] = {255, 0, 0, 0, 128, 255, 9, 8, 7};
    // Indices into the three colours above, row by row. The first pixel has index 2, the colour 9,
    // 8, 7, and so reads as 0x090807.
    const png_byte indices[] = {2, 0, 1, 1};
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 2;
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 3;
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, indices, 0, colours))
        << image.message;
    Framebuffer back;
    std::string error;
    ASSERT_TRUE(ReadPng(path, back, error)) << error;
    ASSERT_EQ(back.width(), 2);
    ASSERT_EQ(back.height(), 2);
    EXPECT_EQ(back.at(0, 0), 0x090807u);
    EXPECT_EQ(back.at(1, 0), 0xFF0000u);
    EXPECT_EQ(back.at(0, 1), 0x0080FFu);
    EXPECT_EQ(back.at(1, 1), 0x0080FFu);
}

TEST_F(Png, RefusesBadFilesWithAMessageAndKeepsTheFramebuffer) {
    const std::string good = TempPath("good.png");
    std::string error;
    ASSERT_TRUE(WritePng(good, DistinctPixels(40, 30), RECT{0, 0, 40, 30}, error)) << error;
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const auto make = [this](const std::string& name, const std::string& content) {
        const std::string path = TempPath(name);
        // The temporary stream is destroyed at the end of this statement, which flushes the
        // content to the file before the path is used.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    };
    std::string corrupt = bytes;
    // A PNG starts with 8 signature bytes, then 4 for the chunk's length and 4 for its type, so
    // the header data begins at byte 16 and the height at byte 20. Changing that byte leaves the
    // signature intact but no longer agrees with the chunk's checksum.
    corrupt[20] = static_cast<char>(corrupt[20] ^ 0x55);  // inside the header chunk

    struct Case {
        std::string path;
        const char* reason;
    };
    // The short files end at different stages. 4 bytes are half a signature, so the file is not
    // recognised at all; 40 bytes hold the signature and the whole header chunk, 8 + 25 = 33, and
    // break off in the chunk after it.
    const Case cases[] = {
        {TempPath("missing.png"), "file not found"},
        {Dir(), "access denied"},
        {make("text.png", "hello, world\n"), "not a PNG file"},
        {make("short.png", bytes.substr(0, 4)), "not a PNG file"},
        {make("header-only.png", bytes.substr(0, 40)), "the file ends too soon"},
        {make("cut.png", bytes.substr(0, bytes.size() / 2)), "the file ends too soon"},
        {make("corrupt.png", corrupt), "CRC"},
    };
    for (const Case& c : cases) {
        // A size and colour that none of the files would give, so a failed read that resized or
        // painted the buffer shows.
        Framebuffer out(3, 2, 0x123456);
        error.clear();
        EXPECT_FALSE(ReadPng(c.path, out, error)) << c.path;
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(out.width(), 3);
        EXPECT_EQ(out.at(2, 1), 0x123456u);
    }
}

}  // namespace
}  // namespace terrix::platform
