#pragma once
// The loading bar: a white outline with a fill growing from left to right,
// centred in the 16:9 viewport, presented while content is built. The same
// frames warm up each new effect program with one tiny draw.

#include <cstdint>

struct LoadingBar {
    uint32_t program;
    int32_t progressLocation; // "s"
};

extern LoadingBar LoadingBarProgram;

// Builds LoadingBarProgram. Needs the context and SharedVertexArray.
void BuildLoadingBar();

// Draws and presents `frames` loading frames at `progress`, each also drawing
// once with `warmupProgram` when it is not 0. True as soon as a message poll
// reports a stop request (that frame has been presented).
bool ShowLoadingFrames(float progress, uint32_t warmupProgram, int32_t frames);
