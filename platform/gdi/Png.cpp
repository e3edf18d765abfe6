#include "platform/gdi/Png.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace terrix::platform {
namespace {

// libpng reports errors by calling back and jumping out of the library. The functions that
// set the jump point hold nothing with a destructor, so a jump skips no cleanup; the callers
// own the streams and the libpng structures.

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

// The byte streams the codec reads from and writes to, with the reason a stream gave up.
struct ReadStream {
    const PngBytesIn* in;
};

void ReadData(png_structp png, png_bytep data, std::size_t length) {
    const auto* stream = static_cast<ReadStream*>(png_get_io_ptr(png));
    if ((*stream->in)(data, length) != length) {
        png_error(png, "the file ends too soon");
    }
}

void WriteData(png_structp png, png_bytep data, std::size_t length) {
    const auto* out = static_cast<const PngBytesOut*>(png_get_io_ptr(png));
    if (!(*out)(data, length)) {
        png_error(png, "the bytes could not be written");
    }
}

// The bytes go to the stream as they come; its owner flushes it when the picture is whole.
void FlushData(png_structp) {}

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

// Asks libpng for every image as four bytes a pixel laid out as a Pixel in memory, with the
// alpha in the top byte when it is kept.
void ReadLayout(png_structp png, png_infop info, bool keepAlpha, int& width, int& height) {
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    if (!keepAlpha) {
        png_set_strip_alpha(png);
    }
    png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    const png_uint_32 filler = keepAlpha ? 0xFF : 0;
    if constexpr (std::endian::native == std::endian::little) {
        png_set_bgr(png);
        png_set_filler(png, filler, PNG_FILLER_AFTER);
    } else {
        png_set_swap_alpha(png);
        png_set_filler(png, filler, PNG_FILLER_BEFORE);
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

bool ReadHeader(png_structp png, png_infop info, bool keepAlpha, int& width, int& height) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    ReadLayout(png, info, keepAlpha, width, height);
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

bool EncodePng(int width, int height, const PngRows& rows, const PngBytesOut& out,
               std::string& reason) {
    if (width <= 0 || height <= 0) {
        reason = "the area to write is empty";
        return false;
    }
    ErrorState state;
    WriteStructs s;
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
    if (s.png != nullptr) {
        s.info = png_create_info_struct(s.png);
    }
    if (s.info == nullptr) {
        reason = "out of memory";
        return false;
    }
    png_set_write_fn(s.png, const_cast<PngBytesOut*>(&out), WriteData, FlushData);
    if (!WriteImage(s.png, s.info, rows, width, height)) {
        reason = state.message;
        return false;
    }
    return true;
}

namespace {

// Decodes into four bytes a pixel, row by row, through `rowAt`, once `size` has been told the
// picture's size; true when the whole picture was read.
bool Decode(const PngBytesIn& in, bool keepAlpha, const std::function<void(int, int)>& size,
            const std::function<std::uint32_t*(int)>& rowAt, std::string& reason) {
    png_byte signature[8];
    if (in(signature, sizeof signature) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
        reason = "not a PNG file";
        return false;
    }
    ErrorState state;
    ReadStructs s;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
    if (s.png != nullptr) {
        s.info = png_create_info_struct(s.png);
    }
    if (s.info == nullptr) {
        reason = "out of memory";
        return false;
    }
    ReadStream stream{&in};
    png_set_read_fn(s.png, &stream, ReadData);
    png_set_sig_bytes(s.png, sizeof signature);
    png_set_user_limits(s.png, kMaxSide, kMaxSide);

    int width = 0;
    int height = 0;
    if (!ReadHeader(s.png, s.info, keepAlpha, width, height)) {
        reason = state.message;
        return false;
    }
    size(width, height);
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        rows[static_cast<std::size_t>(y)] = reinterpret_cast<png_bytep>(rowAt(y));
    }
    if (!ReadRows(s.png, rows.data())) {
        reason = state.message;
        return false;
    }
    return true;
}

}  // namespace

bool DecodePng(const PngBytesIn& in, Framebuffer& out, std::string& reason) {
    Framebuffer image;
    if (!Decode(
            in, false, [&](int width, int height) { image.Resize(width, height); },
            [&](int y) { return image.row(y); }, reason)) {
        return false;
    }
    out = std::move(image);
    return true;
}

bool DecodePngIcon(const PngBytesIn& in, IconImage& out, std::string& reason) {
    IconImage image;
    if (!Decode(
            in, true, [&](int width, int height) { image = IconImage(width, height); },
            [&](int y) {
                return image.pixels.data() +
                       static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
            },
            reason)) {
        return false;
    }
    out = std::move(image);
    return true;
}

bool DecodePngIcon(std::span<const std::uint8_t> png, IconImage& out, std::string& reason) {
    std::size_t offset = 0;
    const PngBytesIn in = [&](std::uint8_t* data, std::size_t size) {
        const std::size_t n = std::min(size, png.size() - offset);
        std::copy_n(png.data() + offset, n, data);
        offset += n;
        return n;
    };
    return DecodePngIcon(in, out, reason);
}

}  // namespace terrix::platform
