// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/headless/png_writer.h"

#include <png.h>

#include "platform/output_file.h"

#include <cstring>
#include <limits>

namespace velunis {

namespace {

// Converts between 0xRRGGBB pixels and PNG data through libpng, which works on packed bytes in the
// order red, green, blue. Writing encodes the whole image in memory before handing it to the
// output file code, while reading lets libpng open the file itself. Both directions hold the
// libpng state in a guard that frees it on every return.
constexpr int kBytesPerPixel = 3;  // PNG_FORMAT_RGB

// libpng's simplified API reports errors through its return value, so no
// setjmp/longjmp crosses C++ frames here.
struct PngImage {
    png_image image;
    PngImage() {
        // libpng requires the structure to be zeroed with its version set before use; the null
        // `opaque` pointer also makes the free in the destructor harmless when nothing was
        // allocated.
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
    }
    ~PngImage() { png_image_free(&image); }
    // A copy would share the `opaque` pointer, and both destructors would free it.
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
};

}  // namespace

bool EncodePng(int width, int height, const std::vector<uint32_t>& rgb, std::string& out) {
    if (width <= 0 || height <= 0) return false;
    // Multiplied in 64 bits, as the product of two large ints could overflow.
    if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) != rgb.size()) return false;
    // Keeps the byte count, three per pixel, within 32 bits.
    if (rgb.size() > std::numeric_limits<uint32_t>::max() / kBytesPerPixel) return false;

    std::vector<uint8_t> bytes(rgb.size() * kBytesPerPixel);
    for (size_t i = 0; i < rgb.size(); ++i) {
        // 0x123456 becomes the bytes 0x12, 0x34, 0x56; the casts drop the higher bits.
        bytes[i * 3] = static_cast<uint8_t>(rgb[i] >> 16);
        bytes[i * 3 + 1] = static_cast<uint8_t>(rgb[i] >> 8);
        bytes[i * 3 + 2] = static_cast<uint8_t>(rgb[i]);
    }
    PngImage png;
    png.image.width = static_cast<png_uint_32>(width);
    png.image.height = static_cast<png_uint_32>(height);
    png.image.format = PNG_FORMAT_RGB;
    // Encoded in memory: the file is then written as every other output is,
    // never opened (or removed on failure) by libpng.
    png_alloc_size_t size = 0;
    // A first run that only measures; the second needs a buffer of at least this size.
    if (png_image_write_get_memory_size(png.image, size, 0, bytes.data(), 0, nullptr) == 0) return false;
    out.assign(size, '\0');
    if (png_image_write_to_memory(&png.image, out.data(), &size, 0, bytes.data(), 0, nullptr) == 0) return false;
    // The second call sets `size` to the bytes actually written.
    out.resize(size);
    return true;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& rgb, std::string& error) {
    std::string png;
    if (!EncodePng(width, height, rgb, png)) {
        error = path + ": the image cannot be encoded";
        return false;
    }
    return WriteOutputFile(path, png, error);
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& rgb) {
    std::string error;
    return WritePng(path, width, height, rgb, error);
}

bool ReadPng(const std::string& path, int& width, int& height, std::vector<uint32_t>& rgb) {
    PngImage png;
    if (png_image_begin_read_from_file(&png.image, path.c_str()) == 0) return false;
    // Must be set before PNG_IMAGE_SIZE, which depends on it; libpng then converts any source to
    // this layout.
    png.image.format = PNG_FORMAT_RGB;
    // The zero fill matters: with no background colour given, libpng lays transparent pixels over
    // what the buffer holds, here black.
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(png.image));
    if (png_image_finish_read(&png.image, nullptr, bytes.data(), 0, nullptr) == 0) return false;

    // The outputs are touched only from here on, so a failed read leaves the caller's values as
    // they were.
    width = static_cast<int>(png.image.width);
    height = static_cast<int>(png.image.height);
    rgb.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (size_t i = 0; i < rgb.size(); ++i) {
        rgb[i] =
            static_cast<uint32_t>(bytes[i * 3]) << 16 | static_cast<uint32_t>(bytes[i * 3 + 1]) << 8 | bytes[i * 3 + 2];
    }
    return true;
}

}  // namespace velunis
