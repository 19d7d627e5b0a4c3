#pragma once
// The show's picture at the render size in a framebuffer of the tools' own:
// the screen passes draw into it, stills and videos are read from it and the
// player's window shows it scaled. It is RGBA8 whatever the platform's
// window is, so capture and the player give the same pixels (an EGL
// pbuffer's sRGB-capable BGRA blends with other rounding on llvmpipe).

#include <cstdint>
#include <vector>

struct Picture {
    uint32_t framebuffer;
    uint32_t color;
    uint32_t depth;
    int32_t width;
    int32_t height;
};

Picture CreatePicture(int32_t width, int32_t height);
void DestroyPicture(Picture* picture);

// RGBA8 pixels of the picture, rows bottom-up.
std::vector<uint8_t> ReadPicture(const Picture& picture);
