#!/usr/bin/env python3
"""Independent float32 model of the animation kernel and tracks.

Writes reference cases to the file named by the first argument, one per
line: a kind, the inputs and the expected outputs. Floats are written as the
hex bit patterns of float32 (8 digits) or float64 (16 digits), integers in
decimal. Every step is a numpy float32 operation, rounded after each
operation, so the C++ code must match bit for bit.
"""

import math
import random
import struct
import sys

import numpy as np

F = np.float32
np.seterr(all="ignore")

SIGN = 0x80000000


def fbits(v):
    return "%08x" % int(np.array(v, dtype=np.float32).view(np.uint32))


def from_fbits(b):
    return np.array(b, dtype=np.uint32).view(np.float32)[()]


def dbits(d):
    return "%016x" % struct.unpack("<Q", struct.pack("<d", d))[0]


def flip(v, mask):
    return from_fbits(int(np.array(v, dtype=np.float32).view(np.uint32)) ^ mask)


def wrap32(i):
    return ((i + 2**31) % 2**32) - 2**31


# ---- trigonometry ----------------------------------------------------------


def trunc_i32(a):
    if not (a > F(-2147483648.0) and a < F(2147483648.0)):
        return -(2**31)
    return int(a)


def reduce_arg(x):
    a = F(abs(x))
    j = trunc_i32(F(a * F(1.2732395)))
    j = wrap32(j + 1) & ~1
    y = F(j)
    r = F(F(F(a + F(y * F(-0.78515625))) + F(y * F(-0.00024187565))) + F(y * F(-3.774895e-08)))
    z = F(r * r)
    c = F(F(2.4433157e-05) * z)
    c = F(c + F(-0.0013887316))
    c = F(c * z)
    c = F(c + F(0.041666646))
    c = F(c * z)
    c = F(c * z)
    c = F(c - F(F(0.5) * z))
    c = F(c + F(1.0))
    s = F(F(-0.00019515296) * z)
    s = F(s + F(0.008332161))
    s = F(s * z)
    s = F(s + F(-0.16666655))
    s = F(s * z)
    s = F(s * r)
    s = F(s + r)
    return j, c, s


def fast_sin(x):
    x = F(x)
    j, c, s = reduce_arg(x)
    v = s if (j & 2) == 0 else c
    xsign = int(np.array(x, dtype=np.float32).view(np.uint32)) & SIGN
    return flip(v, (xsign ^ ((j & 4) << 29)) & SIGN)


def fast_cos(x):
    x = F(x)
    j, c, s = reduce_arg(x)
    k = wrap32(j - 2)
    v = s if (k & 2) == 0 else c
    return flip(v, SIGN if (k & 4) == 0 else 0)


def fast_acos(x):
    x = F(x)
    n = F(1.0) if x < F(0.0) else F(0.0)
    a = F(abs(x))
    p = F(a * F(-0.0187293))
    p = F(p + F(0.074261))
    p = F(p * a)
    p = F(p - F(0.2121144))
    p = F(p * a)
    p = F(p + F(1.5707288))
    r = F(F(np.sqrt(F(F(1.0) - a))) * p)
    return F(F(r - F(F(n + n) * r)) + F(n * F(3.1415927)))


# ---- quaternions -----------------------------------------------------------


def q4(*v):
    return tuple(F(e) for e in v)


def dot(a, b):
    return F(F(F(F(a[1] * b[1]) + F(a[0] * b[0])) + F(a[2] * b[2])) + F(a[3] * b[3]))


def qmul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (
        F(F(F(F(aw * bx) + F(ax * bw)) + F(ay * bz)) - F(az * by)),
        F(F(F(F(aw * by) - F(ax * bz)) + F(ay * bw)) + F(az * bx)),
        F(F(F(F(aw * bz) + F(ax * by)) - F(ay * bx)) + F(az * bw)),
        F(F(F(F(aw * bw) - F(ax * bx)) - F(ay * by)) - F(az * bz)),
    )


def qadd(a, b):
    return tuple(F(x + y) for x, y in zip(a, b))


def qsub(a, b):
    return tuple(F(x - y) for x, y in zip(a, b))


def qscale(a, s):
    return tuple(F(x * F(s)) for x in a)


def qconj(a):
    return (F(a[0] * F(-1)), F(a[1] * F(-1)), F(a[2] * F(-1)), F(a[3] * F(1)))


def qnormalize(a):
    x, y, z, w = a
    n = F(np.sqrt(F(F(F(x * x) + F(z * z)) + F(F(y * y) + F(w * w)))))
    if np.isnan(n):
        return q4(0, 0, 0, 0)
    out = []
    for v in a:
        q = F(v / n)
        out.append(F(0.0) if np.isnan(q) else q)
    return tuple(out)


def qslerp(a, b, t, shortest):
    t = F(t)
    d = dot(a, b)
    sign = F(1.0)
    if shortest and d < F(0.0):
        d = F(-d)
        sign = F(-1.0)
    if F(F(1.0) - d) > F(1e-08):
        theta = fast_acos(d)
        s = fast_sin(theta)
        k0 = F(fast_sin(F(F(F(1.0) - t) * theta)) / s)
        k1 = F(fast_sin(F(theta * t)) / s)
    else:
        k0 = F(F(1.0) - t)
        k1 = t
    kb = F(k1 * sign)
    return tuple(F(F(kb * bl) + F(al * k0)) for al, bl in zip(a, b))


def qlog(q):
    k = F(1.0)
    if F(abs(q[3])) < F(1.0):
        theta = fast_acos(q[3])
        s = fast_sin(theta)
        if F(abs(s)) > F(1e-06):
            k = F(theta / s)
    return (F(k * q[0]), F(k * q[1]), F(k * q[2]), F(0.0))


def qexp(v):
    x, y, z, w = v
    theta = F(np.sqrt(F(F(F(F(x * x) + F(y * y)) + F(z * z)) + F(w * w))))
    s = fast_sin(theta)
    k = F(s / theta) if F(abs(s)) > F(1e-06) else F(1.0)
    return (F(k * x), F(k * y), F(k * z), fast_cos(theta))


def qalign(ref, q):
    if dot(ref, q) < F(0.0):
        return tuple(F(F(0.0) - v) for v in q)
    return q


# ---- transform segments ----------------------------------------------------


def ease(u, a, b):
    u, a, b = F(u), F(a), F(b)
    s = F(b + a)
    if F(abs(s)) <= F(1e-06):
        return u
    if s > F(1.0):
        a = F(a / s)
        b = F(b / s)
    o = F(F(1.0) / F(F(2.0) - F(b + a)))
    if u < a:
        return F(F(o / a) * F(u * u))
    if u > F(F(1.0) - b):
        return F(F(1.0) - F(F(F(F(1.0) - u) * F(F(1.0) - u)) * F(o / b)))
    return F(F(F(u + u) - a) * o)


def tcb_hermite(u, tm, t0, t1, tp, pm, p0, p1, pp, T0, C0, B0, T1, C1, B1):
    u, tm, t0, t1, tp = F(u), F(tm), F(t0), F(t1), F(tp)
    A = qsub(p1, p0)
    ws0 = F(F(F(1) + C0) * F(F(1) + B0))
    wa0 = F(F(F(1) - C0) * F(F(1) - B0))
    k0 = F(F(F(t1 - t0) / F(t1 - tm)) * F(F(1) - T0))
    TS = tuple(F(F(F(F(p0[i] - pm[i]) * ws0) + F(wa0 * A[i])) * k0) for i in range(4))
    wp1 = F(F(F(1) - C1) * F(F(1) - B1))
    wa1 = F(F(F(1) + C1) * F(F(1) + B1))
    k1 = F(F(F(t1 - t0) / F(tp - t0)) * F(F(1) - T1))
    TD = tuple(F(F(F(F(pp[i] - p1[i]) * wp1) + F(wa1 * A[i])) * k1) for i in range(4))
    out = []
    for i in range(4):
        a3 = F(F(A[i] + A[i]) + A[i])
        a2 = F(A[i] + A[i])
        ts2 = F(TS[i] + TS[i])
        c2 = F(F(a3 - ts2) - TD[i])
        c3 = F(F(TD[i] + TS[i]) - a2)
        r = F(c2 + F(c3 * u))
        r = F(F(r * u) + TS[i])
        out.append(F(F(r * u) + p0[i]))
    return tuple(out)


def tcb_squad(u, tm, t0, t1, tp, qm, q0, q1, qp, T0, C0, B0, T1, C1, B1):
    u, tm, t0, t1, tp = F(u), F(tm), F(t0), F(t1), F(tp)
    L0 = qlog(qmul(qconj(qm), q0))
    L1 = qlog(qmul(qconj(q0), q1))
    L2 = qlog(qmul(qconj(q1), qp))
    k0 = F(F(F(t1 - t0) / F(t1 - tm)) * F(F(1) - T0))
    k1 = F(F(F(t1 - t0) / F(tp - t0)) * F(F(1) - T1))
    TS = qadd(qscale(L0, F(F(F(F(1) + C0) * k0) * F(F(1) + B0))), qscale(L1, F(F(F(F(1) - C0) * k0) * F(F(1) - B0))))
    TD = qadd(qscale(L1, F(F(F(F(1) + C1) * k1) * F(F(1) + B1))), qscale(L2, F(F(F(F(1) - C1) * k1) * F(F(1) - B1))))
    a = qmul(q0, qexp(qscale(qsub(TS, L1), F(0.5))))
    b = qmul(q1, qexp(qscale(qsub(L1, TD), F(0.5))))
    return qslerp(qslerp(q0, q1, u, False), qslerp(a, b, u, False), F(F(F(F(1) - u) * u) * F(2)), False)


# ---- tracks ----------------------------------------------------------------

BYTE_SCALE = F(0.003921569)


def byte_value(b):
    return F(F(b) * BYTE_SCALE)


def find_end_key(ticks, x):
    for i in range(len(ticks) - 1):
        if x <= float(ticks[i]):
            return i
    return len(ticks) - 1


def eval_uniform(pre, post, keys, x):
    """keys: list of (tick, value, mode); x: float64 local time."""
    if not keys:
        return F(0)
    ticks = [k[0] for k in keys]
    i = find_end_key(ticks, x)
    t1, y1, mode = keys[i][0], byte_value(keys[i][1]), keys[i][2]
    if i >= 1:
        t0, y0 = keys[i - 1][0], byte_value(keys[i - 1][1])
    else:
        t0, y0 = t1 - 1, byte_value(pre)
    if x <= float(t0):
        return y0
    if x >= float(t1):
        return y1
    if t0 >= t1:
        return y0
    if i >= 2:
        tm, ym = keys[i - 2][0], byte_value(keys[i - 2][1])
    else:
        tm, ym = t0 - 1, byte_value(pre)
    if i + 1 < len(keys):
        tp, yp = keys[i + 1][0], byte_value(keys[i + 1][1])
    else:
        tp, yp = t1 + 1, byte_value(post)
    u = F((x - float(t0)) / float(t1 - t0))
    one = F(1)
    if mode == 1:
        return F(F(F(one - u) * y0) + F(u * y1))
    if mode == 2:
        w = F(F(one - fast_cos(F(u * F(3.1415927)))) * F(0.5))
        return F(F(F(one - w) * y0) + F(w * y1))
    if mode == 3:
        a0 = F(F(F(yp - y1) - ym) + y0)
        a1 = F(F(ym - y0) - a0)
        a2 = F(y1 - ym)
        u2 = F(u * u)
        return F(F(F(F(a1 * u2) + F(F(a0 * u) * u2)) + F(a2 * u)) + y0)
    if mode == 4:
        delta = F(F(t1 - t0) * F(0.5))
        m0 = F(F(F(y1 - ym) / F(t1 - tm)) * delta)
        m1 = F(F(F(yp - y0) / F(tp - t0)) * delta)
        u2 = F(u * u)
        u3 = F(u2 * u)
        h00 = F(F(F(F(2) * u3) - F(F(3) * u2)) + one)
        h01 = F(F(F(3) * u2) - F(F(2) * u3))
        h10 = F(F(u3 - F(F(2) * u2)) + u)
        h11 = F(u3 - u2)
        return F(F(F(F(h00 * y0) + F(h01 * y1)) + F(h10 * m0)) + F(h11 * m1))
    if mode == 5:
        inner = F(F(F(F(ym - F(F(2.5) * y0)) + F(F(2) * y1)) - F(F(0.5) * yp)) + F(F(F(F(1.5) * F(y0 - y1)) + F(F(0.5) * F(yp - ym))) * u))
        return F(F(F(F(inner * u) + F(F(0.5) * F(y1 - ym))) * u) + y0)
    return y0


def eval_transform(keys, x):
    """keys: list of dicts with tick, mode, easeFrom, easeTo, T, C, B, pos, rot."""
    if not keys:
        return q4(0, 0, 0, 0), q4(0, 0, 0, 1)
    ticks = [k["tick"] for k in keys]
    i = find_end_key(ticks, x)
    K1 = keys[i]
    t1 = K1["tick"]
    if i >= 1:
        K0, t0 = keys[i - 1], keys[i - 1]["tick"]
    else:
        K0, t0 = K1, t1 - 1
    if x < float(t0):
        return K0["pos"], K0["rot"]
    if x > float(t1):
        return K1["pos"], K1["rot"]
    if t0 >= t1:
        return K0["pos"], K0["rot"]
    if i >= 2:
        Km, tm = keys[i - 2], keys[i - 2]["tick"]
    else:
        Km, tm = K0, t0 - 1
    if i + 1 < len(keys):
        Kp, tp = keys[i + 1], keys[i + 1]["tick"]
    else:
        Kp, tp = K1, t1 + 1
    qm = Km["rot"]
    q0 = qalign(qm, K0["rot"])
    q1 = qalign(q0, K1["rot"])
    qp = qalign(q1, Kp["rot"])
    u = F((x - float(t0)) / float(t1 - t0))
    u = ease(u, F(F(K0["easeFrom"]) / F(255)), F(F(K0["easeTo"]) / F(255)))
    mode = K1["mode"]
    if mode == 1:
        pos = tuple(F(F(F(F(1) - u) * a) + F(u * b)) for a, b in zip(K0["pos"], K1["pos"]))
        return pos, qslerp(K0["rot"], K1["rot"], u, True)
    if mode == 2:
        tcb = lambda k: tuple(F(F(k[n]) / F(126)) for n in ("T", "C", "B"))
        T0, C0, B0 = tcb(K0)
        T1, C1, B1 = tcb(K1)
        pos = tcb_hermite(u, F(tm), F(t0), F(t1), F(tp), Km["pos"], K0["pos"], K1["pos"], Kp["pos"], T0, C0, B0, T1, C1, B1)
        rot = tcb_squad(u, F(tm), F(t0), F(t1), F(tp), qm, q0, q1, qp, T0, C0, B0, T1, C1, B1)
        return pos, rot
    K = K0 if x < float(t1) else K1
    return K["pos"], K["rot"]


def camera_matrix(pos, rot):
    x, y, z, w = qnormalize(rot)
    x2, y2, z2 = F(x + x), F(y + y), F(z + z)
    xx, yy, zz = F(x * x2), F(y * y2), F(z * z2)
    xy, xz, yz = F(x * y2), F(x * z2), F(y * z2)
    wx, wy, wz = F(w * x2), F(w * y2), F(w * z2)
    one, zero = F(1), F(0)
    return (
        F(one - F(zz + yy)), F(wz + xy), F(xz - wy), zero,
        F(xy - wz), F(one - F(zz + xx)), F(yz + wx), zero,
        F(wy + xz), F(yz - wx), F(one - F(yy + xx)), zero,
        pos[0], pos[1], pos[2], one,
    )


# ---- case generation -------------------------------------------------------


def main():
    rng = random.Random(20240615)
    out = []

    def emit(kind, *fields):
        out.append(" ".join([kind] + [str(f) for f in fields]))

    def fs(values):
        return " ".join(fbits(v) for v in values)

    def rand_quat(scale=1.0):
        v = [rng.gauss(0, 1) for _ in range(4)]
        n = math.sqrt(sum(e * e for e in v))
        return q4(*(e / n * scale for e in v))

    def near_quat(q, spread):
        return qnormalize(q4(*(float(e) + rng.uniform(-spread, spread) for e in q)))

    trig_args = [0.0, -0.0, 1e-30, 0.5, -0.5, 1.0, 1.5707964, -1.5707964, 3.1415927, -3.1415927, 3.3, 6.2831855,
                 100.0, -1000.5, 12345.678, 1e7, 3e9, -3e9]
    trig_args += [rng.uniform(-10, 10) for _ in range(90)]
    trig_args += [rng.uniform(-1e4, 1e4) for _ in range(12)]
    for x in trig_args:
        emit("sin", fbits(F(x)), fbits(fast_sin(F(x))))
        emit("cos", fbits(F(x)), fbits(fast_cos(F(x))))

    for x in [0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 0.99999994, -0.99999994] + [rng.uniform(-1, 1) for _ in range(40)]:
        emit("acos", fbits(F(x)), fbits(fast_acos(F(x))))

    quats = [rand_quat() for _ in range(24)] + [q4(0, 0, 0, 1), q4(0, 0, 0, 0), rand_quat(2.0), rand_quat(0.25)]
    for q in quats:
        emit("normalize", fs(q), fs(qnormalize(q)))
        emit("log", fs(qnormalize(q)), fs(qlog(qnormalize(q))))
    for _ in range(20):
        v = q4(rng.uniform(-2, 2), rng.uniform(-2, 2), rng.uniform(-2, 2), 0.0)
        emit("exp", fs(v), fs(qexp(v)))
    emit("exp", fs(q4(0, 0, 0, 0)), fs(qexp(q4(0, 0, 0, 0))))
    for _ in range(20):
        a, b = rand_quat(), rand_quat()
        emit("mul", fs(a), fs(b), fs(qmul(a, b)))
        emit("align", fs(a), fs(b), fs(qalign(a, b)))
    for _ in range(30):
        a = rand_quat()
        b = near_quat(a, rng.choice([1e-4, 0.05, 0.5, 2.0]))
        if rng.random() < 0.4:
            b = tuple(F(-e) for e in b)
        t = F(rng.random())
        shortest = rng.random() < 0.5
        emit("slerp", fs(a), fs(b), fbits(t), int(shortest), fs(qslerp(a, b, t, shortest)))
    a = rand_quat()
    emit("slerp", fs(a), fs(a), fbits(F(0.3)), 1, fs(qslerp(a, a, F(0.3), True)))

    ease_bytes = [(0, 0), (255, 0), (0, 255), (200, 200), (4, 0), (163, 0), (60, 90), (1, 1)]
    for a, b in ease_bytes + [(rng.randrange(256), rng.randrange(256)) for _ in range(8)]:
        for u in [0.0, 1.0, rng.random(), rng.random()]:
            fa, fb = F(F(a) / F(255)), F(F(b) / F(255))
            emit("ease", fbits(F(u)), fbits(fa), fbits(fb), fbits(ease(F(u), fa, fb)))

    def rand_tcb_byte():
        return rng.choice([0, 0, 126, -126, rng.randrange(-128, 128)])

    for kind in ("hermite", "squad"):
        for _ in range(20):
            t0 = rng.randrange(0, 500)
            tm = t0 - rng.randrange(1, 40)
            t1 = t0 + rng.randrange(1, 40)
            tp = t1 + rng.randrange(1, 40)
            u = F(rng.random())
            params = [F(F(rand_tcb_byte()) / F(126)) for _ in range(6)]
            if kind == "hermite":
                pts = [q4(*(rng.uniform(-50, 50) for _ in range(3)), 0.0) for _ in range(4)]
                result = tcb_hermite(u, tm, t0, t1, tp, *pts, *params)
            else:
                base = rand_quat()
                pts = [base]
                for _ in range(3):
                    pts.append(qalign(pts[-1], near_quat(pts[-1], 0.3)))
                result = tcb_squad(u, tm, t0, t1, tp, *pts, *params)
            emit(kind, fbits(u), fs([F(tm), F(t0), F(t1), F(tp)]), *(fs(p) for p in pts), fs(params), fs(result))

    for n in range(120):
        count = rng.randrange(1, 15)
        tick = 0
        keys = []
        for k in range(count):
            keys.append((tick, rng.randrange(256), rng.choice([0, 1, 2, 3, 4, 5, 6, 200])))
            tick += rng.randrange(1, 60)
        pre = rng.choice([0, 253, rng.randrange(256)])
        post = rng.choice([0, 255, rng.randrange(256)])
        last = keys[-1][0]
        x = rng.choice([rng.uniform(-2, last + 2), float(rng.choice(keys)[0]), rng.choice(keys)[0] - 0.5])
        flat = " ".join("%d %d %d" % k for k in keys)
        emit("utrack", pre, post, count, flat, dbits(x), fbits(eval_uniform(pre, post, keys, x)))

    def rand_key(tick):
        return {
            "tick": tick,
            "mode": rng.choice([1, 2, 2, 2, 0, 3, 9]),
            "easeFrom": rng.choice([0, 0, 0, 4, 128, 255]),
            "easeTo": rng.choice([0, 0, 0, 100, 255]),
            "T": rand_tcb_byte(),
            "C": rand_tcb_byte(),
            "B": rand_tcb_byte(),
            "pos": q4(rng.uniform(-100, 100), rng.uniform(-100, 100), rng.uniform(-100, 100), 0.0),
            "rot": rand_quat(),
        }

    for n in range(80):
        count = rng.randrange(1, 9)
        tick = rng.choice([0, 0, 5])
        keys = []
        for k in range(count):
            keys.append(rand_key(tick))
            if k > 0:
                keys[-1]["rot"] = near_quat(keys[-2]["rot"], 0.4)
                if rng.random() < 0.3:
                    keys[-1]["rot"] = tuple(F(-e) for e in keys[-1]["rot"])
            tick += rng.choice([0, 6, 24, 36, rng.randrange(1, 50)]) if k == 0 else rng.randrange(1, 50)
        last = keys[-1]["tick"]
        x = rng.choice([rng.uniform(-2, last + 2), float(rng.choice(keys)["tick"]), rng.choice(keys)["tick"] - 0.25])
        flat = " ".join(
            "%d %d %d %d %d %d %d %s %s" % (k["tick"], k["mode"], k["easeFrom"], k["easeTo"], k["T"], k["C"], k["B"],
                                            fs(k["pos"]), fs(k["rot"])) for k in keys)
        pos, rot = eval_transform(keys, x)
        emit("ttrack", count, flat, dbits(x), fs(pos), fs(rot))

    for _ in range(15):
        pos = q4(rng.uniform(-100, 100), rng.uniform(-100, 100), rng.uniform(-100, 100), 0.0)
        rot = rand_quat(rng.choice([1.0, 1.0, 2.0, 0.5]))
        emit("camera", fs(pos), fs(rot), fs(camera_matrix(pos, rot)))

    with open(sys.argv[1], "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
