#pragma once
// Reads the show's pictures back through a ring of pixel-buffer objects:
// each frame's copy is queued right after it is drawn and mapped only a few
// frames later, so the encoder works on an older frame while the GL draws.

#include <cstdint>

inline constexpr int32_t ReadbackDepth = 3;

struct FrameReadback {
    uint32_t framebuffer; // read from
    uint32_t buffers[ReadbackDepth];
    void* fences[ReadbackDepth];
    int32_t width;
    int32_t height;
    int64_t queued;     // frames queued so far
    int64_t mapped;     // frames mapped and released so far
    int32_t mappedSlot; // the slot mapped now, or -1
};

FrameReadback CreateFrameReadback(uint32_t framebuffer, int32_t width, int32_t height);
void DestroyFrameReadback(FrameReadback* readback);

// True when every slot holds a frame not yet taken: take one before queueing.
bool ReadbackFull(const FrameReadback& readback);
bool ReadbackPending(const FrameReadback& readback);

// Queues a copy of the framebuffer (RGBA8, bottom row first).
void QueueFrameReadback(FrameReadback* readback);

// Maps the oldest queued frame, waiting for its copy; release it after use.
const uint8_t* TakeOldestFrame(FrameReadback* readback);
void ReleaseFrame(FrameReadback* readback);

// The same pacing without the copy, for rendering alone: a fence per frame,
// waited for ReadbackDepth frames later, so that as many frames are in flight
// as when capturing.
void QueueFrameFence(FrameReadback* readback);
void WaitOldestFrame(FrameReadback* readback);
