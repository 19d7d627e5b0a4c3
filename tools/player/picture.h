#pragma once
// The show's picture at the render size, kept in a framebuffer of its own so
// that the window can be any size: the screen passes draw into it, the
// window shows it scaled, and shots read it as `capture` reads its window.

#include <cstdint>
#include <string>
#include <vector>

struct Picture {
    uint32_t framebuffer;
    uint32_t color;
    uint32_t depth;
    int32_t width;
    int32_t height;
};

Picture CreatePicture(int32_t width, int32_t height);

// What the window shows instead of the picture: level and layer of one
// colour texture of a render target. target < 0: the picture itself.
struct TargetView {
    int32_t target = -1; // index into Content.renderTargets
    int32_t level = 0;
    int32_t layer = 0;
};

// Finds the render target with content id `id` ("screen" for the picture).
// False with a reason when there is none or the level or layer is out of range.
bool ChooseTargetView(const std::string& id, int32_t level, int32_t layer, TargetView* view,
                      std::string* error);

// Draws the picture, or the viewed target, scaled to fit the window.
void ShowInWindow(const Picture& picture, const TargetView& view, int32_t windowWidth, int32_t windowHeight);

// RGBA8 pixels of the picture, rows bottom-up.
std::vector<uint8_t> ReadPicture(const Picture& picture);
