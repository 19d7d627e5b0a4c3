/*
 * Evaluates scalar key tracks. The segment ending at the first key at or after the time is found,
 * and its end values are returned when the time lies outside it. Otherwise the key's curve blends
 * y0 to y1 with neighbours ym and yp. preValue stands in for missing keys before the first key,
 * and postValue for the right neighbour after the last.
 */
#include "animation/uniform_track.h"

#include "animation/fast_math.h"
#include "animation/key_search.h"

namespace {

float ByteValue(uint8_t b) {
    return static_cast<float>(b) * ByteScale;
}

struct Segment {
    float u;
    float y0, y1, ym, yp;
    int64_t t0, t1, tm, tp;
};

float Curve(uint8_t mode, const Segment& g) {
    const float u = g.u;
    const float y0 = g.y0;
    const float y1 = g.y1;
    const float ym = g.ym;
    const float yp = g.yp;
    switch (mode) {
    case Linear:
        return (1.0f - u) * y0 + u * y1;
    case Cosine: {
        const float w = (1.0f - FastCos(u * 3.1415927f)) * 0.5f;
        return (1.0f - w) * y0 + w * y1;
    }
    case Cubic: {
        const float a0 = yp - y1 - ym + y0;
        const float a1 = ym - y0 - a0;
        const float a2 = y1 - ym;
        const float u2 = u * u;
        return a1 * u2 + a0 * u * u2 + a2 * u + y0;
    }
    case Hermite: {
        // Each tangent is its neighbour chord's slope over two segments, multiplied by half this
        // segment's length.
        const float delta = static_cast<float>(g.t1 - g.t0) * 0.5f;
        const float m0 = (y1 - ym) / static_cast<float>(g.t1 - g.tm) * delta;
        const float m1 = (yp - y0) / static_cast<float>(g.tp - g.t0) * delta;
        const float u2 = u * u;
        const float u3 = u2 * u;
        return (2.0f * u3 - 3.0f * u2 + 1.0f) * y0 + (3.0f * u2 - 2.0f * u3) * y1 +
               (u3 - 2.0f * u2 + u) * m0 + (u3 - u2) * m1;
    }
    case CatmullRom:
        return ((ym - 2.5f * y0 + 2.0f * y1 - 0.5f * yp + (1.5f * (y0 - y1) + 0.5f * (yp - ym)) * u) * u +
                0.5f * (y1 - ym)) *
                   u +
               y0;
    default:
        return y0;
    }
}

} // namespace

float EvaluateUniformTrack(const UniformTrack* track, double localTime) {
    if (track == nullptr || track->keyCount <= 0) {
        return 0.0f;
    }
    const ScalarKey* keys = track->keys;
    const int32_t count = track->keyCount;
    const double x = localTime;
    const int32_t i = FindEndKey(keys, count, x);

    Segment g{};
    g.t1 = keys[i].tick;
    g.y1 = ByteValue(keys[i].value);
    const uint8_t mode = keys[i].mode;
    if (i >= 1) {
        g.t0 = keys[i - 1].tick;
        g.y0 = ByteValue(keys[i - 1].value);
    } else {
        // The first key's segment starts one tick earlier at preValue. For example, with key 0 at
        // tick 10 and x = 9.5, u = 0.5.
        g.t0 = g.t1 - 1;
        g.y0 = ByteValue(track->preValue);
    }

    // Unlike transform tracks, the boundary ticks themselves return the end values without running
    // a curve.
    if (x <= static_cast<double>(g.t0)) {
        return g.y0;
    }
    if (x >= static_cast<double>(g.t1)) {
        return g.y1;
    }
    if (g.t0 >= g.t1) {
        return g.y0;
    }

    if (i >= 2) {
        g.tm = keys[i - 2].tick;
        g.ym = ByteValue(keys[i - 2].value);
    } else {
        g.tm = g.t0 - 1;
        g.ym = ByteValue(track->preValue);
    }
    if (i + 1 < count) {
        g.tp = keys[i + 1].tick;
        g.yp = ByteValue(keys[i + 1].value);
    } else {
        g.tp = g.t1 + 1;
        g.yp = ByteValue(track->postValue);
    }
    g.u = SegmentParameter(x, g.t0, g.t1);
    return Curve(mode, g);
}
