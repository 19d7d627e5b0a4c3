#pragma once
// Math for the synthesizer that gives the same bits on every build: only
// +, -, *, /, floor, sqrt and ldexp, which IEEE 754 and the C library define
// exactly, plus fixed polynomial series. The C library's sin, exp and log may
// differ between versions in the last bit, which would change the song.

#include <cmath>
#include <cstdint>

namespace dsp {

inline constexpr double Pi = 3.14159265358979323846;
inline constexpr double SampleRate = 44100.0;

// sin(2 pi x) for any x.
inline double Sin2Pi(double x) {
    x -= std::floor(x + 0.5);
    if (x > 0.25) {
        x = 0.5 - x;
    } else if (x < -0.25) {
        x = -0.5 - x;
    }
    const double t = 2.0 * Pi * x;
    const double t2 = t * t;
    return t * (1.0 + t2 * (-1.0 / 6.0 +
                            t2 * (1.0 / 120.0 +
                                  t2 * (-1.0 / 5040.0 +
                                        t2 * (1.0 / 362880.0 +
                                              t2 * (-1.0 / 39916800.0 +
                                                    t2 * (1.0 / 6227020800.0 - t2 / 1307674368000.0)))))));
}

inline double Cos2Pi(double x) {
    return Sin2Pi(x + 0.25);
}

// 2^x.
inline double Exp2(double x) {
    if (x < -1000.0) {
        return 0.0;
    }
    const double n = std::floor(x);
    const double y = (x - n) * 0.69314718055994530942;
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; k <= 13; ++k) {
        term *= y / k;
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(n));
}

// log2(x) for x > 0.
inline double Log2(double x) {
    int exponent = 0;
    double m = std::frexp(x, &exponent); // [0.5, 1)
    if (m < 0.70710678118654752440) {
        m *= 2.0;
        exponent -= 1;
    }
    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    double power = s;
    double sum = 0.0;
    for (int k = 1; k <= 23; k += 2) {
        sum += power / k;
        power *= s2;
    }
    return exponent + 2.0 * sum * 1.44269504088896340736;
}

inline double DbToGain(double db) {
    return Exp2(db / 6.02059991327962390427);
}

inline double GainToDb(double gain) {
    return 6.02059991327962390427 * Log2(gain);
}

// Frequency of a note number (69 = A 440 Hz), fractional notes allowed.
inline double NoteHz(double note) {
    return 440.0 * Exp2((note - 69.0) / 12.0);
}

// Multiplier per sample for a decay that falls by 60 dB in `seconds`.
inline double DecayCoefficient(double seconds) {
    if (seconds <= 0.0) {
        return 0.0;
    }
    return Exp2(-9.965784284662087 / (seconds * SampleRate));
}

// A tanh-shaped soft clipper: smooth, odd, and exactly +-1 from |x| = 3 on.
inline double SoftClip(double x) {
    if (x >= 3.0) {
        return 1.0;
    }
    if (x <= -3.0) {
        return -1.0;
    }
    const double x2 = x * x;
    return x * (27.0 + x2) / (27.0 + 9.0 * x2);
}

// White noise in [-1, 1) from a xorshift generator.
inline double Noise(uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<double>(state) * (2.0 / 4294967296.0) - 1.0;
}

// The band-limiting correction for a unit step at phase 0 of an oscillator
// that advances dt per sample.
inline double PolyBlep(double t, double dt) {
    if (t < dt) {
        const double x = t / dt;
        return x + x - x * x - 1.0;
    }
    if (t > 1.0 - dt) {
        const double x = (t - 1.0) / dt;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

// Topology-preserving state-variable filter (two poles); stable under fast
// cutoff changes.
struct Svf {
    double ic1 = 0.0;
    double ic2 = 0.0;
};

struct SvfCoefficients {
    double k = 2.0;
    double a1 = 1.0;
    double a2 = 0.0;
    double a3 = 0.0;
};

// resonance 0 (none) to just below 1 (self-oscillation).
inline SvfCoefficients MakeSvf(double cutoffHz, double resonance) {
    if (cutoffHz < 10.0) {
        cutoffHz = 10.0;
    }
    if (cutoffHz > 19000.0) {
        cutoffHz = 19000.0;
    }
    if (resonance > 0.97) {
        resonance = 0.97;
    }
    const double x = cutoffHz / (2.0 * SampleRate);
    const double g = Sin2Pi(x) / Cos2Pi(x);
    SvfCoefficients c;
    c.k = 2.0 - 2.0 * resonance;
    c.a1 = 1.0 / (1.0 + g * (g + c.k));
    c.a2 = g * c.a1;
    c.a3 = g * c.a2;
    return c;
}

enum class SvfMode { Low, Band, High };

inline double RunSvf(Svf& s, const SvfCoefficients& c, double v0, SvfMode mode) {
    const double v3 = v0 - s.ic2;
    const double v1 = c.a1 * s.ic1 + c.a2 * v3;
    const double v2 = s.ic2 + c.a2 * s.ic1 + c.a3 * v3;
    s.ic1 = 2.0 * v1 - s.ic1;
    s.ic2 = 2.0 * v2 - s.ic2;
    switch (mode) {
    case SvfMode::Low:
        return v2;
    case SvfMode::Band:
        return v1;
    case SvfMode::High:
        return v0 - c.k * v1 - v2;
    }
    return v2;
}

} // namespace dsp
