// One frame of animation work at the size of the demo's content: 77 scalar
// tracks with 210 keys in all, and a 64-key TCB camera track with its matrix
// rebuild. Reports the time per frame and counts heap allocations inside the
// measured loop, which must stay at zero.

#include "animation/camera.h"
#include "animation/transform_track.h"
#include "animation/uniform_track.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

namespace {

// Heap allocations made anywhere in the process, counted by the replaced operator new below;
// relaxed order suffices because only the totals read before and after a loop matter.
std::atomic<long> Allocations{0};

} // namespace

// Replaces the global allocator so every new expression is counted; a zero-byte request asks
// malloc for one byte so it still yields a distinct non-null block, and failure throws
// std::bad_alloc as the standard requires.
void* operator new(std::size_t size) {
    Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
    std::free(p);
}

// Sized delete also frees through std::free, matching the malloc in operator new.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr int TrackCount = 77;
constexpr int ScalarKeyCount = 210;
constexpr int CameraKeyCount = 64;

struct Scene {
    std::vector<ScalarKey> keys;
    std::vector<UniformTrack> tracks;
    std::vector<TransformKey> cameraKeys;
    TransformTrack camera{};
    int32_t longestTrack = 0;
};

// Tracks shaped like the content's: every track starts at tick 0, ticks rise
// strictly, modes 0, 1, 2 and 4 in the content's proportions.
Scene BuildScene() {
    std::mt19937 rng(7);
    Scene s;
    s.keys.reserve(ScalarKeyCount);
    // Every track starts with one key, so keyCount is never zero and keys[keyCount - 1] below is
    // valid; the other 133 keys go to random tracks, a track stopping at 14.
    std::vector<int> perTrack(TrackCount, 1);
    for (int extra = ScalarKeyCount - TrackCount; extra > 0; --extra) {
        int& n = perTrack[rng() % TrackCount];
        n = n < 14 ? n + 1 : n;
    }
    // Drawn with rng() % 6: Linear and Hermite each take a third of the keys, Step and Cosine a
    // sixth each.
    const uint8_t modes[] = {Step, Linear, Linear, Cosine, Hermite, Hermite};
    for (int t = 0; t < TrackCount; ++t) {
        int32_t tick = 0;
        for (int k = 0; k < perTrack[t]; ++k) {
            s.keys.push_back(ScalarKey{tick, static_cast<uint8_t>(rng() % 256), modes[rng() % 6], {}});
            // Gaps of 24 to 423 ticks keep each track's ticks strictly rising.
            tick += 24 + static_cast<int32_t>(rng() % 400);
        }
    }
    size_t first = 0;
    for (int t = 0; t < TrackCount; ++t) {
        UniformTrack track{};
        track.preValue = t % 3 == 0 ? 253 : 0;
        track.postValue = t % 3 == 0 ? 255 : 0;
        // Points into s.keys only after it is filled; moving the Scene out keeps the vector's
        // buffer, so these pointers and camera.keys stay valid.
        track.keys = s.keys.data() + first;
        track.keyCount = perTrack[t];
        first += static_cast<size_t>(perTrack[t]);
        // The largest final tick over all tracks; the sweep restarts at 0 past it, so shorter
        // tracks are also evaluated after their last key.
        s.longestTrack = std::max(s.longestTrack, track.keys[track.keyCount - 1].tick);
        s.tracks.push_back(track);
    }
    for (int k = 0; k < CameraKeyCount; ++k) {
        TransformKey key{};
        // Keys every 6 ticks, so the last is at 63 * 6 = 378, the span both benchmarks wrap the
        // camera time at.
        key.tick = k * 6;
        key.mode = TransformTcb;
        const float jitter = static_cast<float>(rng() % 1000) * 0.001f;
        key.position = Float4{10.0f + jitter, 2.0f - jitter, -5.0f + 0.5f * jitter, 0.0f};
        key.rotation = Float4{0.05f * jitter, 0.7f, 0.0f, 0.71f};
        s.cameraKeys.push_back(key);
    }
    s.camera.keys = s.cameraKeys.data();
    s.camera.keyCount = CameraKeyCount;
    return s;
}

void BM_AnimationFrame(benchmark::State& state) {
    Scene scene = BuildScene();
    CameraState camera = InitialCameraState;
    const double cameraSpan = static_cast<double>(scene.cameraKeys.back().tick);
    double local = 0.0;
    // Read after BuildScene so the scene's own vectors are not counted.
    const long before = Allocations.load();
    for (auto _ : state) {
        // Sweep the clip-local time so that key searches cover every segment.
        local += 0.37;
        if (local > static_cast<double>(scene.longestTrack)) {
            local = 0.0;
        }
        for (UniformTrack& track : scene.tracks) {
            track.value = EvaluateUniformTrack(&track, local);
            track.localTime = local;
        }
        // Wraps the sweep into the camera span: local 400.0 gives 400 - 378 * 1 = 22.0.
        EvaluateTransformTrack(&scene.camera, local - cameraSpan * static_cast<int>(local / cameraSpan),
                               camera.sample);
        RebuildCameraMatrix(camera);
        benchmark::DoNotOptimize(camera.matrix);
        benchmark::DoNotOptimize(scene.tracks.data());
    }
    const long allocations = Allocations.load() - before;
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0) {
        state.SkipWithError("animation evaluation allocated");
    }
}
BENCHMARK(BM_AnimationFrame);

void BM_TcbCameraTrack(benchmark::State& state) {
    Scene scene = BuildScene();
    TransformSample sample{};
    double local = 0.0;
    for (auto _ : state) {
        local += 0.37;
        if (local > 378.0) {
            local = 0.0;
        }
        EvaluateTransformTrack(&scene.camera, local, sample);
        benchmark::DoNotOptimize(sample);
    }
}
BENCHMARK(BM_TcbCameraTrack);

} // namespace

BENCHMARK_MAIN();
