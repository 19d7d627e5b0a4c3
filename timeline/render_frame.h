#pragma once
// The frame renderer: one walk over the content's passes per frame, driven by
// PlaybackClock. A negative `ticks` marks the precomputation frame.

#include <cstdint>

// The framebuffer screen passes draw into: 0, the window's, unless a tool
// keeps the picture in a framebuffer of its own.
extern uint32_t ScreenFramebuffer;

// One switch per pass: a pass whose switch is false animates its clips but
// draws nothing. Null, as intro leaves it, draws every pass. The development
// player sets it to show what a pass adds.
extern const bool* PassEnabled;

// Resets the track caches, renders every pass, and advances the frame counter.
void RenderFrame();

// One walk over the passes; called by RenderFrame only.
void RenderPasses();

// One step of that walk: animates pass p's clips, then renders the pass unless
// it only animates. For tools that time each pass.
void RenderOnePass(int32_t p);

// Regenerates the mip chains of every generated-mipmap target, carrying what
// the precomputation frame drew into level 0 down to all levels.
void RefreshGeneratedMipmaps();
