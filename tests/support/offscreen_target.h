#pragma once
// A colour + depth framebuffer standing in for the window in headless tests:
// code that draws to "the window" draws into whatever framebuffer is bound.

#include <vector>

struct OffscreenTarget {
    unsigned framebuffer = 0;
    unsigned color = 0;
    unsigned depth = 0;
    int width = 0;
    int height = 0;
};

OffscreenTarget CreateOffscreenTarget(int width, int height);
void DestroyOffscreenTarget(OffscreenTarget* target);
// RGBA8 pixels of the currently bound read framebuffer, rows bottom-up.
std::vector<unsigned char> ReadRgba(int width, int height);
