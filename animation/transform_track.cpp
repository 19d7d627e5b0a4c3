/*
 * Evaluates keyed transform tracks. EvaluateTransformTrack finds the segment ending at the first
 * key at or after the time, and holds a key when the time lies outside that segment. Inside it,
 * the segment fraction is eased. Then, by the end key's mode, the segment either blends position
 * linearly with a slerped rotation, or runs the TCB position spline and the squad rotation spline.
 * Missing neighbours repeat the edge keys one tick further out.
 */
#include "animation/transform_track.h"

#include "animation/key_search.h"
#include "animation/quaternion.h"

#include <cmath>

namespace {

Float4 Lanes(const Float4& a, float (*op)(float, float), const Float4& b) {
    return Float4{op(a.x, b.x), op(a.y, b.y), op(a.z, b.z), op(a.w, b.w)};
}

float Add(float a, float b) {
    return a + b;
}
float Sub(float a, float b) {
    return a - b;
}
float Mul(float a, float b) {
    return a * b;
}

Float4 Splat(float s) {
    return Float4{s, s, s, s};
}

void Hold(const TransformKey& key, TransformSample& out) {
    out.position = key.position;
    out.rotation = key.rotation;
}

float Tcb(int8_t b) {
    return static_cast<float>(b) / 126.0f;
}

float Ease(uint8_t b) {
    return static_cast<float>(b) / 255.0f;
}

} // namespace

float EaseParameter(float u, float a, float b) {
    const float s = b + a;
    // A zero total ease leaves u unchanged. Shares that sum past 1 are scaled to sum to 1, so a =
    // 0.8 and b = 0.4 become 0.667 and 0.333.
    if (std::fabs(s) <= 1e-06f) {
        return u;
    }
    if (s > 1.0f) {
        a = a / s;
        b = b / s;
    }
    // o is the cruise speed that makes the curve reach 1 at u = 1. For example, a = b = 0.5 gives
    // o = 1, and u = 0.25 maps to 2 * 0.0625 = 0.125. A zero share is never divided by, because u
    // < 0 and u > 1 cannot hold for u in [0, 1].
    const float o = 1.0f / (2.0f - (b + a));
    if (u < a) {
        return (o / a) * (u * u);
    }
    if (u > 1.0f - b) {
        return 1.0f - ((1.0f - u) * (1.0f - u)) * (o / b);
    }
    return ((u + u) - a) * o;
}

Float4 TcbHermite(float u, float tm, float t0, float t1, float tp, const Float4& pm, const Float4& p0,
                  const Float4& p1, const Float4& pp, float tension0, float continuity0, float bias0,
                  float tension1, float continuity1, float bias1) {
    const Float4 a = Lanes(p1, Sub, p0);
    const float span = t1 - t0;

    const Float4 towardsPrevious0 =
        Lanes(Lanes(p0, Sub, pm), Mul, Splat((1.0f + continuity0) * (1.0f + bias0)));
    const Float4 towardsNext0 = Lanes(Splat((1.0f - continuity0) * (1.0f - bias0)), Mul, a);
    const Float4 ts =
        Lanes(Lanes(towardsPrevious0, Add, towardsNext0), Mul, Splat((span / (t1 - tm)) * (1.0f - tension0)));

    const Float4 towardsNext1 = Lanes(Lanes(pp, Sub, p1), Mul, Splat((1.0f - continuity1) * (1.0f - bias1)));
    const Float4 towardsPrevious1 = Lanes(Splat((1.0f + continuity1) * (1.0f + bias1)), Mul, a);
    const Float4 td =
        Lanes(Lanes(towardsNext1, Add, towardsPrevious1), Mul, Splat((span / (tp - t0)) * (1.0f - tension1)));

    const Float4 threeA = Lanes(Lanes(a, Add, a), Add, a);
    const Float4 twoA = Lanes(a, Add, a);
    const Float4 twoTs = Lanes(ts, Add, ts);
    // c2 and c3 complete the cubic p0 + ts*u + c2*u^2 + c3*u^3, which is evaluated by Horner's
    // scheme. At u = 1 the terms sum to p0 + a = p1.
    const Float4 c2 = Lanes(Lanes(threeA, Sub, twoTs), Sub, td);
    const Float4 c3 = Lanes(Lanes(td, Add, ts), Sub, twoA);
    const Float4 uu = Splat(u);
    Float4 r = Lanes(c2, Add, Lanes(c3, Mul, uu));
    r = Lanes(Lanes(r, Mul, uu), Add, ts);
    return Lanes(Lanes(r, Mul, uu), Add, p0);
}

Float4 TcbSquad(float u, float tm, float t0, float t1, float tp, const Float4& qm, const Float4& q0,
                const Float4& q1, const Float4& qp, float tension0, float continuity0, float bias0,
                float tension1, float continuity1, float bias1) {
    // Each log is the relative rotation between neighbouring keys. These are weighted like the
    // position tangents to form the inner control quaternions a and b.
    const Float4 l0 = QuatLog(QuatMul(QuatConjugate(qm), q0));
    const Float4 l1 = QuatLog(QuatMul(QuatConjugate(q0), q1));
    const Float4 l2 = QuatLog(QuatMul(QuatConjugate(q1), qp));
    const float k0 = ((t1 - t0) / (t1 - tm)) * (1.0f - tension0);
    const float k1 = ((t1 - t0) / (tp - t0)) * (1.0f - tension1);
    const Float4 ts = QuatAdd(QuatScale(l0, ((1.0f + continuity0) * k0) * (1.0f + bias0)),
                              QuatScale(l1, ((1.0f - continuity0) * k0) * (1.0f - bias0)));
    const Float4 td = QuatAdd(QuatScale(l1, ((1.0f + continuity1) * k1) * (1.0f + bias1)),
                              QuatScale(l2, ((1.0f - continuity1) * k1) * (1.0f - bias1)));
    const Float4 a = QuatMul(q0, QuatExp(QuatScale(QuatSub(ts, l1), 0.5f)));
    const Float4 b = QuatMul(q1, QuatExp(QuatScale(QuatSub(l1, td), 0.5f)));
    // The outer weight 2u(1 - u) is 0 at both ends, so u = 0 gives q0 and u = 1 gives q1.
    return QuatSlerp(QuatSlerp(q0, q1, u, false), QuatSlerp(a, b, u, false), ((1.0f - u) * u) * 2.0f, false);
}

void EvaluateTransformTrack(const TransformTrack* track, double localTime, TransformSample& out) {
    if (track == nullptr || track->keyCount <= 0) {
        out.position = Float4{0.0f, 0.0f, 0.0f, 0.0f};
        out.rotation = IdentityQuat;
        return;
    }
    const TransformKey* keys = track->keys;
    const int32_t count = track->keyCount;
    const double x = localTime;
    const int32_t i = FindEndKey(keys, count, x);

    const TransformKey& k1 = keys[i];
    const int64_t t1 = k1.tick;
    // The first key acts as its own start one tick earlier. For example, with keys at 10 and 20
    // and x = 5: i = 0 and t0 = 9, so x < t0 and key 0 is held.
    const TransformKey& k0 = i >= 1 ? keys[i - 1] : k1;
    const int64_t t0 = i >= 1 ? int64_t{k0.tick} : t1 - 1;

    if (x < static_cast<double>(t0)) {
        Hold(k0, out);
        return;
    }
    if (x > static_cast<double>(t1)) {
        Hold(k1, out);
        return;
    }
    // Equal or descending ticks would make the segment fraction divide by zero or go negative, so
    // the start key is held.
    if (t0 >= t1) {
        Hold(k0, out);
        return;
    }

    const TransformKey& km = i >= 2 ? keys[i - 2] : k0;
    const int64_t tm = i >= 2 ? int64_t{km.tick} : t0 - 1;
    const TransformKey& kp = i + 1 < count ? keys[i + 1] : k1;
    const int64_t tp = i + 1 < count ? int64_t{kp.tick} : t1 + 1;

    // The ease shares come from the segment's start key, and the mode from its end key.
    const float u = EaseParameter(SegmentParameter(x, t0, t1), Ease(k0.easeFrom), Ease(k0.easeTo));

    switch (k1.mode) {
    case TransformLinear: {
        const Float4 oneMinusU = Splat(1.0f - u);
        out.position = Lanes(Lanes(oneMinusU, Mul, k0.position), Add, Lanes(Splat(u), Mul, k1.position));
        out.rotation = QuatSlerp(k0.rotation, k1.rotation, u, true);
        return;
    }
    case TransformTcb: {
        Float4 qm = km.rotation;
        Float4 q0 = k0.rotation;
        Float4 q1 = k1.rotation;
        Float4 qp = kp.rotation;
        // Rotations are negated on local copies as needed so each lies in its predecessor's
        // hemisphere. The keys themselves are unchanged.
        QuatAlign(qm, q0);
        QuatAlign(q0, q1);
        QuatAlign(q1, qp);
        const float ftm = static_cast<float>(tm);
        const float ft0 = static_cast<float>(t0);
        const float ft1 = static_cast<float>(t1);
        const float ftp = static_cast<float>(tp);
        const float tension0 = Tcb(k0.tension);
        const float continuity0 = Tcb(k0.continuity);
        const float bias0 = Tcb(k0.bias);
        const float tension1 = Tcb(k1.tension);
        const float continuity1 = Tcb(k1.continuity);
        const float bias1 = Tcb(k1.bias);
        out.position = TcbHermite(u, ftm, ft0, ft1, ftp, km.position, k0.position, k1.position, kp.position,
                                  tension0, continuity0, bias0, tension1, continuity1, bias1);
        out.rotation = TcbSquad(u, ftm, ft0, ft1, ftp, qm, q0, q1, qp, tension0, continuity0, bias0, tension1,
                                continuity1, bias1);
        return;
    }
    default:
        // Other modes step: the start key holds until x reaches t1.
        Hold(x < static_cast<double>(t1) ? k0 : k1, out);
        return;
    }
}
