/*
 * Writes and reads 8-bit RGBA pictures through libpng's simplified API, where one png_image
 * structure carries the size, format and error text from call to call. Failure gives false or
 * nullopt, with a message when the caller passed a string for it.
 */
#include "engine/render/png_file.h"

#include <png.h>

#include <cstring>

namespace eng::png {

bool write(const std::string& file, const RgbaImage& image, std::string* error) {
    if (image.empty()) {
        if (error) *error = "empty image";
        return false;
    }
    png_image p;
    // libpng expects the structure zeroed, with the version set, before its first use.
    std::memset(&p, 0, sizeof p);
    p.version = PNG_IMAGE_VERSION;
    p.width = static_cast<png_uint_32>(image.width());
    p.height = static_cast<png_uint_32>(image.height());
    p.format = PNG_FORMAT_RGBA;
    // A row stride of 0 means tightly packed rows, top row first.
    const int ok = png_image_write_to_file(&p, file.c_str(), 0, image.data(), 0, nullptr);
    if (!ok && error) *error = p.message[0] ? p.message : "cannot write the file";
    png_image_free(&p);
    return ok != 0;
}

std::optional<RgbaImage> read(const std::string& file, std::string* error) {
    png_image p;
    std::memset(&p, 0, sizeof p);
    p.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&p, file.c_str())) {
        if (error) *error = p.message[0] ? p.message : "cannot read the file";
        png_image_free(&p);
        return std::nullopt;
    }
    // Set between the two read calls, this makes libpng convert grey, palette or 16-bit files to
    // RGBA.
    p.format = PNG_FORMAT_RGBA;
    // Bounds keep a corrupt header from asking for gigabytes.
    if (p.width == 0 || p.height == 0 || p.width > 16384 || p.height > 16384) {
        if (error) *error = "image size out of range";
        png_image_free(&p);
        return std::nullopt;
    }
    RgbaImage out(static_cast<int>(p.width), static_cast<int>(p.height));
    // On success libpng releases its own read state, so no free follows.
    if (!png_image_finish_read(&p, nullptr, out.data(), 0, nullptr)) {
        if (error) *error = p.message[0] ? p.message : "corrupt image data";
        png_image_free(&p);
        return std::nullopt;
    }
    return out;
}

}  // namespace eng::png
