#pragma once
// The glider's storage-buffer mesh: two frames (wings down, wings up) of
// flat-shaded triangles. Vertex records are 32 bytes: position x, y, z, 1 as
// floats, then a packed normal (snorm 8:8:8), a packed colour (unorm 8:8:8:8,
// alpha 1 marking the glowing exhaust) and two zero words. The frame table is
// an int array: the frame count, one (offset, count) pair per frame, then the
// index lists the offsets point at.

#include <cstdint>

namespace starter {

inline constexpr int32_t GliderFrameCount = 2;
// The upper bound of vertices per frame that the vehicle effect draws.
inline constexpr int32_t VehicleVertexLimit = 64;
inline constexpr int32_t GliderVertexRecordBytes = 32;
inline constexpr int32_t GliderVertexBytes = VehicleVertexLimit * GliderFrameCount * GliderVertexRecordBytes;
inline constexpr int32_t GliderFrameTableBytes =
    (1 + 2 * GliderFrameCount + VehicleVertexLimit * GliderFrameCount) * 4;

} // namespace starter
