#pragma once
// Meshes in the storage-buffer format: 32-byte vertex records with a
// quantised tangent-frame quaternion, and a frame table of index lists.

#include "tools/demo_assets/assets.h"
#include "tools/demo_assets/geometry.h"

namespace assets {

// Quaternion (x, y, z, w) of the rotation whose columns are the tangent, the
// bitangent cross(normal, tangent) and the normal; w > 0 and at least
// 1/32767, so that its sign survives quantisation (no mirrored frames).
void TangentQuaternion(V3 tangent, V3 normal, float q[4]);

// A light-mapped mesh: frame 0 with the surface coordinates, frame 1 with
// the light-map coordinates, both listing the same positions. At least
// `minRecords` records are written per frame (copies of the last vertex).
MeshData EncodeTwoSet(const Mesh& m, int32_t minRecords);

// One frame per pose; all poses share the first pose's triangles.
MeshData EncodePoses(const std::vector<Mesh>& poses);

} // namespace assets
