// Compares the animation code bit for bit with the cases that the independent
// float32 model (animation_reference.py) writes at build time.

#include "animation/camera.h"
#include "animation/fast_math.h"
#include "animation/quaternion.h"
#include "animation/transform_track.h"
#include "animation/uniform_track.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One line of the reference file, read token by token.
struct Case {
    // The whole line, kept for failure messages.
    std::string text;
    // Reads from the start of the line, so callers must skip the kind tag first.
    std::istringstream in;

    explicit Case(const std::string& line) : text(line), in(line) {}

    float F() {
        std::string t;
        in >> t;
        // Floats are written as the hex of their 32 bits, so parsing with bit_cast gives back the
        // exact value, signed zeros and NaN payloads included; for example, 3f800000 reads as
        // 1.0f.
        return std::bit_cast<float>(static_cast<uint32_t>(std::stoul(t, nullptr, 16)));
    }
    double D() {
        std::string t;
        in >> t;
        // Doubles are read the same way from 64 bits; the tests use them for track times.
        return std::bit_cast<double>(static_cast<uint64_t>(std::stoull(t, nullptr, 16)));
    }
    int I() {
        int v = 0;
        in >> v;
        return v;
    }
    Float4 F4() {
        Float4 v;
        v.x = F();
        v.y = F();
        v.z = F();
        v.w = F();
        return v;
    }
};

std::map<std::string, std::vector<std::string>> LoadReference() {
    std::map<std::string, std::vector<std::string>> byKind;
    // ANIMATION_REFERENCE_FILE comes from the build. If the file can't be opened the map stays
    // empty, and ForEachCase then fails its assertion for every kind.
    std::ifstream file(ANIMATION_REFERENCE_FILE);
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream head(line);
        std::string kind;
        head >> kind;
        // Lines are grouped by their first token, and each is kept whole, tag included.
        byKind[kind].push_back(line);
    }
    return byKind;
}

const std::vector<std::string>& CasesOf(const std::string& kind) {
    // Loaded once on first use and shared by every test.
    static const auto reference = LoadReference();
    // A kind with no lines gets a reference to this empty list rather than an inserted entry.
    static const std::vector<std::string> none;
    const auto it = reference.find(kind);
    return it == reference.end() ? none : it->second;
}

uint32_t Bits(float v) {
    return std::bit_cast<uint32_t>(v);
}

void ExpectSameBits(float got, float want, const std::string& text) {
    // Comparing bit patterns makes -0 against 0 fail, and lets two identical NaNs pass where float
    // equality would not.
    EXPECT_EQ(Bits(got), Bits(want)) << "got " << got << " want " << want << "\n" << text;
}

// Compares the produced lanes with the expected ones that follow in the case.
void ExpectBits(Case& c, const float* got, int lanes) {
    for (int n = 0; n < lanes; ++n) {
        // Each lane reads its expected value from the case in turn, so the expected lanes must
        // come last in the line.
        ExpectSameBits(got[n], c.F(), c.text + " (lane " + std::to_string(n) + ")");
    }
}

void ExpectBits(Case& c, const Float4& got) {
    ExpectBits(c, &got.x, 4);
}

void ExpectBits(Case& c, float got) {
    ExpectBits(c, &got, 1);
}

// Runs `check` on every case of `kind`, skipping the kind tag.
template <typename Check> void ForEachCase(const std::string& kind, Check check) {
    const auto& lines = CasesOf(kind);
    // ASSERT in this void template returns only from ForEachCase; the calling test goes on to its
    // next kind.
    ASSERT_FALSE(lines.empty()) << "no reference cases of kind " << kind;
    for (const std::string& line : lines) {
        Case c(line);
        std::string tag;
        // Skips the kind tag so that the check starts reading at the inputs.
        c.in >> tag;
        check(c);
    }
}

TEST(AnimationReference, SineAndCosineInOneAndFourLanes) {
    for (const bool sine : {true, false}) {
        ForEachCase(sine ? "sin" : "cos", [sine](Case& c) {
            const float x = c.F();
            const float want = c.F();
            // x sits in lanes y and w among other values, so the four-lane result must not depend
            // on the neighbouring lanes; lanes x and z are not checked.
            Float4 lanes{0.25f, x, -3.0f, x};
            const Float4 four = sine ? FastSin(lanes) : FastCos(lanes);
            // The scalar result and both four-lane results must all match the same expected bits.
            ExpectSameBits(sine ? FastSin(x) : FastCos(x), want, c.text);
            ExpectSameBits(four.y, want, c.text);
            ExpectSameBits(four.w, want, c.text);
        });
    }
}

TEST(AnimationReference, ArcCosine) {
    ForEachCase("acos", [](Case& c) {
        const float x = c.F();
        ExpectBits(c, FastAcos(x));
    });
}

TEST(AnimationReference, QuaternionOperations) {
    ForEachCase("normalize", [](Case& c) {
        const Float4 q = c.F4();
        ExpectBits(c, QuatNormalize(q));
    });
    ForEachCase("log", [](Case& c) {
        const Float4 q = c.F4();
        ExpectBits(c, QuatLog(q));
    });
    ForEachCase("exp", [](Case& c) {
        const Float4 v = c.F4();
        ExpectBits(c, QuatExp(v));
    });
    ForEachCase("mul", [](Case& c) {
        const Float4 a = c.F4();
        const Float4 b = c.F4();
        ExpectBits(c, QuatMul(a, b));
    });
    ForEachCase("align", [](Case& c) {
        const Float4 ref = c.F4();
        Float4 q = c.F4();
        // QuatAlign updates q in place, so the result is read back from q.
        QuatAlign(ref, q);
        ExpectBits(c, q);
    });
    ForEachCase("slerp", [](Case& c) {
        const Float4 a = c.F4();
        const Float4 b = c.F4();
        const float t = c.F();
        // A nonzero integer selects the shortest path.
        const bool shortest = c.I() != 0;
        ExpectBits(c, QuatSlerp(a, b, t, shortest));
    });
}

TEST(AnimationReference, EaseAndSegmentSplines) {
    ForEachCase("ease", [](Case& c) {
        const float u = c.F();
        const float a = c.F();
        const float b = c.F();
        ExpectBits(c, EaseParameter(u, a, b));
    });
    // Hermite and squad lines share one layout: the parameter, four times, four points, six more
    // floats, then the four expected lanes.
    for (const char* kind : {"hermite", "squad"}) {
        const bool squad = std::string(kind) == "squad";
        ForEachCase(kind, [squad](Case& c) {
            const float u = c.F();
            const float tm = c.F();
            const float t0 = c.F();
            const float t1 = c.F();
            const float tp = c.F();
            const Float4 pm = c.F4();
            const Float4 p0 = c.F4();
            const Float4 p1 = c.F4();
            const Float4 pp = c.F4();
            float p[6];
            for (float& v : p) {
                v = c.F();
            }
            const Float4 got =
                squad ? TcbSquad(u, tm, t0, t1, tp, pm, p0, p1, pp, p[0], p[1], p[2], p[3], p[4], p[5])
                      : TcbHermite(u, tm, t0, t1, tp, pm, p0, p1, pp, p[0], p[1], p[2], p[3], p[4], p[5]);
            ExpectBits(c, got);
        });
    }
}

TEST(AnimationReference, UniformTracks) {
    ForEachCase("utrack", [](Case& c) {
        UniformTrack track{};
        // The byte-sized values and modes are written as decimal integers and narrowed here.
        track.preValue = static_cast<uint8_t>(c.I());
        track.postValue = static_cast<uint8_t>(c.I());
        std::vector<ScalarKey> keys(static_cast<size_t>(c.I()));
        for (ScalarKey& k : keys) {
            k.tick = c.I();
            k.value = static_cast<uint8_t>(c.I());
            k.mode = static_cast<uint8_t>(c.I());
        }
        // keys lives until the lambda returns, which covers the evaluation that reads through
        // track.keys.
        track.keys = keys.data();
        track.keyCount = static_cast<int32_t>(keys.size());
        const double x = c.D();
        ExpectBits(c, EvaluateUniformTrack(&track, x));
    });
}

TEST(AnimationReference, TransformTracks) {
    ForEachCase("ttrack", [](Case& c) {
        std::vector<TransformKey> keys(static_cast<size_t>(c.I()));
        for (TransformKey& k : keys) {
            k.tick = c.I();
            k.mode = static_cast<uint8_t>(c.I());
            k.easeFrom = static_cast<uint8_t>(c.I());
            k.easeTo = static_cast<uint8_t>(c.I());
            k.tension = static_cast<int8_t>(c.I());
            k.continuity = static_cast<int8_t>(c.I());
            k.bias = static_cast<int8_t>(c.I());
            k.position = c.F4();
            k.rotation = c.F4();
        }
        // Local time starts at 0.0 and the sample starts empty; only the keys and their count come
        // from the case.
        const TransformTrack track{keys.data(), static_cast<int32_t>(keys.size()), {}, 0.0};
        const double x = c.D();
        TransformSample out{};
        EvaluateTransformTrack(&track, x, out);
        ExpectBits(c, out.position);
        // The position lanes come before the rotation lanes in the expected data.
        ExpectBits(c, out.rotation);
    });
}

TEST(AnimationReference, CameraMatrix) {
    ForEachCase("camera", [](Case& c) {
        CameraState camera = InitialCameraState;
        camera.sample.position = c.F4();
        camera.sample.rotation = c.F4();
        // Only the sample's position and rotation come from the case; everything else starts from
        // InitialCameraState.
        RebuildCameraMatrix(camera);
        ExpectBits(c, camera.matrix, 16);
    });
}

} // namespace
