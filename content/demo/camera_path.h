#pragma once
// The demo's camera schedule: seven clips of pass 0 and the ride's echo in
// pass 46, and two takes no pass plays, keyed at compile time in the world's metres (content/demo/README.md
// has the layout). Key counts and kinds follow the show's sections: a descent
// at dawn, a flight into the red fog that ends on the parked motorbike, the
// shake of the impact, a climb, a wide glide, the ride down the road and the
// finale's fixed view of the rest stop.

#include "animation/transform_track.h"
#include "content/common/valley_flight.h"
#include "content/demo/road.h"

#include <array>

namespace demo::camera {

using valley::Cos;
using valley::Key;
using valley::LookRotation;
using valley::Pi;
using valley::Sin;
using valley::Vec3;

// A point beside the road: `side` metres east of its centre, `height` above it.
constexpr Vec3 Road(double z, double side, double height) {
    return {road::X(z) + side, road::Y(z) + height, z};
}

// What the camera sees most: the parked motorbike with its lanterns, the
// rest stop's houses behind it.
inline constexpr Vec3 ParkedBike = {40.0, -0.5, -295.8775};
inline constexpr Vec3 RestStop = {54.0, 1.5, -296.0};

constexpr Vec3 Towards(Vec3 from, Vec3 to) {
    return {to.x - from.x, to.y - from.y, to.z - from.z};
}

constexpr Vec3 Mix(Vec3 a, Vec3 b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// A key at `tick` placed at `position`, looking at `target`.
constexpr TransformKey Look(int32_t tick, bool linear, Vec3 position, Vec3 target, double roll = 0.0) {
    return Key(tick, linear ? TransformLinear : TransformTcb, position,
               LookRotation(Towards(position, target), roll));
}

// The opening: six straight segments from high above the north end of the
// valley down towards the road, looking south along it at dawn.
constexpr std::array<TransformKey, 6> MakeOpeningKeys() {
    std::array<TransformKey, 6> keys{};
    for (int i = 0; i < 6; ++i) {
        const double t = i / 5.0;
        const double z = 120.0 - 150.0 * t;
        const Vec3 p = Road(z, 14.0 - 8.0 * t, 42.0 - 36.0 * t * (2.0 - t));
        // A gaze a little below the horizon, down the valley.
        const double aheadZ = z - 90.0;
        const Vec3 target = {road::X(aheadZ), p.y - 9.0, aheadZ};
        keys[static_cast<size_t>(i)] = Look(i * 307, true, p, target);
    }
    return keys;
}
inline constexpr auto OpeningKeys = MakeOpeningKeys();

// The flight into the fog: a long straight glide down the road, then keys
// every 36 and later every 24 ticks curving into the fog around the rest
// stop and ending low in front of the parked motorbike, where the camera
// then holds for the still view.
inline constexpr Vec3 StillPosition = {33.5, 1.3, -299.0};
inline constexpr Vec3 StillTarget = {41.0, 0.9, -295.2};

constexpr std::array<int32_t, 49> FogTicks() {
    std::array<int32_t, 49> ticks{};
    ticks[1] = 432;
    for (size_t i = 2; i <= 31; ++i) {
        ticks[i] = ticks[i - 1] + 36;
    }
    for (size_t i = 32; i <= 48; ++i) {
        ticks[i] = ticks[i - 1] + 24;
    }
    return ticks;
}

// Progress 0..1 of the fog flight: down the road to the footbridge, then a
// half circle around the forecourt, then in to the still view.
constexpr Vec3 FogPosition(double t) {
    if (t < 0.45) {
        const double s = t / 0.45;
        const double z = -40.0 - 200.0 * s;
        return Road(z, -2.0, 7.0 - 3.0 * s);
    }
    if (t < 0.9) {
        const double s = (t - 0.45) / 0.45;
        const double angle = Pi * (0.95 - 1.2 * s);
        const double radius = 40.0 - 8.0 * s;
        return {RestStop.x + radius * Cos(angle), 4.0 + 2.0 * Sin(s * Pi), RestStop.z - radius * Sin(angle)};
    }
    const Vec3 from = {RestStop.x + 32.0 * Cos(-0.25 * Pi), 4.0, RestStop.z + 32.0 * Sin(0.25 * Pi)};
    const double s = (t - 0.9) / 0.1;
    return Mix(from, StillPosition, s * s * (3.0 - 2.0 * s));
}

constexpr Vec3 FogTarget(double t) {
    if (t < 0.45) {
        const double z = -40.0 - 200.0 * (t / 0.45) - 70.0;
        return Road(z, 6.0, 0.0);
    }
    if (t < 0.9) {
        return RestStop;
    }
    const double s = (t - 0.9) / 0.1;
    return Mix(RestStop, StillTarget, s);
}

constexpr std::array<TransformKey, 49> MakeFogKeys() {
    const std::array<int32_t, 49> ticks = FogTicks();
    std::array<TransformKey, 49> keys{};
    for (size_t i = 0; i < 49; ++i) {
        // Progress by key index after the glide, so the keys spread evenly
        // along the curve whatever their spacing in time.
        const double t = i == 0 ? 0.0 : 0.3 + 0.7 * static_cast<double>(i - 1) / 47.0;
        const bool linear = i <= 1 || i == 48;
        keys[i] = Look(ticks[i], linear, FogPosition(t), FogTarget(t));
    }
    return keys;
}
inline constexpr auto FogKeys = MakeFogKeys();

// The impact: a key every 6 ticks shaking around the still view, dying away.
inline constexpr auto ImpactKeys =
    valley::ShakeKeys<64>(StillPosition, Towards(StillPosition, StillTarget), 0.6, 6);

// The climb: away from the motorbike and up over the road, fast; two keys at
// tick 0 so that it leaves the impact without easing in.
constexpr std::array<TransformKey, 13> MakeClimbKeys() {
    std::array<TransformKey, 13> keys{};
    keys[0] = Look(0, false, StillPosition, StillTarget);
    for (size_t i = 1; i < 13; ++i) {
        const double t = static_cast<double>(i - 1) / 11.0;
        const double e = t * t * (3.0 - 2.0 * t);
        const Vec3 p = {StillPosition.x - 14.0 * e, StillPosition.y + 30.0 * e, StillPosition.z - 50.0 * e};
        const Vec3 target = Mix(StillTarget, Road(-460.0, 0.0, 0.0), e);
        keys[i] = Look(static_cast<int32_t>(i - 1) * 32, false, p, target);
    }
    return keys;
}
inline constexpr auto ClimbKeys = MakeClimbKeys();

// The wide glide: three straight keys high over the valley, looking south.
constexpr std::array<TransformKey, 3> MakeWideKeys() {
    return {
        Look(0, true, {13.5, 31.6, -351.0}, Road(-460.0, 0.0, 0.0)),
        Look(816, true, {12.0, 30.0, -395.0}, Road(-500.0, 0.0, 0.0)),
        Look(1632, true, {10.0, 28.0, -440.0}, Road(-540.0, 0.0, 0.0)),
    };
}
inline constexpr auto WideKeys = MakeWideKeys();

// The ride: low beside the road, drifting south past the rest stop while
// looking back up the road, so that every eight bars a motorbike comes out
// of the distance towards the camera and rushes past it.
constexpr TransformKey RideKey(int32_t tick, bool linear, double z, double side, double height) {
    return Look(tick, linear, Road(z, side, height), Road(z + 50.0, side * 0.2, 1.0));
}

inline constexpr std::array<TransformKey, 9> RideKeys = {
    RideKey(0, true, -250.0, -6.5, 3.0),     RideKey(672, false, -272.0, -7.0, 2.2),
    RideKey(1344, false, -300.0, 6.0, 4.0),  RideKey(2016, false, -330.0, 7.5, 2.5),
    RideKey(2688, false, -365.0, -6.5, 2.0), RideKey(3360, false, -400.0, -7.0, 3.5),
    RideKey(4032, false, -440.0, 7.0, 2.5),  RideKey(4704, false, -485.0, 6.0, 4.0),
    RideKey(5376, true, -530.0, -6.5, 6.0),
};
// The ride's path from the same start, keyed more coarsely.
inline constexpr std::array<TransformKey, 5> RideEchoKeys = {
    RideKey(0, false, -250.0, -6.5, 3.0),    RideKey(1344, false, -300.0, 6.0, 4.0),
    RideKey(2688, false, -365.0, -6.5, 2.0), RideKey(4032, false, -440.0, 7.0, 2.5),
    RideKey(5376, false, -530.0, -6.5, 6.0),
};

// The finale: from the slope north-west of the rest stop, over its roofs and
// lamps, with the sky above them turning from dusk to night.
inline constexpr std::array<TransformKey, 1> FinaleKeys = {
    Look(0, true, {12.0, 7.5, -238.0}, {58.0, 9.0, -312.0}),
};

// Two takes that no pass plays, kept beside the schedule with the other
// variants: an orbit of the rest stop at roof height, and a high pass down
// the valley along the road.
constexpr std::array<TransformKey, 5> MakeOrbitTakeKeys() {
    std::array<TransformKey, 5> keys{};
    for (int i = 0; i < 5; ++i) {
        const double angle = Pi * (0.75 - 0.4 * i);
        const Vec3 p = {RestStop.x + 22.0 * Cos(angle), 6.0, RestStop.z - 22.0 * Sin(angle)};
        keys[static_cast<size_t>(i)] = Look(i * 384, false, p, RestStop);
    }
    return keys;
}
inline constexpr auto OrbitTakeKeys = MakeOrbitTakeKeys();
inline constexpr std::array<TransformKey, 3> HighPassTakeKeys = {
    Look(0, true, Road(60.0, 0.0, 60.0), Road(-200.0, 0.0, 0.0)),
    Look(768, true, Road(-160.0, 0.0, 48.0), Road(-420.0, 0.0, 0.0)),
    Look(1536, true, Road(-380.0, 0.0, 40.0), Road(-640.0, 0.0, 0.0)),
};

} // namespace demo::camera
