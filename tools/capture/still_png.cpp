/*
 * Converts a bottom-up RGBA8 buffer to top-down RGB and writes it with libpng's simplified API to
 * a temporary name in the same directory. The file is then renamed over the target path, and on
 * any failure the temporary file is removed.
 */
#include "tools/capture/still_png.h"

#include "tools/capture/video_file.h"

#include <cstdio>
#include <png.h>
#include <vector>

bool WriteStillPng(const std::string& path, int32_t width, int32_t height, const uint8_t* rgbaBottomUp,
                   std::string* error) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (int32_t y = 0; y < height; ++y) {
        // Output row y reads input row height-1-y; e.g. with height 4, row 0 comes from row 3.
        const uint8_t* from =
            rgbaBottomUp + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) * 4;
        uint8_t* to = rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
        for (int32_t x = 0; x < width; ++x) {
            to[3 * x] = from[4 * x];
            to[3 * x + 1] = from[4 * x + 1];
            to[3 * x + 2] = from[4 * x + 2];
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    const std::string temporary = TemporaryPathFor(path);
    // A row stride of 0 tells libpng the rows are packed at width*3 bytes.
    if (png_image_write_to_file(&image, temporary.c_str(), 0, rgb.data(), 0, nullptr) == 0) {
        *error = "cannot write " + path + ": " + image.message;
        std::remove(temporary.c_str());
        return false;
    }
    // The real name only ever receives a complete PNG.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        *error = "cannot rename " + temporary + " to " + path;
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
