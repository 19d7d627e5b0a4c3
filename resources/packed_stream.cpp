#include "resources/packed_stream.h"

#include "resources/content_allocator.h"

#include <algorithm>
#include <cstring>
#include <lzma/LzmaDec.h>

namespace {

void* DecoderAllocate(void*, size_t bytes) {
    return ContentAllocate(bytes);
}

void DecoderRelease(void*, void* block) {
    ContentRelease(block);
}

ISzAlloc DecoderAllocator{DecoderAllocate, DecoderRelease};

UnpackStatus DecodedStatus(SRes result, ELzmaStatus status, uint64_t written, uint64_t wanted, bool cut) {
    if (result != SZ_OK) {
        return UnpackStatus::Corrupt;
    }
    if (status == LZMA_STATUS_NEEDS_MORE_INPUT && written < wanted) {
        return UnpackStatus::Truncated;
    }
    // Cut to the room: it stops when the room is full or at an end mark.
    if (cut) {
        return UnpackStatus::LargerThanRoom;
    }
    if (written == wanted &&
        (status == LZMA_STATUS_FINISHED_WITH_MARK || status == LZMA_STATUS_MAYBE_FINISHED_WITHOUT_MARK)) {
        return UnpackStatus::Complete;
    }
    // Output complete but the data go on, or an end mark before the stated size.
    return status == LZMA_STATUS_NEEDS_MORE_INPUT ? UnpackStatus::Truncated : UnpackStatus::Corrupt;
}

} // namespace

uint32_t PackedStreamDictionarySize(const uint8_t* stream) {
    uint32_t size = 0;
    for (int i = 3; i >= 0; --i) {
        size = size << 8 | stream[1 + i];
    }
    return size;
}

uint64_t PackedStreamUnpackedSize(const uint8_t* stream) {
    uint64_t size = 0;
    for (int i = 7; i >= 0; --i) {
        size = size << 8 | stream[5 + i];
    }
    return size;
}

UnpackReport UnpackStreamReporting(const uint8_t* stream, uint32_t packedSize, void** destination,
                                   uint64_t outputSize) {
    if (*destination == nullptr) {
        *destination = ContentAllocate(outputSize);
    }
    if (packedSize < PackedStreamHeaderSize) {
        return {UnpackStatus::Refused, 0, 0};
    }
    const uint64_t statedSize = PackedStreamUnpackedSize(stream);
    // An invalid model would leave the decoder without a valid state: decode nothing.
    if (stream[0] >= PackedStreamPropertiesLimit) {
        return {UnpackStatus::Refused, statedSize, 0};
    }
    const bool cut = statedSize > outputSize;
    const uint64_t wanted = cut ? outputSize : statedSize;

    // The window never needs to hold more than the output, so a header stating a
    // huge dictionary does not get to reserve it; the content's own 32 KiB
    // window is never reduced.
    uint8_t properties[LZMA_PROPS_SIZE];
    std::memcpy(properties, stream, LZMA_PROPS_SIZE);
    const uint64_t window = std::min<uint64_t>(PackedStreamDictionarySize(stream),
                                               std::max<uint64_t>(outputSize, ContentDictionarySize));
    for (int i = 0; i < 4; ++i) {
        properties[1 + i] = static_cast<uint8_t>(window >> (8 * i));
    }

    CLzmaDec decoder;
    LzmaDec_Construct(&decoder);
    LzmaDec_Allocate(&decoder, properties, LZMA_PROPS_SIZE, &DecoderAllocator);
    LzmaDec_Init(&decoder);
    SizeT outLength = wanted;
    SizeT inLength = packedSize - PackedStreamHeaderSize;
    ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
    // A stream cut to the room it has ends at no end of its own.
    const SRes result = LzmaDec_DecodeToBuf(&decoder, static_cast<Byte*>(*destination), &outLength,
                                            stream + PackedStreamHeaderSize, &inLength,
                                            cut ? LZMA_FINISH_ANY : LZMA_FINISH_END, &status);
    LzmaDec_Free(&decoder, &DecoderAllocator);

    return {DecodedStatus(result, status, outLength, wanted, cut), statedSize, outLength};
}

void UnpackStream(const uint8_t* stream, uint32_t packedSize, void** destination, uint64_t outputSize) {
    UnpackStreamReporting(stream, packedSize, destination, outputSize);
}
