/*
 * Tests AnimatePassClips and ResetTrackValues on hand-built clips. Uniform tracks start with a
 * sentinel value and local time, so a test can tell which tracks a call touched. The ramp keys
 * make a track's value reveal its local time. CameraPath gives a one-key transform track at a
 * chosen x, so the translation in the camera matrix shows which clip set it. Pass wraps a clip
 * vector without copying it, so the vector must outlive the PassDesc.
 */
#include "animation/animate_pass.h"
#include "animation/transform_track.h"
#include "animation/uniform_track.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A ramp 0 -> 255 over ticks 0..100, so a track's value tells its local time.
const ScalarKey RampKeys[] = {{0, 0, Linear, {}}, {100, 255, Linear, {}}};

// These are sentinels for tracks that no call evaluated; tests compare against them to see which
// tracks were left alone.
constexpr float Untouched = 0.625f;
constexpr double UntouchedTime = -77.0;

UniformTrack RampTrack() {
    UniformTrack t{};
    t.keys = RampKeys;
    t.keyCount = 2;
    t.value = Untouched;
    t.localTime = UntouchedTime;
    return t;
}

// A transform track holding one pose at x = `x`.
struct CameraPath {
    TransformKey key{};
    TransformTrack track{};

    explicit CameraPath(float x) {
        key.tick = 0;
        key.mode = TransformLinear;
        key.position = Float4{x, 0.0f, 0.0f, 0.0f};
        key.rotation = Float4{0.0f, 0.0f, 0.0f, 1.0f};
        // The track points at this object's own key, so the track in a copy would still read the
        // original's key.
        track.keys = &key;
        track.keyCount = 1;
        track.localTime = UntouchedTime;
    }
};

ClipData DataWith(UniformTrack* tracks, int32_t count, TransformTrack* transform = nullptr) {
    ClipData d{};
    d.uniformTracks = tracks;
    d.uniformTrackCount = count;
    d.transformTrack = transform;
    return d;
}

ClipDesc Clip(int32_t start, int32_t duration, ClipData* data) {
    ClipDesc c{};
    c.startTick = start;
    c.durationTicks = duration;
    c.clipData = data;
    return c;
}

PassDesc Pass(std::vector<ClipDesc>& clips) {
    PassDesc p{};
    p.target = AnimationOnlyTarget;
    p.clips = clips.data();
    p.clipCount = static_cast<int32_t>(clips.size());
    return p;
}

// Evaluates a fresh copy of the ramp directly, to give the expected value for a local time.
float RampAt(double local) {
    const UniformTrack t = RampTrack();
    return EvaluateUniformTrack(&t, local);
}

TEST(AnimatePassClips, PrecomputationFrameAnimatesExactlyTheClipsStartingAtZero) {
    UniformTrack a[2] = {RampTrack(), RampTrack()};
    UniformTrack late[1] = {RampTrack()};
    UniformTrack zeroToo[1] = {RampTrack()};
    ClipData dataA = DataWith(a, 2);
    ClipData dataLate = DataWith(late, 1);
    ClipData dataZero = DataWith(zeroToo, 1);
    std::vector<ClipDesc> clips{Clip(0, 96, &dataA), Clip(1, 96, &dataLate), Clip(0, 200, &dataZero),
                                Clip(0, 96, nullptr)};
    CameraState camera = InitialCameraState;
    // Per the test's name, a time of -1.0 is the precomputation frame. Only the clips starting at
    // tick 0 are evaluated, at local time 0, and the clip without data is skipped.
    AnimatePassClips(Pass(clips), -1.0, camera);

    for (const UniformTrack* t : {&a[0], &a[1], &zeroToo[0]}) {
        EXPECT_EQ(t->value, 0.0f);
        EXPECT_EQ(t->localTime, 0.0);
    }
    EXPECT_EQ(late[0].value, Untouched);
    EXPECT_EQ(late[0].localTime, UntouchedTime);
}

TEST(AnimatePassClips, TracksTakeTheirClipLocalTime) {
    UniformTrack first[1] = {RampTrack()};
    UniformTrack second[1] = {RampTrack()};
    ClipData dataFirst = DataWith(first, 1);
    ClipData dataSecond = DataWith(second, 1);
    std::vector<ClipDesc> clips{Clip(0, 500, &dataFirst), Clip(1000, 500, &dataSecond)};
    CameraState camera = InitialCameraState;
    // At 1040.5 only the second clip (1000 to 1500) is active, so its local time is 1040.5 - 1000
    // = 40.5; the first clip (0 to 500) stays untouched.
    AnimatePassClips(Pass(clips), 1040.5, camera);
    EXPECT_EQ(first[0].value, Untouched);
    EXPECT_EQ(second[0].localTime, 40.5);
    EXPECT_EQ(second[0].value, RampAt(40.5));
}

TEST(AnimatePassClips, SharedClipDataKeepsTheLaterClipsEvaluation) {
    UniformTrack shared[1] = {RampTrack()};
    ClipData data = DataWith(shared, 1);
    std::vector<ClipDesc> clips{Clip(0, 500, &data), Clip(200, 500, &data)};
    CameraState camera = InitialCameraState;
    // At 250 both clips are active: the first gives local time 250 and the second 50. The expected
    // 50 shows that the later clip is evaluated last and its result stays.
    AnimatePassClips(Pass(clips), 250.0, camera);
    EXPECT_EQ(shared[0].localTime, 50.0);
    EXPECT_EQ(shared[0].value, RampAt(50.0));
}

TEST(AnimatePassClips, LaterActiveCameraClipWins) {
    CameraPath first(1.0f);
    CameraPath second(2.0f);
    CameraPath inactive(3.0f);
    ClipData dataFirst = DataWith(nullptr, 0, &first.track);
    ClipData dataSecond = DataWith(nullptr, 0, &second.track);
    ClipData dataInactive = DataWith(nullptr, 0, &inactive.track);
    std::vector<ClipDesc> clips{Clip(0, 100, &dataFirst), Clip(50, 100, &dataSecond),
                                Clip(500, 100, &dataInactive)};
    CameraState camera = InitialCameraState;

    // At 60 the first clip (0 to 100) and the second (50 to 150) are both active. Element 12 of
    // the matrix holds x = 2, the later clip's pose, while both tracks still got their local times
    // of 60 and 10.
    AnimatePassClips(Pass(clips), 60.0, camera);
    EXPECT_EQ(camera.matrix[12], 2.0f);
    EXPECT_EQ(camera.matrix[0], 1.0f);
    EXPECT_EQ(camera.matrix[15], 1.0f);
    EXPECT_EQ(first.track.localTime, 60.0);
    EXPECT_EQ(second.track.localTime, 10.0);
    EXPECT_EQ(inactive.track.localTime, UntouchedTime);

    // At 20 only the first clip is active, so x goes back to 1.
    AnimatePassClips(Pass(clips), 20.0, camera);
    EXPECT_EQ(camera.matrix[12], 1.0f);
}

TEST(AnimatePassClips, WithoutAnActiveCameraClipTheMatrixStays) {
    CameraPath path(4.0f);
    CameraPath empty(9.0f);
    // A track with no keys counts as no camera: its local time stays at the sentinel even while
    // its clip is active.
    empty.track.keyCount = 0;
    UniformTrack tracks[1] = {RampTrack()};
    ClipData camData = DataWith(nullptr, 0, &path.track);
    ClipData emptyCam = DataWith(tracks, 1, &empty.track);
    std::vector<ClipDesc> clips{Clip(100, 50, &camData), Clip(0, 500, &emptyCam)};

    CameraState camera = InitialCameraState;
    // At 10 only the clip with the empty camera is active; it evaluates its uniform track but does
    // not rebuild the matrix.
    AnimatePassClips(Pass(clips), 10.0, camera);
    // Never rebuilt: still all zeros, the sample untouched.
    for (float v : camera.matrix) {
        EXPECT_EQ(v, 0.0f);
    }
    EXPECT_EQ(camera.sample.rotation.w, 1.0f);
    EXPECT_EQ(empty.track.localTime, UntouchedTime);
    EXPECT_EQ(tracks[0].localTime, 10.0);

    AnimatePassClips(Pass(clips), 120.0, camera);
    EXPECT_EQ(camera.matrix[12], 4.0f);
    CameraState before = camera;
    // At 300 the camera clip (100 to 150) has ended, so the whole state, pose included, stays byte
    // for byte as the call at 120 left it.
    AnimatePassClips(Pass(clips), 300.0, camera);
    EXPECT_EQ(std::memcmp(&before, &camera, sizeof camera), 0);
}

TEST(ResetTrackValues, ZeroesValuesAndKeepsLocalTimes) {
    UniformTrack listed[2] = {RampTrack(), RampTrack()};
    ClipData dataListed = DataWith(listed, 2);
    ClipData noTracks = DataWith(nullptr, 0);
    ClipData* entries[] = {nullptr, &dataListed, &noTracks, nullptr};
    // Null entries and entries without tracks are skipped. Listed values go to 0 while their local
    // times keep the sentinel.
    ResetTrackValues(ClipDataList{entries, 4});
    EXPECT_EQ(listed[0].value, 0.0f);
    EXPECT_EQ(listed[1].value, 0.0f);
    EXPECT_EQ(listed[0].localTime, UntouchedTime);
}

} // namespace
