#pragma once
// ContentAllocator: the one heap behind every decoded stream and the LZMA
// decoder's working memory. Allocation never returns null: when memory runs
// out the platform ends the process.

#include <cstddef>

void* ContentAllocate(size_t bytes);
// A null block is ignored.
void ContentRelease(void* block);
