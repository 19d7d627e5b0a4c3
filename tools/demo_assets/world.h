#pragma once
// The valley's layout in metres, y up: a road running from z = 74 down to
// z = -608 in a gentle S, the rest stop east of it around (50, -0.5, -296),
// the valley floor rising to rock walls on both sides, and the street lamps.
// The meshes, the point lists and the light-map baker all place things here.

#include "tools/demo_assets/geometry.h"

#include <vector>

namespace assets::world {

// Path point k (0 .. 301) lies at z = 34 - 2k; the road runs on beyond both
// ends, from k = -20 to k = 321.
constexpr float FirstRoadK = -20.0f;
constexpr float LastRoadK = 321.0f;
constexpr float RoadHalfWidth = 3.5f; // two lanes of 3.5 m
constexpr float LaneOffset = 1.75f;   // the path rides the right-hand lane

float RoadZ(float k);
float RoadX(float z);
float RoadY(float z);
// Centre of the road's surface at k, its direction of travel (towards
// larger k) and its right-hand side (horizontal).
V3 RoadCentre(float k);
V3 RoadForward(float k);
V3 RoadRight(float k);

// Where the ground starts climbing into the ridge that closes the valley
// beyond the road's far end; the ridge's far meshes reach FarRidgeEnd.
constexpr float FarRidgeFoot = -625.0f;
constexpr float FarRidgeEnd = -1000.0f;

// Height of the ground (terrain, rock walls and the far ridge) at (x, z).
float GroundHeight(float x, float z);

// The rest stop: a paved forecourt east of the road.
constexpr float ForecourtY = -0.5f;
constexpr float ForecourtMinX = 33.8f;
constexpr float ForecourtMaxX = 74.0f;
constexpr float ForecourtMinZ = -330.0f;
constexpr float ForecourtMaxZ = -262.0f;
constexpr V3 ParkedBike = {40.0f, -0.5f, -295.8775f};
constexpr float FootbridgeZ = -240.0f;
constexpr float FootbridgeDeckY = 7.0f; // above the lamp heads under it

// The screen: the static quad (1610) on its pylon at the forecourt's way
// in, facing the traffic coming up from the south (+z).
constexpr V3 ScreenCentre = {36.5f, 3.9f, -257.0f};
constexpr float ScreenHalfWidth = 1.6f;
constexpr float ScreenHalfHeight = 0.9f;

struct Lamp {
    V3 foot; // bottom of the post
    V3 head; // the light
    V3 arm;  // horizontal direction from the post to the head
};

// The 80 street lamps: 35 on each side of the road, staggered every 17 m,
// and 10 around the forecourt.
std::vector<Lamp> Lamps();

// The paper lanterns' lights, a ring around the parked motorbike at 1.5 to
// 2 m, one per lantern.
std::vector<V3> LanternLights();

} // namespace assets::world
