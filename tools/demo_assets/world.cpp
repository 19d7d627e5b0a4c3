// The valley's layout: road curve, ground height, lamp and lantern positions.

#include "tools/demo_assets/world.h"

#include "content/demo/buffer_data.h"
#include "content/demo/road.h"

#include <algorithm>
#include <cmath>

namespace assets::world {
namespace {

float SmoothStep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Rolling bumps for the slopes: a few crossed sines, no lattice, so that
// the ground is smooth at any grid step.
float Rolling(float x, float z) {
    return 1.6f * std::sin(x * 0.071f + 1.3f * std::sin(z * 0.023f)) * std::cos(z * 0.052f + 0.4f) +
           0.7f * std::sin(x * 0.19f - z * 0.11f + 2.0f * std::sin(z * 0.031f)) *
               (0.6f + 0.4f * std::sin(x * 0.05f + z * 0.02f));
}

// How far the slopes climb at `d` metres from the road's centre line:
// flat verges, a bowl, then rock walls levelling out near 50 m.
float Rise(float d) {
    if (d < 9.0f) {
        return 0.0f;
    }
    const float e = std::min(d, 60.0f) - 9.0f;
    return 0.012f * e * e + 20.0f * (1.0f - std::exp(-std::max(d - 60.0f, 0.0f) / 20.0f));
}

// Beyond the road's far end the valley closes in a ridge of mountains that
// stands above the horizon from anywhere in the valley, so that the view
// down the valley ends in rock against the sky; its crest rises and falls
// along x, its faces carry coarse bumps.
float FarRidge(float x, float z) {
    const float t = SmoothStep(FarRidgeFoot, FarRidgeFoot - 280.0f, z);
    const float crest = 185.0f + 55.0f * std::sin(x * 0.009f + 0.7f) + 25.0f * std::sin(x * 0.027f - 1.1f);
    return t * (crest + 7.0f * Rolling(0.35f * x, 0.35f * z));
}

} // namespace

float RoadZ(float k) {
    return 34.0f - 2.0f * k;
}

float RoadX(float z) {
    return static_cast<float>(demo::road::X(z));
}

float RoadY(float z) {
    return static_cast<float>(demo::road::Y(z));
}

V3 RoadCentre(float k) {
    const float z = RoadZ(k);
    return {RoadX(z), RoadY(z), z};
}

V3 RoadForward(float k) {
    return Normalize(RoadCentre(k + 0.05f) - RoadCentre(k - 0.05f));
}

V3 RoadRight(float k) {
    return Normalize(Cross(RoadForward(k), {0.0f, 1.0f, 0.0f}));
}

float GroundHeight(float x, float z) {
    // East of the road the valley opens into a meadow around the rest stop,
    // so that its forecourt lies in the sun.
    const float meadow =
        x > RoadX(z) ? 55.0f * (1.0f - SmoothStep(50.0f, 130.0f, std::fabs(z + 296.0f))) : 0.0f;
    const float d = std::max(std::fabs(x - RoadX(z)) - meadow, 0.0f);
    const float slope = SmoothStep(9.0f, 30.0f, d);
    float h = RoadY(z) - 0.12f + Rise(d) + slope * Rolling(x, z) + FarRidge(x, z);
    // The forecourt's ground is levelled, fading out over 10 m.
    const float outside = std::max({ForecourtMinX - 4.0f - x, x - ForecourtMaxX - 4.0f,
                                    ForecourtMinZ - 4.0f - z, z - ForecourtMaxZ - 4.0f, 0.0f});
    const float level = 1.0f - SmoothStep(0.0f, 10.0f, outside);
    const float bed = ForecourtY - 0.12f;
    return h + (bed - h) * level;
}

std::vector<Lamp> Lamps() {
    std::vector<Lamp> lamps;
    constexpr float PostOffset = 5.4f; // from the centre line, behind the kerb
    constexpr float ArmLength = 1.6f;
    constexpr float HeadHeight = 6.4f; // above the road
    for (int32_t side = 0; side < 2; ++side) {
        for (int32_t j = 0; j < 35; ++j) {
            const float k = (side == 0 ? 3.0f : 7.25f) + 8.5f * static_cast<float>(j);
            const V3 right = RoadRight(k);
            const float sign = side == 0 ? -1.0f : 1.0f;
            const V3 centre = RoadCentre(k);
            const V3 post = centre + right * (sign * PostOffset);
            const V3 arm = right * -sign;
            V3 foot = post;
            foot.y = GroundHeight(post.x, post.z) - 0.2f;
            const V3 head = {post.x + arm.x * ArmLength, centre.y + HeadHeight, post.z + arm.z * ArmLength};
            lamps.push_back({foot, head, arm});
        }
    }
    // The forecourt: posts along its edges, heads leaning over the paving.
    const float spots[10][4] = {
        {37.0f, -268.0f, 1.0f, 0.0f},   {37.0f, -283.0f, 1.0f, 0.0f},  {37.0f, -309.0f, 1.0f, 0.0f},
        {37.0f, -324.0f, 1.0f, 0.0f},   {55.0f, -264.0f, 0.0f, -1.0f}, {55.0f, -328.0f, 0.0f, 1.0f},
        {72.0f, -264.0f, -0.7f, -0.7f}, {72.0f, -283.0f, -1.0f, 0.0f}, {72.0f, -305.0f, -1.0f, 0.0f},
        {72.0f, -328.0f, -0.7f, 0.7f},
    };
    for (const auto& s : spots) {
        const V3 foot = {s[0], ForecourtY - 0.2f, s[1]};
        const V3 arm = Normalize({s[2], 0.0f, s[3]});
        const V3 head = {s[0] + arm.x * 1.2f, ForecourtY + 5.2f, s[1] + arm.z * 1.2f};
        lamps.push_back({foot, head, arm});
    }
    return lamps;
}

std::vector<V3> LanternLights() {
    std::vector<V3> lights;
    for (int32_t k = 0; k < demo::LanternCount; ++k) {
        const float a = 2.0f * Pi * static_cast<float>(k) / static_cast<float>(demo::LanternCount);
        lights.push_back({ParkedBike.x + 2.6f * std::cos(a),
                          ParkedBike.y + 1.5f + 0.25f * static_cast<float>(k % 3),
                          ParkedBike.z + 2.6f * std::sin(a)});
    }
    return lights;
}

} // namespace assets::world
