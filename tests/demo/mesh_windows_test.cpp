// The light-mapped meshes' draw windows against the camera path: at every
// row of the soundtrack, every mesh that the camera sees within its frustum and
// 128 m is drawn, so that no piece of the world pops into view when the
// camera path changes. The meshes come from the asset generator's own
// builders, the poses from pass 0's clips as the engine plays them.
#include "animation/animate_pass.h"
#include "animation/camera.h"
#include "content/demo/tables.h"
#include "core/clip_activity.h"
#include "core/content_tables.h"
#include "effects/effect.h"
#include "tools/demo_assets/world_meshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using assets::V3;

constexpr int32_t ShowEnd = 16128;
// A row of the soundtrack, a quarter beat: about five frames at 60 Hz.
constexpr int32_t RowTicks = 6;
constexpr int32_t FirstMeshPass = 20;
constexpr int32_t LastMeshPass = 42;

// The lens of the camera block: 36 mm film, 30 mm focal length focused at
// 1 m, 0.1 to 128 m, drawn at 16:9.
constexpr double TanHalfFovY = 36.0 * (1000.0 - 30.0) / (2.0 * 1000.0 * 30.0);
constexpr double Aspect = 16.0 / 9.0;
constexpr double NearPlane = 0.1;
constexpr double FarPlane = 128.0;

// The sections of the show, for the failure messages.
struct Section {
    int32_t start;
    const char* name;
};
constexpr Section Sections[] = {
    {0, "opening"},  {1536, "red fog"}, {3456, "still view"}, {5376, "impact"},
    {5664, "climb"}, {6048, "wide"},    {7675, "ride"},       {13056, "finale"},
};

const char* SectionOf(double ticks) {
    const char* name = Sections[0].name;
    for (const Section& s : Sections) {
        if (ticks >= s.start) {
            name = s.name;
        }
    }
    return name;
}

struct Box {
    V3 min, max;
};

// A mesh as boxes of its triangles grouped by where they stand, a cell of
// `CellMetres` a side: tight enough for the pieces spread along the valley.
constexpr float CellMetres = 8.0f;

std::vector<Box> MeshBoxes(const assets::Mesh& mesh) {
    std::map<std::pair<int32_t, int32_t>, Box> cells;
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const V3* p[3];
        for (size_t k = 0; k < 3; ++k) {
            p[k] = &mesh.vertices[static_cast<size_t>(mesh.indices[t + k])].position;
        }
        const V3 centre = (*p[0] + *p[1] + *p[2]) * (1.0f / 3.0f);
        const std::pair<int32_t, int32_t> cell = {static_cast<int32_t>(std::floor(centre.x / CellMetres)),
                                                  static_cast<int32_t>(std::floor(centre.z / CellMetres))};
        auto [it, fresh] = cells.try_emplace(cell, Box{*p[0], *p[0]});
        for (const V3* v : p) {
            Box& b = it->second;
            b.min = {std::min(b.min.x, v->x), std::min(b.min.y, v->y), std::min(b.min.z, v->z)};
            b.max = {std::max(b.max.x, v->x), std::max(b.max.y, v->y), std::max(b.max.z, v->z)};
        }
    }
    std::vector<Box> boxes;
    for (const auto& [cell, box] : cells) {
        boxes.push_back(box);
    }
    return boxes;
}

// The box lies at least partly inside the view volume of the camera-to-world
// matrix `m` (column-major, looking down -z): no plane of the frustum has all
// eight corners outside it. Conservative near the frustum's edges.
bool InView(const Box& box, const float* m) {
    int32_t outside[6] = {};
    for (int32_t corner = 0; corner < 8; ++corner) {
        const double w[3] = {(corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                             (corner & 4) ? box.max.z : box.min.z};
        const double d[3] = {w[0] - m[12], w[1] - m[13], w[2] - m[14]};
        // Rigid inverse: the camera's axes are the matrix's first three columns.
        const double x = d[0] * m[0] + d[1] * m[1] + d[2] * m[2];
        const double y = d[0] * m[4] + d[1] * m[5] + d[2] * m[6];
        const double depth = -(d[0] * m[8] + d[1] * m[9] + d[2] * m[10]);
        outside[0] += depth < NearPlane;
        outside[1] += depth > FarPlane;
        outside[2] += x > depth * TanHalfFovY * Aspect;
        outside[3] += -x > depth * TanHalfFovY * Aspect;
        outside[4] += y > depth * TanHalfFovY;
        outside[5] += -y > depth * TanHalfFovY;
    }
    return std::none_of(std::begin(outside), std::end(outside), [](int32_t n) { return n == 8; });
}

bool PassDraws(const PassDesc& pass, double ticks) {
    for (int32_t c = 0; c < pass.clipCount; ++c) {
        const ClipDesc& clip = pass.clips[c];
        const EffectDesc* effect = clip.clipData != nullptr ? clip.clipData->effect : nullptr;
        if (effect != nullptr &&
            IsDrawActive(clip, ticks, (effect->stateFlags & EffectFlags::PrecomputeOnly) != 0)) {
            return true;
        }
    }
    return false;
}

bool RunsEffect(const PassDesc& pass, demo::EffectIndex effect) {
    for (int32_t c = 0; c < pass.clipCount; ++c) {
        const ClipData* data = pass.clips[c].clipData;
        if (data != nullptr && data->effect == &demo::Effects[effect]) {
            return true;
        }
    }
    return false;
}

// The mesh pass whose vertex stage reads the mesh's records, or -1.
int32_t PassOfMesh(const ContentTables& content, int32_t mesh) {
    const std::string block = "buffer ssbo" + std::to_string(mesh) + " ";
    for (int32_t p = FirstMeshPass; p <= LastMeshPass; ++p) {
        const PassDesc& pass = demo::PassTable[p];
        for (int32_t c = 0; c < pass.clipCount; ++c) {
            const ClipData* data = pass.clips[c].clipData;
            const EffectDesc* effect = data != nullptr ? data->effect : nullptr;
            if (effect != nullptr && effect->vertexSource > 0 &&
                std::string(content.shaderSourceBlob + effect->vertexSource).find(block) !=
                    std::string::npos) {
                return p;
            }
        }
    }
    return -1;
}

// The ticks at which to look: every row, and the last moment of each camera
// clip and the first after it, where the camera holds the last pose written
// if no camera clip follows at once.
std::vector<double> SampleTicks() {
    std::vector<double> ticks;
    for (int32_t t = 0; t < ShowEnd; t += RowTicks) {
        ticks.push_back(t);
    }
    const PassDesc& cameraPass = demo::PassTable[0];
    for (int32_t c = 0; c < cameraPass.clipCount; ++c) {
        const ClipDesc& clip = cameraPass.clips[c];
        const int32_t end = clip.startTick + clip.durationTicks;
        ticks.push_back(end - 1.0 / 64.0);
        if (end < ShowEnd) {
            ticks.push_back(end);
        }
    }
    std::sort(ticks.begin(), ticks.end());
    return ticks;
}

// Consecutive failing samples of one section as one range.
struct Gap {
    const char* section;
    double first, last;
};

TEST(DemoMeshWindows, EveryMeshInTheCamerasViewIsDrawn) {
    const ContentTables content = DemoContent();
    struct Piece {
        int32_t mesh;
        int32_t pass;
        std::vector<Box> boxes;
        std::vector<Gap> gaps;
    };
    std::vector<Piece> pieces;
    for (int32_t k = 0; k < assets::WorldPieceCount; ++k) {
        const assets::WorldPiece& piece = assets::WorldPieces[k];
        const int32_t pass = PassOfMesh(content, piece.id);
        ASSERT_GE(pass, 0) << "no mesh pass draws mesh " << piece.id;
        assets::Mesh mesh;
        piece.build(mesh);
        ASSERT_FALSE(mesh.indices.empty()) << piece.id;
        pieces.push_back({piece.id, pass, MeshBoxes(mesh), {}});
    }

    // As a frame plays: every pass's clips animate in pass order (a later
    // pass's camera track moves the pose the next frame holds where no camera
    // clip runs), and the camera copy takes the pose into the camera block,
    // which keeps the last copy once the copy's clip ends.
    CameraState camera = InitialCameraState;
    float block[16] = {};
    for (const double ticks : SampleTicks()) {
        for (int32_t p = 0; p < demo::PassCount; ++p) {
            const PassDesc& pass = demo::PassTable[p];
            AnimatePassClips(pass, ticks, camera);
            if (RunsEffect(pass, demo::CameraCopyEffect) && PassDraws(pass, ticks)) {
                std::copy(std::begin(camera.matrix), std::end(camera.matrix), block);
                // The copy's bob in the ride's most driving stretch.
                if (ticks >= 9600.0 && ticks < 12672.0) {
                    block[13] += 0.015f * std::sin(static_cast<float>(ticks) / 24.0f * 3.12159f * 2.0f);
                }
            }
        }
        // Every shot of the show looks at the world: a camera that saw
        // nothing would pass the check below without testing a window.
        bool anySeen = false;
        for (Piece& piece : pieces) {
            const bool drawn = PassDraws(demo::PassTable[piece.pass], ticks);
            if (drawn && anySeen) {
                continue;
            }
            const bool seen = std::any_of(piece.boxes.begin(), piece.boxes.end(),
                                          [&](const Box& b) { return InView(b, block); });
            anySeen = anySeen || seen;
            if (!seen || drawn) {
                continue;
            }
            const char* section = SectionOf(ticks);
            if (!piece.gaps.empty() && piece.gaps.back().section == section &&
                ticks - piece.gaps.back().last <= RowTicks) {
                piece.gaps.back().last = ticks;
            } else {
                piece.gaps.push_back({section, ticks, ticks});
            }
        }
        EXPECT_TRUE(anySeen) << "the camera sees no mesh at tick " << ticks;
    }
    for (const Piece& piece : pieces) {
        for (const Gap& gap : piece.gaps) {
            ADD_FAILURE() << "mesh " << piece.mesh << " (pass " << piece.pass
                          << ") is in view but not drawn in the " << gap.section << " section, ticks "
                          << gap.first << " to " << gap.last;
        }
    }
}

} // namespace
