#pragma once
// Camera keys computed at compile time: flights along the river valley that
// the landscape shader carves, looking down the valley, banking into its
// bends, and shakes around a point. The key tables stay plain static data.

#include "animation/transform_track.h"

#include <array>
#include <cstdint>

namespace valley {

inline constexpr double Pi = 3.14159265358979323846;

constexpr double Sqrt(double x) {
    if (x <= 0.0) {
        return 0.0;
    }
    double r = x > 1.0 ? x : 1.0;
    for (int i = 0; i < 64; ++i) {
        r = 0.5 * (r + x / r);
    }
    return r;
}

constexpr double Sin(double x) {
    while (x > Pi) {
        x -= 2.0 * Pi;
    }
    while (x < -Pi) {
        x += 2.0 * Pi;
    }
    double term = x;
    double sum = x;
    for (int n = 1; n < 14; ++n) {
        term *= -x * x / ((2.0 * n) * (2.0 * n + 1.0));
        sum += term;
    }
    return sum;
}

constexpr double Cos(double x) {
    return Sin(x + 0.5 * Pi);
}

// Centre line of the valley; the landscape shader uses the same curve.
constexpr double ValleyX(double z) {
    return 10.0 * Sin(z * 0.03) + 4.0 * Sin(z * 0.071 + 1.0);
}

// dValleyX/dz: how far the valley turns per unit of depth.
constexpr double ValleySlope(double z) {
    return 0.3 * Cos(z * 0.03) + 0.284 * Cos(z * 0.071 + 1.0);
}

struct Vec3 {
    double x, y, z;
};

constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

constexpr Vec3 Normalize(Vec3 v) {
    const double length = Sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / length, v.y / length, v.z / length};
}

// The rotation that makes a camera (looking along its -z) look along
// `forward`, rolled by `roll` radians about that direction.
constexpr Float4 LookRotation(Vec3 forward, double roll) {
    const Vec3 f = Normalize(forward);
    const Vec3 right = Normalize(Cross(f, {0.0, 1.0, 0.0}));
    const Vec3 back = {-f.x, -f.y, -f.z};
    const Vec3 up = Cross(back, right);
    const double c = Cos(roll);
    const double s = Sin(roll);
    const Vec3 x = {c * right.x + s * up.x, c * right.y + s * up.y, c * right.z + s * up.z};
    const Vec3 y = {c * up.x - s * right.x, c * up.y - s * right.y, c * up.z - s * right.z};
    const Vec3 z = back;
    // Quaternion of the matrix with columns x, y, z.
    const double trace = x.x + y.y + z.z;
    double qx = 0.0, qy = 0.0, qz = 0.0, qw = 1.0;
    if (trace > 0.0) {
        const double k = 0.5 / Sqrt(trace + 1.0);
        qw = 0.25 / k;
        qx = (y.z - z.y) * k;
        qy = (z.x - x.z) * k;
        qz = (x.y - y.x) * k;
    } else if (x.x > y.y && x.x > z.z) {
        const double k = 2.0 * Sqrt(1.0 + x.x - y.y - z.z);
        qw = (y.z - z.y) / k;
        qx = 0.25 * k;
        qy = (y.x + x.y) / k;
        qz = (z.x + x.z) / k;
    } else if (y.y > z.z) {
        const double k = 2.0 * Sqrt(1.0 + y.y - x.x - z.z);
        qw = (z.x - x.z) / k;
        qx = (y.x + x.y) / k;
        qy = 0.25 * k;
        qz = (z.y + y.z) / k;
    } else {
        const double k = 2.0 * Sqrt(1.0 + z.z - x.x - y.y);
        qw = (x.y - y.x) / k;
        qx = (z.x + x.z) / k;
        qy = (z.y + y.z) / k;
        qz = 0.25 * k;
    }
    return {static_cast<float>(qx), static_cast<float>(qy), static_cast<float>(qz), static_cast<float>(qw)};
}

constexpr TransformKey Key(int32_t tick, uint8_t mode, Vec3 position, Float4 rotation) {
    return TransformKey{tick,
                        mode,
                        0,
                        0,
                        0,
                        0,
                        0,
                        {0, 0},
                        {static_cast<float>(position.x), static_cast<float>(position.y),
                         static_cast<float>(position.z), 0.0f},
                        rotation};
}

// A flight down the valley: from depth z0 to z1, at heights above the river
// that `height` gives over the flight's progress 0..1, looking `lookAhead`
// units down the valley and `lookDown` units below its own height.
struct Flight {
    double z0;
    double z1;
    double (*height)(double progress);
    double lookAhead;
    double lookDown;
    double bank; // roll per unit of valley turn
};

constexpr Vec3 FlightPosition(const Flight& flight, double progress) {
    const double z = flight.z0 + (flight.z1 - flight.z0) * progress;
    return {ValleyX(z), flight.height(progress), z};
}

constexpr Float4 FlightRotation(const Flight& flight, double progress) {
    const Vec3 p = FlightPosition(flight, progress);
    const double direction = flight.z1 < flight.z0 ? -1.0 : 1.0;
    const double aheadZ = p.z + direction * flight.lookAhead;
    const Vec3 target = {ValleyX(aheadZ), p.y - flight.lookDown, aheadZ};
    const double turn = ValleySlope(aheadZ) - ValleySlope(p.z);
    return LookRotation({target.x - p.x, target.y - p.y, target.z - p.z}, turn * flight.bank);
}

// N keys `tickStep` ticks apart along the flight, all ending segments of `mode`.
template <int N>
constexpr std::array<TransformKey, N> FlightKeys(const Flight& flight, int32_t tickStep, uint8_t mode) {
    std::array<TransformKey, N> keys{};
    for (int i = 0; i < N; ++i) {
        const double progress = static_cast<double>(i) / (N - 1);
        keys[i] = Key(i * tickStep, mode, FlightPosition(flight, progress), FlightRotation(flight, progress));
    }
    return keys;
}

// N keys `tickStep` ticks apart that shake around `centre`, dying away; the
// offsets come from a fixed pseudo-random sequence.
template <int N>
constexpr std::array<TransformKey, N> ShakeKeys(Vec3 centre, Vec3 forward, double strength,
                                                int32_t tickStep) {
    std::array<TransformKey, N> keys{};
    uint32_t state = 12345u;
    auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 16777216.0 - 0.5;
    };
    for (int i = 0; i < N; ++i) {
        const double decay = 1.0 - static_cast<double>(i) / N;
        const double a = strength * decay * decay;
        const Vec3 p = {centre.x + a * next(), centre.y + a * next(), centre.z + a * next()};
        keys[i] = Key(i * tickStep, TransformTcb, p, LookRotation(forward, a * next()));
    }
    return keys;
}

} // namespace valley
