// The demo's storage buffers, in table order. Buffers with data take their
// sizes from the asset generator's header; the others have fixed sizes.

#include "content/demo/tables.h"
#include "demo_buffer_sizes.h"
#include "intro_demo_content_streams.h"

namespace demo {
namespace {

// Builds a descriptor that carries only an id and a byte size, with every other field zero or
// null, so no stream feeds it and whatever fills it happens elsewhere. The third field, which
// Filled sets to the whole size, stays 0 here. The rows marked unused still get a 4-byte buffer
// rather than being dropped, so their index rows keep their place.
constexpr StorageBufferDesc Empty(int32_t id, int32_t size) {
    return StorageBufferDesc{id, size, 0, 0, nullptr, nullptr, nullptr, 0, 0};
}

// A buffer filled from a packed stream of exactly its size.
constexpr StorageBufferDesc Filled(int32_t id, int32_t size, const uint8_t* stream,
                                   const uint32_t* packedSize) {
    // Passes the size twice, as the buffer size and as the third field, so the stream is expected
    // to cover the whole buffer. It keeps the stream pointer and the address of the packed-size
    // variable, not that variable's value, so the packed size is read wherever the descriptor is
    // used.
    return StorageBufferDesc{id, size, size, 0, nullptr, stream, packedSize, 0, 0};
}

} // namespace

// Rows are indexed by StorageBufferIndex, so their order must match that enum exactly. For
// example, Ssbo901 is enumerator 5 and the sixth row has id 901, and Ssbo1602 is enumerator 18 and
// the nineteenth row is Empty(1602, 4). Inserting, removing or swapping a row without the same
// change to the enum hands every later name the wrong buffer. The compiler rejects extra rows, but
// a missing row leaves the last entry zero-filled. Each id equals the number in its enum name. The
// node pool's size is 33554432 nodes times 16 bytes, which gives 536870912.
StorageBufferDesc StorageBufferTable[StorageBufferCount] = {
    Empty(1, 1088),       // the camera block
    Empty(10, 64),        // two counters
    Empty(20, 67108864),  // transparency: node counter, list size, per-pixel heads
    Empty(21, 536870912), // transparency: 33554432 nodes of 16 bytes
    Empty(900, 4),        // unused
    Filled(901, Buffer901Bytes, Buffer901, &Buffer901PackedSize),
    Filled(1100, Buffer1100Bytes, Buffer1100, &Buffer1100PackedSize),
    Filled(1101, Buffer1101Bytes, Buffer1101, &Buffer1101PackedSize),
    Filled(1200, Buffer1200Bytes, Buffer1200, &Buffer1200PackedSize),
    Filled(1201, Buffer1201Bytes, Buffer1201, &Buffer1201PackedSize),
    Filled(1300, Buffer1300Bytes, Buffer1300, &Buffer1300PackedSize),
    Filled(1301, Buffer1301Bytes, Buffer1301, &Buffer1301PackedSize),
    Filled(1400, Buffer1400Bytes, Buffer1400, &Buffer1400PackedSize),
    Filled(1401, Buffer1401Bytes, Buffer1401, &Buffer1401PackedSize),
    Filled(1500, Buffer1500Bytes, Buffer1500, &Buffer1500PackedSize),
    Filled(1501, Buffer1501Bytes, Buffer1501, &Buffer1501PackedSize),
    Filled(1600, Buffer1600Bytes, Buffer1600, &Buffer1600PackedSize),
    Filled(1601, Buffer1601Bytes, Buffer1601, &Buffer1601PackedSize),
    Empty(1602, 4), // unused
    Filled(1604, Buffer1604Bytes, Buffer1604, &Buffer1604PackedSize),
    Filled(1610, Buffer1610Bytes, Buffer1610, &Buffer1610PackedSize),
    Filled(1611, Buffer1611Bytes, Buffer1611, &Buffer1611PackedSize),
    Filled(1700, Buffer1700Bytes, Buffer1700, &Buffer1700PackedSize),
    Filled(1701, Buffer1701Bytes, Buffer1701, &Buffer1701PackedSize),
    Filled(1750, Buffer1750Bytes, Buffer1750, &Buffer1750PackedSize),
    Filled(1751, Buffer1751Bytes, Buffer1751, &Buffer1751PackedSize),
    Filled(1800, Buffer1800Bytes, Buffer1800, &Buffer1800PackedSize),
    Filled(1801, Buffer1801Bytes, Buffer1801, &Buffer1801PackedSize),
    Filled(1900, Buffer1900Bytes, Buffer1900, &Buffer1900PackedSize),
    Filled(1901, Buffer1901Bytes, Buffer1901, &Buffer1901PackedSize),
    Filled(2000, Buffer2000Bytes, Buffer2000, &Buffer2000PackedSize),
    Filled(2001, Buffer2001Bytes, Buffer2001, &Buffer2001PackedSize),
    Filled(2100, Buffer2100Bytes, Buffer2100, &Buffer2100PackedSize),
    Filled(2101, Buffer2101Bytes, Buffer2101, &Buffer2101PackedSize),
    Filled(2200, Buffer2200Bytes, Buffer2200, &Buffer2200PackedSize),
    Filled(2201, Buffer2201Bytes, Buffer2201, &Buffer2201PackedSize),
    Filled(2300, Buffer2300Bytes, Buffer2300, &Buffer2300PackedSize),
    Filled(2301, Buffer2301Bytes, Buffer2301, &Buffer2301PackedSize),
    Filled(2400, Buffer2400Bytes, Buffer2400, &Buffer2400PackedSize),
    Filled(2401, Buffer2401Bytes, Buffer2401, &Buffer2401PackedSize),
    Filled(2500, Buffer2500Bytes, Buffer2500, &Buffer2500PackedSize),
    Filled(2501, Buffer2501Bytes, Buffer2501, &Buffer2501PackedSize),
    Filled(2600, Buffer2600Bytes, Buffer2600, &Buffer2600PackedSize),
    Filled(2601, Buffer2601Bytes, Buffer2601, &Buffer2601PackedSize),
    Filled(2700, Buffer2700Bytes, Buffer2700, &Buffer2700PackedSize),
    Filled(2701, Buffer2701Bytes, Buffer2701, &Buffer2701PackedSize),
    Filled(2800, Buffer2800Bytes, Buffer2800, &Buffer2800PackedSize),
    Filled(2801, Buffer2801Bytes, Buffer2801, &Buffer2801PackedSize),
    Filled(2900, Buffer2900Bytes, Buffer2900, &Buffer2900PackedSize),
    Filled(2901, Buffer2901Bytes, Buffer2901, &Buffer2901PackedSize),
    Filled(3000, Buffer3000Bytes, Buffer3000, &Buffer3000PackedSize),
    Filled(3001, Buffer3001Bytes, Buffer3001, &Buffer3001PackedSize),
    Filled(3100, Buffer3100Bytes, Buffer3100, &Buffer3100PackedSize),
    Filled(3101, Buffer3101Bytes, Buffer3101, &Buffer3101PackedSize),
    Filled(3200, Buffer3200Bytes, Buffer3200, &Buffer3200PackedSize),
    Filled(3201, Buffer3201Bytes, Buffer3201, &Buffer3201PackedSize),
    Filled(3300, Buffer3300Bytes, Buffer3300, &Buffer3300PackedSize),
    Filled(3301, Buffer3301Bytes, Buffer3301, &Buffer3301PackedSize),
    Filled(3400, Buffer3400Bytes, Buffer3400, &Buffer3400PackedSize),
    Filled(3401, Buffer3401Bytes, Buffer3401, &Buffer3401PackedSize),
    Filled(3500, Buffer3500Bytes, Buffer3500, &Buffer3500PackedSize),
    Filled(3501, Buffer3501Bytes, Buffer3501, &Buffer3501PackedSize),
    Empty(3510, 4), // unused
    Filled(3511, Buffer3511Bytes, Buffer3511, &Buffer3511PackedSize),
    Empty(3600, 4), // unused
    Filled(3601, Buffer3601Bytes, Buffer3601, &Buffer3601PackedSize),
    Filled(3700, Buffer3700Bytes, Buffer3700, &Buffer3700PackedSize),
    Filled(3701, Buffer3701Bytes, Buffer3701, &Buffer3701PackedSize),
    Filled(3702, Buffer3702Bytes, Buffer3702, &Buffer3702PackedSize),
    Filled(3703, Buffer3703Bytes, Buffer3703, &Buffer3703PackedSize),
    Filled(3800, Buffer3800Bytes, Buffer3800, &Buffer3800PackedSize),
    Filled(3801, Buffer3801Bytes, Buffer3801, &Buffer3801PackedSize),
    Filled(3802, Buffer3802Bytes, Buffer3802, &Buffer3802PackedSize),
    Filled(3803, Buffer3803Bytes, Buffer3803, &Buffer3803PackedSize),
};

} // namespace demo
