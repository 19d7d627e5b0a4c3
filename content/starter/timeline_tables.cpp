// The starter show's timeline. Its sections follow the soundtrack: opening
// at dawn (0), red fog in the valley (1536), a still view (3456), the impact
// (5376), a fast climb (5664), a calm wide view (6048), the ride behind the
// glider (7675), the finale into the night (13056) and black from 16128.

#include "content/common/valley_flight.h"
#include "content/starter/tables.h"

#include <array>

namespace starter {
namespace {

using namespace valley;

constexpr int32_t ShowEnd = 16128;

constexpr ScalarKey K(int32_t tick, uint8_t value, uint8_t mode) {
    return ScalarKey{tick, value, mode, {0, 0}};
}

template <size_t N> constexpr UniformTrack Track(const std::array<ScalarKey, N>& keys) {
    return UniformTrack{0, 0, {}, keys.data(), static_cast<int32_t>(N), 0.0f, 0.0, {}};
}

// Every clip's remap: effect binding k + 1 reads track k.
constexpr int32_t TrackRemap[] = {-1, 0, 1};

constexpr ClipData Clip(EffectDesc* effect, UniformTrack* tracks, int32_t trackCount,
                        TransformTrack* transform = nullptr) {
    return ClipData{effect, {}, tracks, trackCount, {}, TrackRemap, trackCount + 1, {}, transform};
}

constexpr ClipDesc Range(int32_t start, int32_t duration, ClipData* data) {
    return ClipDesc{start, duration, {}, data};
}

// --- Camera ---------------------------------------------------------------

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

// Opening: a slow straight descent from high above into the valley.
constexpr auto OpeningKeys =
    FlightKeys<6>(Flight{40.0, -28.0, OpeningHeight, 30.0, 12.0, 0.0}, 1536 / 5, TransformLinear);
// Through the red fog, low over the river, banking into the bends.
constexpr auto FogKeys = FlightKeys<41>(Flight{-28.0, -150.0, FogHeight, 14.0, 1.5, 1.2}, 48, TransformTcb);
// The impact: shaking around one point.
constexpr Vec3 ImpactPoint = {ValleyX(-160.0), 5.0, -160.0};
constexpr auto ShakeKeysTable =
    ShakeKeys<49>(ImpactPoint, {ValleyX(-190.0) - ImpactPoint.x, -3.0, -30.0}, 0.6, 6);
// A fast climb out of the valley.
constexpr auto ClimbKeys =
    FlightKeys<13>(Flight{-160.0, -230.0, ClimbHeight, 30.0, 4.0, 0.0}, 32, TransformTcb);
// High and calm, gliding slowly.
constexpr auto WideKeys =
    FlightKeys<3>(Flight{-230.0, -262.0, WideHeight, 60.0, 14.0, 0.0}, 816, TransformLinear);
// The ride: down into the valley and along it behind the glider.
constexpr auto RideKeys =
    FlightKeys<57>(Flight{-262.0, -650.0, RideHeight, 14.0, 1.2, 1.5}, 96, TransformTcb);
// The finale: one pose looking down the valley towards the sunset.
constexpr std::array<TransformKey, 1> FinaleKeys = {
    Key(0, TransformLinear, {ValleyX(-660.0), 9.0, -660.0},
        LookRotation({ValleyX(-700.0) - ValleyX(-660.0), 2.5, -40.0}, 0.0)),
};

template <size_t N> constexpr TransformTrack Path(const std::array<TransformKey, N>& keys) {
    return TransformTrack{keys.data(), static_cast<int32_t>(N), {}, 0.0};
}

TransformTrack CameraTracks[] = {
    Path(OpeningKeys), Path(FogKeys),  Path(ShakeKeysTable), Path(ClimbKeys),
    Path(WideKeys),    Path(RideKeys), Path(FinaleKeys),
};

ClipData CameraData[] = {
    Clip(nullptr, nullptr, 0, &CameraTracks[0]), Clip(nullptr, nullptr, 0, &CameraTracks[1]),
    Clip(nullptr, nullptr, 0, &CameraTracks[2]), Clip(nullptr, nullptr, 0, &CameraTracks[3]),
    Clip(nullptr, nullptr, 0, &CameraTracks[4]), Clip(nullptr, nullptr, 0, &CameraTracks[5]),
    Clip(nullptr, nullptr, 0, &CameraTracks[6]),
};

// Between the fog flight and the impact no clip runs: the camera holds.
ClipDesc CameraClips[] = {
    Range(0, 1536, &CameraData[0]),     Range(1536, 1920, &CameraData[1]), Range(5376, 288, &CameraData[2]),
    Range(5664, 384, &CameraData[3]),   Range(6048, 1633, &CameraData[4]), Range(7675, 5381, &CameraData[5]),
    Range(13056, 3072, &CameraData[6]),
};

// --- Scalar tracks --------------------------------------------------------

// Sunlight: dawn at the start, full day for the ride, night in the finale.
constexpr std::array DaylightKeys = {
    K(0, 60, Linear),      K(1536, 140, Cosine), K(3456, 200, Cosine), K(6048, 255, Cosine),
    K(13056, 255, Linear), K(14600, 90, Cosine), K(15600, 0, Cosine),
};
// The red fog lives only between the beat's entry and the breakdown.
constexpr std::array RedFogKeys = {
    K(0, 0, Step), K(1536, 0, Step), K(1650, 255, Cosine), K(3380, 255, Linear), K(3456, 0, Linear),
};
// Fade in from black, fade out before the tail of the music.
constexpr std::array FadeKeys = {
    K(0, 0, Linear),
    K(380, 255, Cosine),
    K(15744, 255, Linear),
    K(ShowEnd, 0, Cosine),
};
// A white flash on the impact, a smaller one as the ride starts.
constexpr std::array FlashKeys = {
    K(0, 0, Step), K(5376, 255, Step), K(5480, 0, Cosine), K(7675, 150, Step), K(7740, 0, Cosine),
};
// Share of embers shown: a burst on the impact, many during the ride.
constexpr std::array EmberAmountKeys = {
    K(0, 40, Linear),    K(1536, 230, Cosine), K(3456, 80, Cosine),   K(5376, 255, Step),
    K(5664, 90, Cosine), K(7675, 200, Cosine), K(13056, 120, Cosine), K(15600, 40, Cosine),
};
// Ember colour: red-hot through the fog, pale sparks on the ride.
constexpr std::array EmberHeatKeys = {
    K(0, 255, Linear), K(5664, 255, Linear), K(7675, 0, Cosine), K(13056, 0, Linear), K(14600, 220, Cosine),
};
// The glider, in clip ticks: it arrives from behind the camera and leaves far
// ahead. During the still view it passes by and flies off down the valley;
// on the ride it stays in front until the end.
constexpr std::array PassingArrivalKeys = {K(0, 0, Linear), K(300, 0, Linear), K(700, 255, Cosine)};
constexpr std::array PassingDepartureKeys = {K(0, 0, Linear), K(1100, 0, Linear), K(1900, 255, Linear)};
constexpr std::array ArrivalKeys = {K(0, 0, Linear), K(420, 255, Cosine)};
constexpr std::array DepartureKeys = {K(0, 0, Linear), K(5000, 0, Linear), K(5381, 255, Linear)};

UniformTrack TerrainTracks[] = {Track(DaylightKeys), Track(RedFogKeys)};
UniformTrack EmberTracks[] = {Track(EmberAmountKeys), Track(EmberHeatKeys)};
UniformTrack PassingVehicleTracks[] = {Track(PassingArrivalKeys), Track(PassingDepartureKeys)};
UniformTrack VehicleTracks[] = {Track(ArrivalKeys), Track(DepartureKeys)};
UniformTrack CompositeTracks[] = {Track(FadeKeys), Track(FlashKeys)};

ClipData CameraCopyData = Clip(&Effects[CameraCopyEffect], nullptr, 0);
ClipData CameraDeriveData = Clip(&Effects[CameraDeriveEffect], nullptr, 0);
ClipData NoiseFieldData = Clip(&Effects[NoiseFieldEffect], nullptr, 0);
ClipData EmbersUpdateData = Clip(&Effects[EmbersUpdateEffect], EmberTracks, 2);
ClipData TerrainCoarseData = Clip(&Effects[TerrainCoarseEffect], nullptr, 0);
ClipData TerrainData = Clip(&Effects[TerrainEffect], TerrainTracks, 2);
ClipData PassingVehicleData = Clip(&Effects[VehicleEffect], PassingVehicleTracks, 2);
ClipData VehicleData = Clip(&Effects[VehicleEffect], VehicleTracks, 2);
ClipData EmbersData = Clip(&Effects[EmbersEffect], nullptr, 0);
ClipData BrightPassData = Clip(&Effects[BrightPassEffect], nullptr, 0);
ClipData GlowPyramidData = Clip(&Effects[GlowPyramidEffect], nullptr, 0);
ClipData CompositeData = Clip(&Effects[CompositeEffect], CompositeTracks, 2);

ClipDesc CameraCopyClips[] = {Range(0, ShowEnd, &CameraCopyData)};
ClipDesc CameraDeriveClips[] = {Range(0, ShowEnd, &CameraDeriveData)};
// Drawn in the precomputation frame only, whatever its range.
ClipDesc NoiseFieldClips[] = {Range(0, 96, &NoiseFieldData)};
ClipDesc EmbersUpdateClips[] = {Range(0, ShowEnd, &EmbersUpdateData)};
ClipDesc CoarseClips[] = {Range(0, ShowEnd, &TerrainCoarseData)};
ClipDesc SceneClips[] = {
    Range(0, ShowEnd, &TerrainData),
    Range(3456, 5376 - 3456, &PassingVehicleData),
    Range(7675, 13056 - 7675, &VehicleData),
    Range(0, ShowEnd, &EmbersData),
};
ClipDesc BrightPassClips[] = {Range(0, ShowEnd, &BrightPassData)};
ClipDesc GlowPyramidClips[] = {Range(0, ShowEnd, &GlowPyramidData)};
ClipDesc CompositeClips[] = {Range(0, ShowEnd, &CompositeData)};

template <size_t N> constexpr PassDesc Pass(int32_t target, int32_t clear, ClipDesc (&clips)[N]) {
    return PassDesc{target, clear, clips, static_cast<int32_t>(N), {}};
}

// A pass's target is the render-target index + 1; 0 is the screen.
constexpr int32_t Target(RenderTargetIndex index) {
    return index + 1;
}

} // namespace

PassDesc PassTable[PassCount] = {
    Pass(AnimationOnlyTarget, 0, CameraClips),          // the camera path
    Pass(ComputeTarget, 0, CameraCopyClips),            // camera block: the camera, with the bob
    Pass(ComputeTarget, 0, CameraDeriveClips),          // camera block: view, projection, inverses
    Pass(Target(NoiseFieldTarget), 0, NoiseFieldClips), // once, before playback
    Pass(ComputeTarget, 0, EmbersUpdateClips),          // embers for this frame
    Pass(Target(CoarseTarget), 0, CoarseClips),         // how far the landscape's rays get
    Pass(Target(SceneTarget), 1, SceneClips),           // landscape, glider, embers
    Pass(Target(BrightTarget), 0, BrightPassClips),     // the glow's source
    Pass(Target(GlowTarget), 0, GlowPyramidClips),      // the glow, coarse levels first
    Pass(ScreenTarget, 1, CompositeClips),              // the picture
};

ClipData* const ClipDataEntries[] = {
    &CameraData[0],    &CameraData[1],     &CameraData[2],   &CameraData[3],      &CameraData[4],
    &CameraData[5],    &CameraData[6],     &CameraCopyData,  &CameraDeriveData,   &NoiseFieldData,
    &EmbersUpdateData, &TerrainCoarseData, &TerrainData,     &PassingVehicleData, &VehicleData,
    &EmbersData,       &BrightPassData,    &GlowPyramidData, &CompositeData,
};
const int32_t ClipDataEntryCount = static_cast<int32_t>(std::size(ClipDataEntries));

const ClipDesc* RunOnceSlots[PassCount] = {};

} // namespace starter
