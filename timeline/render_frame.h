#pragma once
// The frame renderer: one walk over the content's passes per frame, driven by
// PlaybackClock. A negative `ticks` marks the precomputation frame.

// Resets the track caches, renders every pass, and advances the frame counter.
void RenderFrame();

// One walk over the passes; called by RenderFrame only.
void RenderPasses();

// Regenerates the mip chains of every generated-mipmap target, carrying what
// the precomputation frame drew into level 0 down to all levels.
void RefreshGeneratedMipmaps();
