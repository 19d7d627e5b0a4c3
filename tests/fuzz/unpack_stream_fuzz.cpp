// libFuzzer target for UnpackStream. Input: a mode byte (bit 0: decode into a
// given buffer rather than a new block), a 16-bit little-endian capacity, then
// the stream. Whatever the stream says, the decoder must stay inside the
// destination and the stream, release all its working memory, and report a
// complete decode only of exactly the stated size.

#include "resources/packed_stream.h"

#include <cstdlib>

namespace {
long LiveBlocks = 0;
}

void* PlatformAllocate(size_t bytes) {
    ++LiveBlocks;
    return std::malloc(bytes == 0 ? 1 : bytes);
}

void PlatformFree(void* block) {
    --LiveBlocks;
    std::free(block);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3 || size - 3 > UINT32_MAX) {
        return 0;
    }
    const bool given = (data[0] & 1) != 0;
    const uint64_t capacity = data[1] | static_cast<uint64_t>(data[2]) << 8;
    const uint8_t* stream = data + 3;
    const uint32_t packedSize = static_cast<uint32_t>(size - 3);

    LiveBlocks = 0;
    void* destination = given ? PlatformAllocate(capacity) : nullptr;
    const UnpackReport report = UnpackStreamReporting(stream, packedSize, &destination, capacity);
    if (destination == nullptr || LiveBlocks != 1 || report.written > capacity ||
        (report.status == UnpackStatus::Complete && report.written != report.statedSize) ||
        (report.status == UnpackStatus::Refused && report.written != 0)) {
        __builtin_trap();
    }
    PlatformFree(destination);
    return 0;
}
