/*
 * Joins the PNG codec to files on the host: small callbacks carry the bytes between EncodePng or
 * DecodePng and a File, and the framebuffer gives or receives the pixels. The framebuffer form of
 * WritePng clips its area and hands rows to the general form. A callback keeps the file's error
 * code in a local variable, so that the final message can name the cause on disk rather than the
 * codec's view of it.
 */
#include "platform/system/PngFile.h"

#include "platform/os/File.h"

namespace terrix::platform {

bool WritePng(const std::string& path, const Framebuffer& pixels, const RECT& area,
              std::string& error) {
    const RECT clipped = pixels.Clip(area);
    if (clipped.empty()) {
        error = "cannot write " + path + ": the area to write is empty";
        return false;
    }
    // Row 0 of the picture is the top row of the clipped area: with an area whose left is 10 and
    // top is 5, y = 0 asks for row(5) + 10.
    return WritePng(
        path, clipped.width(), clipped.height(),
        [&](int y) { return pixels.row(clipped.top + y) + clipped.left; }, error);
}

bool WritePng(const std::string& path, int width, int height, const PngRows& rows,
              std::string& error) {
    const auto fail = [&](std::string_view reason) {
        error = "cannot write " + path + ": " + std::string(reason);
        return false;
    };
    if (width <= 0 || height <= 0) {
        return fail("the area to write is empty");
    }
    // A new file beside the old one, renamed over it when whole: a failure leaves the old
    // picture, and a device or a folder in its place is refused, never opened or removed.
    File file;
    if (!file.OpenHostPath(path, File::Mode::Replace)) {
        return fail(DescribeFileError(file.error()));
    }
    int writeError = 0;
    const auto out = [&](const std::uint8_t* data, std::size_t size) {
        if (file.Write(data, size) == size) {
            return true;
        }
        // A short write that leaves no error code is reported as a full disk.
        writeError = file.error() != 0 ? file.error() : kDiskFull;
        return false;
    };
    std::string reason;
    if (!EncodePng(width, height, rows, out, reason)) {
        return fail(writeError != 0 ? std::string(DescribeFileError(writeError)) : reason);
    }
    // Reached only when the encoder has finished; the earlier returns leave the picture
    // uncommitted.
    if (!file.Commit()) {
        return fail(DescribeFileError(file.error()));
    }
    return true;
}

bool ReadPng(const std::string& path, Framebuffer& out, std::string& error) {
    const auto fail = [&](std::string_view reason) {
        error = "cannot read " + path + ": " + std::string(reason);
        return false;
    };
    File file;
    if (!file.OpenHostPath(path, File::Mode::ReadOnly)) {
        return fail(DescribeFileError(file.error()));
    }
    int readError = 0;
    const auto in = [&](std::uint8_t* data, std::size_t size) {
        const std::size_t got = file.Read(data, size);
        // A short read without an error code is just the end of the file; whether that is too
        // early is for the decoder to say.
        if (got != size && file.error() != 0) {
            readError = file.error();
        }
        return got;
    };
    std::string reason;
    if (!DecodePng(in, out, reason)) {
        return fail(readError != 0 ? std::string(DescribeFileError(readError)) : reason);
    }
    return true;
}

}  // namespace terrix::platform
