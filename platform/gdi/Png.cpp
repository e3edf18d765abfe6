#include "platform/gdi/Png.h"

#include <png.h>
#include <zlib.h>

#include <bit>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/system/File.h"

namespace terrix::platform {
namespace {

// libpng reports errors by calling back and jumping out of the library. The functions that
// set the jump point hold nothing with a destructor, so a jump skips no cleanup; the callers
// own the file and the libpng structures.

// Far larger than any screen, small enough that the pixels fit in memory.
constexpr int kMaxSide = 16384;

struct ErrorState {
    char message[256] = {};
};

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
    auto* state = static_cast<ErrorState*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "%s", message);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReadData(png_structp png, png_bytep data, std::size_t length) {
    auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
    if (std::fread(data, 1, length, file) != length) {
        png_error(png, std::ferror(file) ? std::strerror(errno) : "the file ends too soon");
    }
}

void WriteData(png_structp png, png_bytep data, std::size_t length) {
    auto* file = static_cast<File*>(png_get_io_ptr(png));
    if (file->Write(data, length) != length) {
        const int error = file->error() != 0 ? file->error() : kDiskFull;
        png_error(png, DescribeFileError(error).data());
    }
}

// The bytes go to the file as they come; Commit flushes them to the disk.
void FlushData(png_structp) {}

struct FileCloser {
    std::FILE* file = nullptr;
    ~FileCloser() {
        if (file != nullptr) {
            std::fclose(file);
        }
    }
};

struct WriteStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~WriteStructs() { png_destroy_write_struct(&png, &info); }
};

struct ReadStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadStructs() { png_destroy_read_struct(&png, &info, nullptr); }
};

// Chosen by measuring the tool's own pictures (the programs' default patterns and the
// README's examples at 1280x720 and 1920x1080): without filters, at zlib's default level,
// encoding takes less than half the time that libpng's adaptive filters take and the files
// are a fifth smaller. Only smooth colour ramps come out larger.
void ChooseCompression(png_structp png) {
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, Z_DEFAULT_COMPRESSION);
    png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
}

void WriteRows(png_structp png, png_infop info, const PngRows& rows, int width, int height) {
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    ChooseCompression(png);
    png_write_info(png, info);
    // libpng takes each row as the Pixels lie in memory and drops the unused byte itself, so
    // rows go from the picture to the encoder without a copy of ours.
    if constexpr (std::endian::native == std::endian::little) {
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    } else {
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
    }
    for (int y = 0; y < height; ++y) {
        png_write_row(png, reinterpret_cast<png_const_bytep>(rows(y)));
    }
    png_write_end(png, info);
}

bool WriteImage(png_structp png, png_infop info, const PngRows& rows, int width, int height) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    WriteRows(png, info, rows, width, height);
    return true;
}

// Asks libpng for every image as four bytes a pixel laid out as a Pixel in memory.
void ReadLayout(png_structp png, png_infop info, int& width, int& height) {
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    if constexpr (std::endian::native == std::endian::little) {
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    } else {
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
    }
    png_read_update_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    if (png_get_bit_depth(png, info) != 8 || png_get_channels(png, info) != 4 ||
        png_get_rowbytes(png, info) != static_cast<std::size_t>(w) * 4) {
        png_error(png, "the pixel layout is not supported");
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
}

bool ReadHeader(png_structp png, png_infop info, int& width, int& height) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    ReadLayout(png, info, width, height);
    return true;
}

bool ReadRows(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

bool WritePng(const std::string& path, const Framebuffer& pixels, const RECT& area,
              std::string& error) {
    const RECT clipped = pixels.Clip(area);
    if (clipped.empty()) {
        error = "cannot write " + path + ": the area to write is empty";
        return false;
    }
    return WritePng(
        path, clipped.width(), clipped.height(),
        [&](int y) { return pixels.row(clipped.top + y) + clipped.left; }, error);
}

bool WritePng(const std::string& path, int width, int height, const PngRows& rows,
              std::string& error) {
    const auto fail = [&](const char* reason) {
        error = "cannot write " + path + ": " + reason;
        return false;
    };
    if (width <= 0 || height <= 0) {
        return fail("the area to write is empty");
    }
    // A new file beside the old one, renamed over it when whole: a failure leaves the old
    // picture, and a device or a folder in its place is refused, never opened or removed.
    File file;
    if (!file.OpenHostPath(path, File::Mode::Replace)) {
        return fail(DescribeFileError(file.error()).data());
    }

    ErrorState state;
    WriteStructs s;
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
    if (s.png != nullptr) {
        s.info = png_create_info_struct(s.png);
    }
    if (s.info == nullptr) {
        return fail("out of memory");
    }
    png_set_write_fn(s.png, &file, WriteData, FlushData);
    if (!WriteImage(s.png, s.info, rows, width, height)) {
        return fail(state.message);
    }
    if (!file.Commit()) {
        return fail(DescribeFileError(file.error()).data());
    }
    return true;
}

bool ReadPng(const std::string& path, Framebuffer& out, std::string& error) {
    const auto fail = [&](const char* reason) {
        error = "cannot read " + path + ": " + reason;
        return false;
    };
    FileCloser file{std::fopen(path.c_str(), "rb")};
    if (file.file == nullptr) {
        return fail(std::strerror(errno));
    }
    png_byte signature[8];
    const std::size_t got = std::fread(signature, 1, sizeof signature, file.file);
    if (std::ferror(file.file)) {
        return fail(std::strerror(errno));
    }
    if (got != sizeof signature || png_sig_cmp(signature, 0, sizeof signature) != 0) {
        return fail("not a PNG file");
    }

    ErrorState state;
    ReadStructs s;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
    if (s.png != nullptr) {
        s.info = png_create_info_struct(s.png);
    }
    if (s.info == nullptr) {
        return fail("out of memory");
    }
    png_set_read_fn(s.png, file.file, ReadData);
    png_set_sig_bytes(s.png, sizeof signature);
    png_set_user_limits(s.png, kMaxSide, kMaxSide);

    int width = 0;
    int height = 0;
    if (!ReadHeader(s.png, s.info, width, height)) {
        return fail(state.message);
    }
    Framebuffer image(width, height);
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        rows[static_cast<std::size_t>(y)] = reinterpret_cast<png_bytep>(image.row(y));
    }
    if (!ReadRows(s.png, rows.data())) {
        return fail(state.message);
    }
    out = std::move(image);
    return true;
}

}  // namespace terrix::platform
