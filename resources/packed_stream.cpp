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

struct DecodeOutcome {
    SRes result;
    ELzmaStatus status;
};

// Bytes of a caller's buffer kept aside per decoding step.
constexpr SizeT KeptStep = 16384;

// Decodes into the decoder's dictionary up to `wanted` bytes. On corrupt data
// the decoder returns with bytes written past the position it reports; in a
// caller's buffer those bytes are put back from a copy taken before each
// step, so that nothing past what is reported written changes. A new block
// held nothing, and is decoded in one step.
DecodeOutcome DecodeInPlace(CLzmaDec* decoder, const Byte* in, SizeT inLength, SizeT wanted,
                            ELzmaFinishMode finish, bool keep) {
    Byte kept[KeptStep];
    DecodeOutcome outcome{SZ_OK, LZMA_STATUS_NOT_SPECIFIED};
    for (;;) {
        const SizeT from = decoder->dicPos;
        const SizeT limit = keep ? std::min(wanted, from + KeptStep) : wanted;
        if (keep) {
            std::memcpy(kept, decoder->dic + from, limit - from);
        }
        SizeT consumed = inLength;
        // A step that ends before the output does must not demand the stream's end there.
        outcome.result = LzmaDec_DecodeToDic(decoder, limit, in, &consumed,
                                             limit == wanted ? finish : LZMA_FINISH_ANY, &outcome.status);
        in += consumed;
        inLength -= consumed;
        if (outcome.result != SZ_OK) {
            if (keep) {
                std::memcpy(decoder->dic + decoder->dicPos, kept + (decoder->dicPos - from),
                            limit - decoder->dicPos);
            }
            return outcome;
        }
        if (decoder->dicPos == from || decoder->dicPos == wanted) {
            return outcome;
        }
    }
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
    const bool given = *destination != nullptr;
    if (!given) {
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

    // Distances are checked against this window; a header stating a huge
    // dictionary gets no more than the output could use, and the content's own
    // 32 KiB window is never reduced.
    uint8_t properties[LZMA_PROPS_SIZE];
    std::memcpy(properties, stream, LZMA_PROPS_SIZE);
    const uint64_t window = std::min<uint64_t>(PackedStreamDictionarySize(stream),
                                               std::max<uint64_t>(outputSize, ContentDictionarySize));
    for (int i = 0; i < 4; ++i) {
        properties[1 + i] = static_cast<uint8_t>(window >> (8 * i));
    }

    // The destination holds the whole output, so it serves as the decoder's
    // dictionary: no window of its own and no copy out of one.
    CLzmaDec decoder;
    LzmaDec_Construct(&decoder);
    LzmaDec_AllocateProbs(&decoder, properties, LZMA_PROPS_SIZE, &DecoderAllocator);
    decoder.dic = static_cast<Byte*>(*destination);
    decoder.dicBufSize = wanted;
    LzmaDec_Init(&decoder);
    const DecodeOutcome outcome =
        DecodeInPlace(&decoder, stream + PackedStreamHeaderSize, packedSize - PackedStreamHeaderSize, wanted,
                      cut ? LZMA_FINISH_ANY : LZMA_FINISH_END, given);
    // The dictionary is the caller's: release the model only.
    LzmaDec_FreeProbs(&decoder, &DecoderAllocator);

    return {DecodedStatus(outcome.result, outcome.status, decoder.dicPos, wanted, cut), statedSize,
            decoder.dicPos};
}

void UnpackStream(const uint8_t* stream, uint32_t packedSize, void** destination, uint64_t outputSize) {
    UnpackStreamReporting(stream, packedSize, destination, outputSize);
}
