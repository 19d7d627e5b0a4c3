#pragma once
// The demo's camera schedule: seven clips of pass 0 and the ride's echo in
// pass 46, keyed at compile time along the valley. Key counts and kinds
// follow the show's sections (content/demo/README.md).

#include "animation/transform_track.h"
#include "content/common/valley_flight.h"

#include <array>

namespace demo::camera {

using namespace valley;

constexpr double OpeningHeight(double progress) {
    return 16.0 - 13.0 * progress * progress;
}
constexpr double FogHeight(double progress) {
    return 2.6 + 0.6 * Sin(progress * 9.0);
}
constexpr double ClimbHeight(double progress) {
    return 5.0 + 21.0 * progress * progress;
}
constexpr double WideHeight(double progress) {
    return 26.0 - 2.0 * progress;
}
constexpr double RideHeight(double progress) {
    const double descent = progress < 0.08 ? 1.0 - progress / 0.08 : 0.0;
    return 3.0 + 0.5 * Sin(progress * 40.0) + 21.0 * descent * descent;
}

inline constexpr Flight OpeningFlight = {40.0, -28.0, OpeningHeight, 30.0, 12.0, 0.0};
inline constexpr Flight FogFlight = {-28.0, -150.0, FogHeight, 14.0, 1.5, 1.2};
inline constexpr Flight ClimbFlight = {-160.0, -230.0, ClimbHeight, 30.0, 4.0, 0.0};
inline constexpr Flight WideFlight = {-230.0, -262.0, WideHeight, 60.0, 14.0, 0.0};
inline constexpr Flight RideFlight = {-262.0, -650.0, RideHeight, 14.0, 1.2, 1.5};

// Keys at the given ticks along a flight, placed by tick so that the speed
// stays even; `linear` marks the keys whose segment is a straight one.
template <size_t N>
constexpr std::array<TransformKey, N> KeysAt(const Flight& flight, const std::array<int32_t, N>& ticks,
                                             const std::array<bool, N>& linear) {
    std::array<TransformKey, N> keys{};
    const double span = ticks[N - 1] > 0 ? static_cast<double>(ticks[N - 1]) : 1.0;
    for (size_t i = 0; i < N; ++i) {
        const double progress = static_cast<double>(ticks[i]) / span;
        keys[i] = Key(ticks[i], linear[i] ? TransformLinear : TransformTcb, FlightPosition(flight, progress),
                      FlightRotation(flight, progress));
    }
    return keys;
}

// The fog flight: a long straight glide into the fog, then keys every 36
// ticks, then every 24 as the beat drives on, ending on a straight segment.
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
constexpr std::array<bool, 49> FogLinearKeys() {
    std::array<bool, 49> linear{};
    linear[0] = linear[1] = linear[48] = true;
    return linear;
}

// The climb starts with two keys at tick 0, so that it leaves the impact
// without easing in.
constexpr std::array<int32_t, 13> ClimbTicks() {
    std::array<int32_t, 13> ticks{};
    for (size_t i = 2; i < 13; ++i) {
        ticks[i] = static_cast<int32_t>(i - 1) * 32;
    }
    return ticks;
}

template <size_t N> constexpr std::array<int32_t, N> EvenTicks(int32_t step) {
    std::array<int32_t, N> ticks{};
    for (size_t i = 0; i < N; ++i) {
        ticks[i] = static_cast<int32_t>(i) * step;
    }
    return ticks;
}

template <size_t N> constexpr std::array<bool, N> AllLinear(bool linear) {
    std::array<bool, N> marks{};
    marks.fill(linear);
    return marks;
}

constexpr std::array<bool, 9> RideLinearKeys() {
    std::array<bool, 9> linear{};
    linear[0] = linear[8] = true;
    return linear;
}

inline constexpr auto OpeningKeys = KeysAt(OpeningFlight, EvenTicks<6>(1536 / 5), AllLinear<6>(true));
inline constexpr auto FogKeys = KeysAt(FogFlight, FogTicks(), FogLinearKeys());
inline constexpr Vec3 ImpactPoint = {ValleyX(-160.0), 5.0, -160.0};
inline constexpr auto ImpactKeys =
    ShakeKeys<64>(ImpactPoint, {ValleyX(-190.0) - ImpactPoint.x, -3.0, -30.0}, 0.6, 6);
inline constexpr auto ClimbKeys = KeysAt(ClimbFlight, ClimbTicks(), AllLinear<13>(false));
inline constexpr auto WideKeys = KeysAt(WideFlight, EvenTicks<3>(816), AllLinear<3>(true));
inline constexpr auto RideKeys = KeysAt(RideFlight, EvenTicks<9>(672), RideLinearKeys());
inline constexpr std::array<TransformKey, 1> FinaleKeys = {
    Key(0, TransformLinear, {ValleyX(-660.0), 9.0, -660.0},
        LookRotation({ValleyX(-700.0) - ValleyX(-660.0), 2.5, -40.0}, 0.0)),
};
// The ride's path from the same start, keyed more coarsely.
inline constexpr auto RideEchoKeys = KeysAt(RideFlight, EvenTicks<5>(1344), AllLinear<5>(false));

} // namespace demo::camera
