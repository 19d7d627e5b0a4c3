/*
 * Paces GPU-to-CPU frame copies through a ring of ReadbackDepth pixel-pack buffers, each guarded
 * by a fence. The counters queued and mapped only grow: each one modulo ReadbackDepth picks a
 * slot, and their difference is the number of frames in flight. Callers pair QueueFrameReadback
 * with TakeOldestFrame and ReleaseFrame, or QueueFrameFence with WaitOldestFrame. They test
 * ReadbackFull before queueing so that a slot is not reused before its frame is taken.
 */
#include "tools/capture/frame_readback.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#include <cstddef>

FrameReadback CreateFrameReadback(uint32_t framebuffer, int32_t width, int32_t height) {
    FrameReadback r{};
    r.framebuffer = framebuffer;
    r.width = width;
    r.height = height;
    r.mappedSlot = -1;
    glGenBuffers(ReadbackDepth, r.buffers);
    for (uint32_t buffer : r.buffers) {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
        glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(width) * height * 4, nullptr,
                     GL_STREAM_READ);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return r;
}

void DestroyFrameReadback(FrameReadback* r) {
    for (void*& fence : r->fences) {
        if (fence != nullptr) {
            glDeleteSync(static_cast<GLsync>(fence));
            fence = nullptr;
        }
    }
    glDeleteBuffers(ReadbackDepth, r->buffers);
}

bool ReadbackFull(const FrameReadback& r) {
    // With ReadbackDepth 3, queued 5 and mapped 2 is full: slots 2, 0 and 1 hold frames 2 to 4.
    return r.queued - r.mapped >= ReadbackDepth;
}

bool ReadbackPending(const FrameReadback& r) {
    return r.queued > r.mapped;
}

void QueueFrameReadback(FrameReadback* r) {
    const int32_t slot = static_cast<int32_t>(r->queued % ReadbackDepth);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r->framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, r->buffers[slot]);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // With a pack buffer bound, the null pointer is an offset into it, so the call returns without
    // waiting for the copy; alignment 1 keeps rows at exactly width*4 bytes.
    glReadPixels(0, 0, r->width, r->height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    r->fences[slot] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Flushed now, so the copy runs while the next frame is drawn.
    glFlush();
    ++r->queued;
}

const uint8_t* TakeOldestFrame(FrameReadback* r) {
    const int32_t slot = static_cast<int32_t>(r->mapped % ReadbackDepth);
    GLsync fence = static_cast<GLsync>(r->fences[slot]);
    // Blocks with no timeout; the flush bit makes sure the fence has been submitted.
    glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
    glDeleteSync(fence);
    r->fences[slot] = nullptr;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, r->buffers[slot]);
    const void* pixels = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0,
                                          static_cast<GLsizeiptr>(r->width) * r->height * 4, GL_MAP_READ_BIT);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    r->mappedSlot = slot;
    return static_cast<const uint8_t*>(pixels);
}

void ReleaseFrame(FrameReadback* r) {
    // Call only after TakeOldestFrame, whose slot this unmaps before advancing mapped.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, r->buffers[r->mappedSlot]);
    glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    r->mappedSlot = -1;
    ++r->mapped;
}

void QueueFrameFence(FrameReadback* r) {
    const int32_t slot = static_cast<int32_t>(r->queued % ReadbackDepth);
    r->fences[slot] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
    ++r->queued;
}

// Waits without mapping anything, keeping the same in-flight depth as a capture.
void WaitOldestFrame(FrameReadback* r) {
    const int32_t slot = static_cast<int32_t>(r->mapped % ReadbackDepth);
    GLsync fence = static_cast<GLsync>(r->fences[slot]);
    glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
    glDeleteSync(fence);
    r->fences[slot] = nullptr;
    ++r->mapped;
}
