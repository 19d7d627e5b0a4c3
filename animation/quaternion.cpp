/*
 * Implements quaternion arithmetic, normalisation, slerp, log and exp in float. The trigonometry
 * goes through FastAcos, FastSin and FastCos, so results carry their approximations.
 */
#include "animation/quaternion.h"

#include "animation/fast_math.h"

#include <cmath>

float QuatDot(const Float4& a, const Float4& b) {
    return ((a.y * b.y + a.x * b.x) + a.z * b.z) + a.w * b.w;
}

Float4 QuatMul(const Float4& a, const Float4& b) {
    return Float4{
        a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
        a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
        a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
        a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
    };
}

Float4 QuatAdd(const Float4& a, const Float4& b) {
    return Float4{a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

Float4 QuatSub(const Float4& a, const Float4& b) {
    return Float4{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}

Float4 QuatScale(const Float4& a, float s) {
    return Float4{a.x * s, a.y * s, a.z * s, a.w * s};
}

Float4 QuatNormalize(const Float4& a) {
    const float n = SqrtF((a.x * a.x + a.z * a.z) + (a.y * a.y + a.w * a.w));
    // A NaN norm returns the zero quaternion. A zero norm makes each lane 0/0 = NaN, which the
    // lambda maps to 0.
    if (std::isnan(n)) {
        return Float4{0.0f, 0.0f, 0.0f, 0.0f};
    }
    const auto lane = [n](float v) {
        const float q = v / n;
        return std::isnan(q) ? 0.0f : q;
    };
    return Float4{lane(a.x), lane(a.y), lane(a.z), lane(a.w)};
}

Float4 QuatConjugate(const Float4& a) {
    return Float4{a.x * -1.0f, a.y * -1.0f, a.z * -1.0f, a.w * 1.0f};
}

Float4 QuatSlerp(const Float4& a, const Float4& b, float t, bool shortest) {
    float d = QuatDot(a, b);
    float sign = 1.0f;
    if (shortest && d < 0.0f) {
        d = -d;
        sign = -1.0f;
    }
    float k0;
    float k1;
    // The sine-weighted form runs only when d is clearly below 1. Near d = 1, sin(theta)
    // approaches 0 and the divisions would explode, so linear weights are used instead. Dot
    // products above 1 also take the linear branch.
    if (1.0f - d > 1e-08f) {
        const float theta = FastAcos(d);
        const float s = FastSin(theta);
        k0 = FastSin((1.0f - t) * theta) / s;
        k1 = FastSin(theta * t) / s;
    } else {
        k0 = 1.0f - t;
        k1 = t;
    }
    const float kb = k1 * sign;
    return Float4{kb * b.x + a.x * k0, kb * b.y + a.y * k0, kb * b.z + a.z * k0, kb * b.w + a.w * k0};
}

Float4 QuatLog(const Float4& q) {
    float k = 1.0f;
    // For |w| >= 1, or a sine too small to divide by, k stays 1 and the vector part passes through
    // unscaled.
    if (std::fabs(q.w) < 1.0f) {
        const float theta = FastAcos(q.w);
        const float s = FastSin(theta);
        if (std::fabs(s) > 1e-06f) {
            k = theta / s;
        }
    }
    return Float4{k * q.x, k * q.y, k * q.z, 0.0f};
}

Float4 QuatExp(const Float4& v) {
    const float theta = SqrtF(((v.x * v.x + v.y * v.y) + v.z * v.z) + v.w * v.w);
    const float s = FastSin(theta);
    // For a tiny sine, k = 1 replaces sin(theta)/theta. So the zero vector gives (0, 0, 0, cos 0),
    // the identity.
    const float k = std::fabs(s) > 1e-06f ? s / theta : 1.0f;
    return Float4{k * v.x, k * v.y, k * v.z, FastCos(theta)};
}

void QuatAlign(const Float4& ref, Float4& q) {
    if (QuatDot(ref, q) < 0.0f) {
        q = Float4{0.0f - q.x, 0.0f - q.y, 0.0f - q.z, 0.0f - q.w};
    }
}
