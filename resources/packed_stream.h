#pragma once
// Packed streams: LZMA "alone" streams stored in the image. A stream is a
// 13-byte header (properties byte, 32-bit dictionary size, 64-bit unpacked
// size, all little-endian) followed by the compressed data. Tables refer to a
// stream by its first byte and by its 32-bit packed size (header included),
// which is kept beside it.

#include <cstdint>

constexpr uint32_t PackedStreamHeaderSize = 13;
// The format's largest valid properties byte is 9 * 5 * 5 - 1.
constexpr uint32_t PackedStreamPropertiesLimit = 225;
// The header's unpacked size when the stream does not state it.
constexpr uint64_t PackedStreamSizeUnknown = ~uint64_t{0};
// Model and window of every stream the content packer writes: lc 3, lp 0, pb 2.
constexpr uint8_t ContentStreamProperties = 0x5D;
constexpr uint32_t ContentDictionarySize = 32768;

// Decodes `stream` (`packedSize` bytes) into the buffer that `*destination`
// names, allocating `outputSize` bytes for it first when it is null. At most
// `outputSize` bytes are written, even when the header states more. Reports
// nothing: corrupt or truncated data leaves the rest of the buffer as it was,
// and an undecodable header writes nothing.
void UnpackStream(const uint8_t* stream, uint32_t packedSize, void** destination, uint64_t outputSize);

enum class UnpackStatus {
    Complete,       // exactly the stated size, stream finished
    Refused,        // invalid properties byte or incomplete header: nothing decoded
    LargerThanRoom, // stated size (or an unstated one) exceeds the output size: cut to it
    Truncated,      // the compressed data ended before the output was complete
    Corrupt,        // the compressed data are invalid
};

struct UnpackReport {
    UnpackStatus status;
    uint64_t statedSize; // the header's unpacked size; 0 when the header is incomplete
    uint64_t written;    // bytes written to the destination
};

// UnpackStream with the outcome told: the same decoding, for tools and tests.
UnpackReport UnpackStreamReporting(const uint8_t* stream, uint32_t packedSize, void** destination,
                                   uint64_t outputSize);

// Little-endian field readers for the header; `stream` holds at least 13 bytes.
uint32_t PackedStreamDictionarySize(const uint8_t* stream);
uint64_t PackedStreamUnpackedSize(const uint8_t* stream);
