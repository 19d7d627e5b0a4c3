// The heap the stream decoder uses inside this host tool: a failed allocation
// ends the tool with a message instead of silently.
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>

void* PlatformAllocate(size_t bytes) {
    void* memory = std::malloc(bytes == 0 ? 1 : bytes);
    if (memory == nullptr) {
        std::fprintf(stderr, "contentpack: out of memory (%zu bytes)\n", bytes);
        std::exit(2);
    }
    return memory;
}

void PlatformFree(void* memory) {
    std::free(memory);
}
