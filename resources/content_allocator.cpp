/*
 * Passes content allocations straight to the platform heap, and ignores a null block on release.
 */
#include "resources/content_allocator.h"

#include "platform/platform.h"

void* ContentAllocate(size_t bytes) {
    return PlatformAllocate(bytes);
}

void ContentRelease(void* block) {
    if (block != nullptr) {
        PlatformFree(block);
    }
}
