// The demo's timeline: 84 passes, their clips and the clip data they run.
// Its sections follow the soundtrack: opening at dawn (0), red fog (1536), a
// still view (3456), the impact (5376), a fast climb (5664), a calm wide view
// (6048), the ride (7675), the finale into the night (13056) and black from
// 16128. content/demo/README.md has the pass map.

#include "animation/uniform_track.h"
#include "content/demo/beat_keys.h"
#include "content/demo/camera_path.h"
#include "content/demo/tables.h"

#include <array>
#include <utility>

namespace demo {
namespace {

constexpr int32_t ShowEnd = 16128;
// The red fog's window, in which the march draws.
constexpr int32_t FogStart = 1536;
constexpr int32_t FogTicks = 1920;
// The camera compute passes run until the last fade has ended.
constexpr int32_t CameraEnd = 15744;

constexpr ScalarKey K(int32_t tick, uint8_t value, uint8_t mode) {
    return ScalarKey{tick, value, mode, {0, 0}};
}

template <size_t N> constexpr UniformTrack Track(const std::array<ScalarKey, N>& keys) {
    return UniformTrack{0, 0, {}, keys.data(), static_cast<int32_t>(N), 0.0f, 0.0, {}};
}

template <size_t N> constexpr TransformTrack Path(const std::array<TransformKey, N>& keys) {
    return TransformTrack{keys.data(), static_cast<int32_t>(N), {}, 0.0};
}

// Every clip's remap: effect binding k + 1 reads track k.
constexpr int32_t TrackRemap[] = {-1, 0, 1};

template <size_t N> constexpr ClipData Runs(EffectIndex effect, UniformTrack (&tracks)[N]) {
    return ClipData{&Effects[effect],
                    {},
                    tracks,
                    static_cast<int32_t>(N),
                    {},
                    TrackRemap,
                    static_cast<int32_t>(N) + 1,
                    {},
                    nullptr};
}

constexpr ClipData Runs(EffectIndex effect) {
    return ClipData{&Effects[effect], {}, nullptr, 0, {}, TrackRemap, 1, {}, nullptr};
}

constexpr ClipData Moves(TransformTrack* path) {
    return ClipData{nullptr, {}, nullptr, 0, {}, TrackRemap, 1, {}, path};
}

// --- Scalar tracks --------------------------------------------------------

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

// The sky's time of day (0 sunrise, 0.25 noon, 0.5 sunset, 0.75 midnight,
// 1 sunrise again), per sky clip in its own ticks. The sky is drawn every
// frame for the frame's own camera, only where no surface was drawn: the
// first light of the opening and the red fog, the sun still below the
// horizon and the last stars fading, so that the fog's red glows against a
// dark sky instead of drowning in the dawn's glare; the sun rising at the
// still view and passing the light maps' sun (35 degrees up) through the
// morning, noon over the climb and the wide view, the afternoon of the
// ride, and the finale's fixed view watching the sun set and the stars come
// out.
constexpr std::array SkyFirstKeys = {K(0, 251, Step)};
constexpr std::array SkyDawnKeys = {K(0, 251, Step), K(3456, 255, Linear)};
constexpr std::array SkyDayKeys = {K(0, 0, Step), K(1920, 30, Cosine), K(4224, 64, Cosine),
                                   K(9600, 90, Linear)};
constexpr std::array SkyFinaleKeys = {K(0, 90, Step), K(1400, 128, Cosine), K(2600, 165, Cosine)};
constexpr int32_t SkyFinaleTicks = 2600;

UniformTrack SkyFirstTracks[] = {Track(SkyFirstKeys)};
UniformTrack SkyDawnTracks[] = {Track(SkyDawnKeys)};
UniformTrack SkyDayTracks[] = {Track(SkyDayKeys)};
UniformTrack SkyFinaleTracks[] = {Track(SkyFinaleKeys)};

UniformTrack FadeTracks[] = {Track(FadeKeys), Track(FlashKeys)};

// The daylight on the light-mapped world (the lamps stay on): the twilight
// of the opening, dimmed to moonlight while the red fog rolls through so
// that its glow and the lamps carry the picture, the sunrise as the fog
// clears, morning through the still view, full day from the climb, the
// afternoon sinking into the finale's sunset and a moonlit night, in step
// with the sky's clips.
constexpr std::array DaylightKeys = {
    K(0, 30, Linear),     K(1536, 8, Cosine),   K(3264, 8, Linear),    K(3456, 40, Cosine),
    K(5376, 225, Cosine), K(6048, 255, Linear), K(13056, 235, Linear), K(14456, 40, Cosine),
    K(15100, 16, Cosine), K(15656, 6, Cosine),
};
// --- Light shafts and lamp halos -----------------------------------------------

// A lead key, then `Bars` pulses on the downbeats from clip tick `first`:
// `lift` above a level that runs from `from` to `to` over the bars, easing
// back to the level within a beat; the level `to` after the last bar.
template <size_t Bars>
constexpr std::array<ScalarKey, 2 * Bars + 2> BarPulses(ScalarKey lead, int32_t first, int32_t from,
                                                        int32_t to, int32_t lift) {
    std::array<ScalarKey, 2 * Bars + 2> keys{};
    keys[0] = lead;
    const int32_t bars = static_cast<int32_t>(Bars);
    for (int32_t b = 0; b < bars; ++b) {
        const int32_t level = from + (to - from) * b / bars;
        const int32_t top = level + lift < 255 ? level + lift : 255;
        keys[static_cast<size_t>(2 * b + 1)] = K(first + 96 * b, static_cast<uint8_t>(top), Step);
        keys[static_cast<size_t>(2 * b + 2)] = K(first + 96 * b + 24, static_cast<uint8_t>(level), Cosine);
    }
    keys[2 * Bars + 1] = K(first + 96 * bars, static_cast<uint8_t>(to), Step);
    return keys;
}

// The shafts stream from the sun in the finale, whose fixed view looks into
// the setting sun. Their clip starts with the sky's, so that the sky's keys
// give the time of day ("e1"); the strength ("e2") rises as the setting sun comes
// into view at about 13700 and holds until it has set at 14400.
constexpr std::array ShaftFinaleKeys = {K(0, 0, Step), K(640, 0, Step), K(1000, 255, Cosine),
                                        K(1360, 255, Linear), K(1440, 0, Cosine)};
constexpr int32_t ShaftFinaleTicks = 1440;
// The halos ("e1") glow in the dawn, pulse with the kick through the red
// fog while the day comes up, and return as the finale's night falls. In the
// fog they start at half strength between the pulses, so that the lamps'
// orange does not drown the fog's red.
constexpr std::array HaloDawnKeys = BarPulses<20>(K(0, 240, Step), 1536, 120, 0, 70);
constexpr std::array HaloFinaleKeys = {K(0, 0, Step), K(900, 0, Step), K(2000, 255, Cosine)};

UniformTrack SunMaskFinaleTracks[] = {Track(SkyFinaleKeys)};
UniformTrack ShaftBlurFinaleTracks[] = {Track(SkyFinaleKeys), Track(ShaftFinaleKeys)};
UniformTrack HaloDawnTracks[] = {Track(HaloDawnKeys)};
UniformTrack HaloFinaleTracks[] = {Track(HaloFinaleKeys)};

// The still view's cards (layers of the image array): one a bar for sixteen
// bars, then a countdown of eight half-beats into the drop.
constexpr std::array<ScalarKey, 24> CardKeys() {
    std::array<ScalarKey, 24> keys{};
    for (int32_t k = 0; k < 16; ++k) {
        keys[static_cast<size_t>(k)] = K(96 * k, static_cast<uint8_t>(k), Step);
    }
    for (int32_t j = 0; j < 8; ++j) {
        keys[static_cast<size_t>(16 + j)] = K(1536 + 48 * j, static_cast<uint8_t>(16 + j), Step);
    }
    return keys;
}
constexpr std::array CardLayerKeys = CardKeys();
// The credits scroll up through the finale; the closing card fades in once
// their last line has left the top (local tick 1327).
constexpr std::array ClosingCardKeys = {K(0, 0, Step), K(1344, 0, Linear), K(1536, 255, Linear)};
// The bar fills under the countdown to the drop.
constexpr std::array BarKeys = {K(0, 0, Linear), K(384, 255, Linear)};
// Short dips to black where the camera cuts: into the ride a dip of the
// whole picture, into the finale a curtain coming down and lifting again.
constexpr std::array CutOpacityKeys = {K(0, 0, Linear), K(40, 255, Linear), K(56, 255, Linear),
                                       K(96, 0, Linear)};
constexpr std::array CutColourKeys = {K(0, 0, Step)};

UniformTrack CardTracks[] = {Track(CardLayerKeys)};
UniformTrack CreditTracks[] = {Track(ClosingCardKeys)};
UniformTrack BarTracks[] = {Track(BarKeys)};
UniformTrack CutTracks[] = {Track(CutOpacityKeys), Track(CutColourKeys)};
UniformTrack CurtainTracks[] = {Track(CutOpacityKeys)};

// --- Tracks that follow the music ---------------------------------------------

using music::BeatPulse;
using music::DrumLane;
using music::HitShape;

// The drum rows as the soundtrack writes them, a bar of 16 rows after another.
constexpr const char* KickHalf = "x.........x....."
                                 "x.........x....."
                                 "x.........x....."
                                 "x.........x..o..";
constexpr const char* SnareHalf = "........X......."
                                  "........X......."
                                  "........X......."
                                  "........X.....o.";
constexpr const char* SnareBreak = "....X......o.X.."
                                   "....X..o....X..o"
                                   "....X......o.X.."
                                   "....X..o....X.XX";
constexpr const char* SnareBuild = "x.o.x.o.x.o.x.o."
                                   "x.o.x.o.x.o.x.o."
                                   "xoxoxoxoxoxoxoxo"
                                   "xxxxxxxxXXXXXXXX";
constexpr const char* SnareRoll = "o.o.x.x.xxxxXXXX";
constexpr const char* CrashHit = "X...............";

// The lanterns pulse once per beat from where the drums enter (the pulse
// brightens their steady glow): the kick on 1 and the snare on 3 in the
// half-time sections, the snare on 2 and 4 in the ride, all of them at the
// drop, softer in the breakdown and the last bars.
constexpr BeatPulse LanternPulses[] = {
    {16, 36, {255, 150, 230, 150}},   // red fog
    {36, 56, {200, 130, 150, 130}},   // breakdown
    {56, 59, {255, 255, 255, 255}},   // the drop
    {59, 63, {230, 170, 200, 170}},   // fill and sweep
    {63, 80, {240, 150, 220, 150}},   // melodic section
    {80, 100, {220, 255, 220, 255}},  // the ride
    {100, 132, {240, 255, 240, 255}}, // its most driving stretch
    {132, 136, {170, 140, 170, 140}}, // a breath before the finale
    {136, 152, {240, 150, 220, 150}}, // finale
    {152, 168, {190, 120, 140, 120}}, // winding down
};
constexpr auto LanternKeys = music::PulseKeys<music::PulseKeyCount(LanternPulses)>(LanternPulses, 14);

// Sparks burst on the snare (and on the crashes) wherever it plays.
constexpr DrumLane SparkLanes[] = {
    {16, 20, SnareHalf},  {48, 8, SnareBuild},   {56, 3, SnareBreak}, {79, 1, SnareRoll},
    {80, 15, SnareBreak}, {95, 1, SnareRoll},    {96, 4, SnareBreak}, {100, 15, SnareBreak},
    {115, 1, SnareRoll},  {116, 16, SnareBreak}, {135, 1, SnareRoll}, {136, 16, SnareHalf},
    {16, 1, CrashHit},    {36, 1, CrashHit},     {56, 1, CrashHit},   {63, 1, CrashHit},
    {80, 1, CrashHit},    {88, 1, CrashHit},     {100, 1, CrashHit},  {108, 1, CrashHit},
    {116, 1, CrashHit},   {124, 1, CrashHit},    {136, 1, CrashHit},
};
constexpr HitShape SparkBurst = {0, 255, 200, 140, 16};
constexpr auto SparkKeys = music::HitKeys<music::HitKeyCount(SparkLanes, SparkBurst)>(SparkLanes, SparkBurst);

// The screen dips on every kick of the half-time sections it faces (the fog
// flight and the finale), then flickers out as the night closes in.
constexpr DrumLane ScreenLanes[] = {{16, 20, KickHalf}, {136, 16, KickHalf}};
constexpr HitShape ScreenDip = {0, 185, 145, 65, 10};
constexpr std::array ScreenOffKeys = {
    music::Key(15552, 0, Step),   music::Key(15558, 215, Step), music::Key(15564, 25, Step),
    music::Key(15576, 235, Step), music::Key(15582, 95, Step),  music::Key(15600, 255, Step),
};
constexpr auto ScreenKeys = music::Then(
    music::HitKeys<music::HitKeyCount(ScreenLanes, ScreenDip)>(ScreenLanes, ScreenDip), ScreenOffKeys);

// The chimney smokes thicker as the red fog rolls in and thins when it
// clears; at nightfall the fire is lit again.
constexpr std::array SmokeKeys = {
    music::Key(0, 0, Step),         music::Key(1536, 0, Step),    music::Key(1920, 120, Cosine),
    music::Key(3264, 120, Linear),  music::Key(3456, 40, Cosine), music::Key(13056, 40, Linear),
    music::Key(14208, 120, Cosine),
};

// The flags and the windsock gust through the ride, the trees and the wind
// wheel a bar later as the wind moves down the valley.
constexpr auto FlagGustKeys = music::GustKeys<14>(80);
constexpr auto TreeGustKeys = music::GustKeys<13>(81);

UniformTrack LanternTracks[] = {Track(LanternKeys)};
UniformTrack SparkTracks[] = {Track(SparkKeys)};
UniformTrack ScreenTracks[] = {Track(ScreenKeys)};
UniformTrack SmokeTracks[] = {Track(SmokeKeys)};
UniformTrack Flag3700Tracks[] = {Track(FlagGustKeys)};
UniformTrack Flag3702Tracks[] = {Track(FlagGustKeys)};
UniformTrack Tree3800Tracks[] = {Track(TreeGustKeys)};
UniformTrack Tree3802Tracks[] = {Track(TreeGustKeys)};

// The rest stop's sign: tracks.
// The neon's power ("e1"), in its clip's ticks from 13824: dark, then
// stuttering on over a beat as the finale's dusk falls, on to the end.
constexpr std::array SignPowerKeys = {
    K(0, 0, Step),    K(96, 0, Step),    K(120, 160, Step), K(128, 0, Step),   K(150, 220, Step),
    K(156, 30, Step), K(170, 255, Step), K(190, 90, Step),  K(200, 255, Step),
};

// Images over the show: tracks. A card's fade ("e1") from clip tick
// `start` for `ticks`: in over `in`, out over `out`, on the beat.
constexpr std::array<ScalarKey, 4> CardFade(int32_t start, int32_t ticks, int32_t in, int32_t out) {
    return {K(start, 0, Step), K(start + in, 255, Cosine), K(start + ticks - out, 255, Linear),
            K(start + ticks, 0, Cosine)};
}
// The six section cards, two bars each as their sections begin (the third
// in the fog's last two bars, before the still view's own cards): the fade
// ("e1") and the layer ("e2").
constexpr int32_t SectionStarts[] = {0, 1536, 3264, 5376, 7680, 13056};
constexpr int32_t SectionCardTicks = 192;
constexpr std::array<ScalarKey, 24> SectionFadeKeys() {
    std::array<ScalarKey, 24> keys{};
    for (size_t k = 0; k < 6; ++k) {
        const std::array<ScalarKey, 4> card = CardFade(SectionStarts[k], SectionCardTicks, 24, 48);
        for (size_t j = 0; j < 4; ++j) {
            keys[4 * k + j] = card[j];
        }
    }
    return keys;
}
constexpr std::array<ScalarKey, 6> SectionLayerKeys() {
    std::array<ScalarKey, 6> keys{};
    for (size_t k = 0; k < 6; ++k) {
        keys[k] = K(SectionStarts[k], static_cast<uint8_t>(k), Step);
    }
    return keys;
}
constexpr std::array SectionCardFadeKeys = SectionFadeKeys();
constexpr std::array SectionCardLayerKeys = SectionLayerKeys();
constexpr int32_t SectionCardsEnd = 13056 + SectionCardTicks;
// The title card over four bars after the presenter; the plates as the
// camera reaches the rest stop and, at the ride's end, the pass; the road's
// profile after the ride's section card; nightfall as the sky darkens.
constexpr std::array TitleCardKeys = CardFade(0, 576, 96, 96);
constexpr std::array RestStopPlateKeys = CardFade(0, 576, 48, 96);
constexpr std::array RouteCardKeys = CardFade(0, 480, 48, 96);
constexpr std::array PassPlateKeys = CardFade(0, 528, 48, 96);
constexpr std::array NightfallKeys = CardFade(0, 768, 96, 96);

UniformTrack SectionCardTracks[] = {Track(SectionCardFadeKeys), Track(SectionCardLayerKeys)};
UniformTrack TitleCardTracks[] = {Track(TitleCardKeys)};
UniformTrack RestStopPlateTracks[] = {Track(RestStopPlateKeys)};
UniformTrack RouteCardTracks[] = {Track(RouteCardKeys)};
UniformTrack PassPlateTracks[] = {Track(PassPlateKeys)};
UniformTrack NightfallTracks[] = {Track(NightfallKeys)};

TransformTrack CameraTracks[] = {
    Path(camera::OpeningKeys),      Path(camera::FogKeys),      Path(camera::ImpactKeys),
    Path(camera::ClimbKeys),        Path(camera::WideKeys),     Path(camera::RideKeys),
    Path(camera::FinaleKeys),       Path(camera::RideEchoKeys), Path(camera::OrbitTakeKeys),
    Path(camera::HighPassTakeKeys),
};

} // namespace

// The world's daylight is evaluated once a frame by the G-buffer clear's
// clip, which runs the whole show from tick 0, and every light-mapped mesh
// reads it through its binding's default track (effects.cpp): a mesh's clips
// can start anywhere and share one clip data, and every mesh sees one
// daylight. The riding motorbike's daylight pass runs from tick 0 with the
// same keys.
constinit UniformTrack DaylightTracks[1] = {Track(DaylightKeys)};

// The sign's neon power; the board reads it through its binding's default.
constinit UniformTrack SignPowerTracks[1] = {Track(SignPowerKeys)};

// In ClipDataIndex order.
constinit ClipData ClipDataRecords[ClipDataCount] = {
    Moves(&CameraTracks[0]), Moves(&CameraTracks[1]), Moves(&CameraTracks[2]), Moves(&CameraTracks[3]),
    Moves(&CameraTracks[4]), Moves(&CameraTracks[5]), Moves(&CameraTracks[6]), Moves(&CameraTracks[7]),
    Runs(CameraCopyEffect), Runs(CameraDeriveEffect), Runs(TransparencyResetEffect),
    Runs(GBufferClearEffect, DaylightTracks), Runs(FadeLayerEffect, FadeTracks),
    Runs(SkyFirstEffect, SkyFirstTracks), Runs(LinearDepthEffect), Runs(HalfGBufferEffect),
    Runs(HalfDepthEffect), Runs(SkyEffect, SkyDawnTracks), Runs(SkyEffect, SkyDayTracks),
    Runs(SkyEffect, SkyFinaleTracks), Runs(FogMarchEffect), Runs(FogBlurHorizontalEffect),
    Runs(FogBlurVerticalEffect), Runs(FogCompositeEffect), Runs(PreviousFrameCopyEffect),
    Runs(ScreenBlendEffect), Runs(LensRampEffect), Runs(LensTexturesEffect), Runs(CloudCoverEffect),
    Runs(CircleOfConfusionEffect), Runs(BokehFirstEffect), Runs(BokehSecondEffect), Runs(DepthOfFieldEffect),
    Runs(GlowDownEffect), Runs(GlowUpEffect), Runs(GlareFirstEffect), Runs(GlareSecondEffect),
    Runs(ToneMapEffect), Runs(AntiAliasEffect), Runs(GrainEffect), Runs(BrightPartsEffect),
    Runs(DazzleResetEffect), Runs(DazzleCountEffect), Runs(Lit1100Effect), Runs(Lit1200Effect),
    Runs(Lit1300Effect), Runs(Lit1400Effect), Runs(Lit1700Effect), Runs(Lit1700DewEffect),
    Runs(Lit1750Effect), Runs(Lit1800Effect), Runs(Lit1900Effect), Runs(Lit2000Effect), Runs(Lit2100Effect),
    Runs(Lit2200Effect), Runs(Lit2300Effect), Runs(Lit2400Effect), Runs(Lit2500Effect), Runs(Lit2600Effect),
    Runs(Lit2700Effect), Runs(Lit2800Effect), Runs(Lit2900Effect), Runs(Lit3000Effect), Runs(Lit3100Effect),
    Runs(Lit3200Effect), Runs(Lit3300Effect), Runs(Lit3400Effect), Runs(BikeBodyEffect),
    Runs(BikeWheelsEffect), Runs(ScreenEffect, ScreenTracks), Runs(LanternsEffect, LanternTracks),
    Runs(Flag3700Effect, Flag3700Tracks), Runs(Flag3702Effect, Flag3702Tracks),
    Runs(Tree3800Effect, Tree3800Tracks), Runs(Tree3802Effect, Tree3802Tracks),
    Runs(SmokeEffect, SmokeTracks), Runs(SparksEffect, SparkTracks), Runs(GlassEffect), Runs(LightingEffect),
    Runs(SpriteRiseEffect), // the presenter
    Runs(ImageOverlayEffect, CardTracks), Runs(ScrollOverlayEffect, CreditTracks),
    Runs(BarOverlayEffect, BarTracks), Runs(FadeOverlayEffect, CutTracks),
    Runs(CurtainOverlayEffect, CurtainTracks),
    // Light shafts and lamp halos.
    Runs(SunMaskEffect, SunMaskFinaleTracks), Runs(ShaftBlurEffect, ShaftBlurFinaleTracks),
    Runs(LampHaloEffect, HaloDawnTracks), Runs(LampHaloNightEffect, HaloFinaleTracks),
    Runs(ShaftOverlayEffect),
    // The riding motorbike by day.
    Runs(VehicleDaylightEffect, DaylightTracks),
    // Tables drawn before playback, and the night's dazzle.
    Runs(FlickerTableEffect), Runs(DetailTexturesEffect), Runs(ProbeEffect), Runs(DazzleCountNightEffect),
    // Variants no pass plays.
    Runs(Shadow1100Effect), Runs(Shadow1200Effect), Runs(Shadow1300Effect), Runs(TerrainTimedEffect),
    Runs(Shadow1100TimedEffect), Runs(Shadow1400Effect), Runs(Shadow3300Effect), Runs(Shadow3400Effect),
    Moves(&CameraTracks[8]), Moves(&CameraTracks[9]),
    // The rest stop's sign.
    Runs(SignValleyEffect), Runs(SignEmblemEffect), Runs(SignTitleEffect), Runs(SignTubesEffect),
    Runs(SignTickerEffect), Runs(SignNeonEffect, SignPowerTracks), Runs(SignGlowEffect),
    Runs(SignBoardEffect),
    // Images over the show.
    Runs(SectionCardEffect, SectionCardTracks), Runs(TitleCardEffect, TitleCardTracks),
    Runs(RestStopPlateEffect, RestStopPlateTracks), Runs(RouteCardEffect, RouteCardTracks),
    Runs(PassPlateEffect, PassPlateTracks), Runs(NightfallEffect, NightfallTracks),
    // One record per title group of the sprite layer, after SpritesData, in
    // its manner: titles rise into place, captions settle, the ride's
    // distances and tempo pulse with the beat, the finale's lines are warm.
    Runs(SpriteOverlayEffect), // Dawn
    Runs(SpriteRiseEffect),    // Fog
    Runs(SpriteSettleEffect),  // Lanterns
    Runs(SpriteOverlayEffect), // Climb
    Runs(SpriteOverlayEffect), // Wide
    Runs(SpriteSettleEffect),  // Valley
    Runs(SpriteOverlayEffect), // Height
    Runs(SpriteRiseEffect),    // Ride
    Runs(SpriteSettleEffect),  // Road
    Runs(SpriteBeatEffect),    // SecondKm
    Runs(SpriteBeatEffect),    // Beat
    Runs(SpriteBeatEffect),    // ThirdKm
    Runs(SpriteSettleEffect),  // Bridge
    Runs(SpriteBeatEffect),    // FourthKm
    Runs(SpriteOverlayEffect), // ThinAir
    Runs(SpriteDuskEffect),    // Sunset
    Runs(SpriteOverlayEffect), // Column
    Runs(SpriteDuskEffect),    // Summit
    Runs(SpriteDuskEffect),    // LastLamp
};

namespace {

constexpr ClipDesc Clip(int32_t start, int32_t duration, ClipDataIndex data) {
    return ClipDesc{start, duration, {}, &ClipDataRecords[data]};
}

// Between the fog flight and the impact no camera clip runs: the camera holds
// during the still view. The wide glide and the ride overlap at the ride's
// start, where the ride wins.
ClipDesc CameraClips[] = {
    Clip(0, 1536, OpeningCameraData),    Clip(1536, 1920, FogCameraData),  Clip(5376, 288, ImpactCameraData),
    Clip(5664, 384, ClimbCameraData),    Clip(6048, 1633, WideCameraData), Clip(7675, 5380, RideCameraData),
    Clip(13056, 3072, FinaleCameraData),
};
ClipDesc CameraCopyClips[] = {Clip(0, CameraEnd, CameraCopyData)};
ClipDesc CameraDeriveClips[] = {Clip(0, CameraEnd, CameraDeriveData)};
ClipDesc TransparencyResetClips[] = {Clip(0, ShowEnd, TransparencyResetData)};
ClipDesc GBufferClearClips[] = {Clip(0, ShowEnd, GBufferClearData)};
ClipDesc PreviousFrameCopyClips[] = {Clip(0, ShowEnd, PreviousFrameCopyData)};
// The image chain, from the fogged scene to the final 8-bit picture; its
// lens textures are drawn once, before playback, whatever the range.
ClipDesc LensRampClips[] = {Clip(0, 96, LensRampData)};
ClipDesc LensTexturesClips[] = {Clip(0, 96, LensTexturesData)};
ClipDesc CloudCoverClips[] = {Clip(0, 96, CloudCoverData)};
ClipDesc FlickerTableClips[] = {Clip(0, 96, FlickerTableData)};
ClipDesc DetailTexturesClips[] = {Clip(0, 96, DetailTexturesData)};
ClipDesc ProbeClips[] = {Clip(0, 96, ProbeData)};
ClipDesc FadeLayerClips[] = {Clip(0, ShowEnd, FadeLayerData)};
ClipDesc CircleOfConfusionClips[] = {Clip(0, ShowEnd, CircleOfConfusionData)};
ClipDesc BokehFirstClips[] = {Clip(0, ShowEnd, BokehFirstData)};
ClipDesc BokehSecondClips[] = {Clip(0, ShowEnd, BokehSecondData)};
ClipDesc DepthOfFieldClips[] = {Clip(0, ShowEnd, DepthOfFieldData)};
ClipDesc GlowDownClips[] = {Clip(0, ShowEnd, GlowDownData)};
ClipDesc GlowUpClips[] = {Clip(0, ShowEnd, GlowUpData)};
ClipDesc GlareFirstClips[] = {Clip(0, ShowEnd, GlareFirstData)};
ClipDesc GlareSecondClips[] = {Clip(0, ShowEnd, GlareSecondData)};
ClipDesc ToneMapClips[] = {Clip(0, ShowEnd, ToneMapData)};
ClipDesc AntiAliasClips[] = {Clip(0, ShowEnd, AntiAliasData)};
ClipDesc GrainClips[] = {Clip(0, ShowEnd, GrainData)};
ClipDesc ScreenBlendClips[] = {Clip(0, ShowEnd, ScreenBlendData)};
ClipDesc SkyFirstClips[] = {Clip(0, 96, SkyFirstData)};
// The sky for every frame's own camera and time of day, the whole show: it
// is drawn only where no surface was drawn, so a frame in which anything
// moves needs it again (the precomputation frame has no camera yet). The
// dawn through the opening and the fog, the day from the still view to the
// ride's end, the finale's sunset into the night.
ClipDesc SkyClips[] = {
    Clip(0, FogStart + FogTicks, SkyDawnData),
    Clip(FogStart + FogTicks, 13056 - FogStart - FogTicks, SkyDayData),
    Clip(13056, ShowEnd - 13056, SkyFinaleData),
};
// The finale's time of day evaluated again after the lit scene.
ClipDesc SkyTimeClips[] = {Clip(13056, SkyFinaleTicks, SkyFinaleData)};
ClipDesc LinearDepthClips[] = {Clip(0, ShowEnd, LinearDepthData)};
// The half-size G-buffer and distance feed the march only inside the fog's
// window; outside it the march writes no fog, which the blurs and the
// composite pass on unchanged whatever distances they weigh it by.
ClipDesc HalfGBufferClips[] = {Clip(FogStart, FogTicks, HalfGBufferData)};
ClipDesc HalfDepthClips[] = {Clip(FogStart, FogTicks, HalfDepthData)};
ClipDesc FogMarchClips[] = {Clip(0, ShowEnd, FogMarchData)};
ClipDesc FogRowBlurClips[] = {Clip(0, ShowEnd, FogBlurHorizontalData)};
ClipDesc FogColumnBlurClips[] = {Clip(0, ShowEnd, FogBlurVerticalData)};
ClipDesc FogCompositeClips[] = {Clip(0, ShowEnd, FogCompositeData)};
// The world into the G-buffer, each mesh only in the sections (and, in the
// ride, the eight-bar runs) in which the camera sees some of it within 128 m:
// the sections meet at camera cuts, and a run ends a bar or more after the
// last frame that sees it. Where only the still view and the impact's few
// bars, or the ride's last bars, lie between two such windows, one clip
// spans both. tests/demo/mesh_windows_test.cpp names any mesh in view
// outside its windows, so a changed camera path shows which windows to widen.
ClipDesc Lit1100Clips[] = {Clip(0, ShowEnd, Lit1100Data)};
ClipDesc Lit1200Clips[] = {Clip(0, ShowEnd, Lit1200Data)};
ClipDesc Lit1300Clips[] = {Clip(0, ShowEnd, Lit1300Data)};
ClipDesc Lit1400Clips[] = {Clip(0, ShowEnd, Lit1400Data)};
ClipDesc Lit1700Clips[] = {Clip(1536, 4512, Lit1700Data), Clip(8443, 3072, Lit1700Data),
                           Clip(13056, ShowEnd - 13056, Lit1700DewData)};
ClipDesc Lit1750Clips[] = {Clip(1536, 4512, Lit1750Data), Clip(9211, ShowEnd - 9211, Lit1750Data)};
ClipDesc Lit1800Clips[] = {Clip(1536, 4512, Lit1800Data), Clip(7675, 3840, Lit1800Data),
                           Clip(13056, ShowEnd - 13056, Lit1800Data)};
ClipDesc Lit1900Clips[] = {Clip(1536, 1920, Lit1900Data), Clip(7675, 3072, Lit1900Data),
                           Clip(13056, ShowEnd - 13056, Lit1900Data)};
ClipDesc Lit2000Clips[] = {Clip(1536, 4512, Lit2000Data), Clip(7675, 4608, Lit2000Data),
                           Clip(13056, ShowEnd - 13056, Lit2000Data)};
ClipDesc Lit2100Clips[] = {Clip(1536, 4512, Lit2100Data), Clip(8443, 3840, Lit2100Data),
                           Clip(13056, ShowEnd - 13056, Lit2100Data)};
ClipDesc Lit2200Clips[] = {Clip(0, ShowEnd, Lit2200Data)};
ClipDesc Lit2300Clips[] = {Clip(1536, 4512, Lit2300Data), Clip(8443, 3840, Lit2300Data),
                           Clip(13056, ShowEnd - 13056, Lit2300Data)};
ClipDesc Lit2400Clips[] = {Clip(0, ShowEnd, Lit2400Data)};
ClipDesc Lit2500Clips[] = {Clip(0, ShowEnd, Lit2500Data)};
ClipDesc Lit2600Clips[] = {Clip(0, 3456, Lit2600Data), Clip(7675, 2304, Lit2600Data)};
ClipDesc Lit2700Clips[] = {Clip(1536, 4512, Lit2700Data), Clip(7675, ShowEnd - 7675, Lit2700Data)};
ClipDesc Lit2800Clips[] = {Clip(1536, 4512, Lit2800Data), Clip(9211, ShowEnd - 9211, Lit2800Data)};
ClipDesc Lit2900Clips[] = {Clip(1536, 1920, Lit2900Data), Clip(7675, 3840, Lit2900Data),
                           Clip(13056, ShowEnd - 13056, Lit2900Data)};
ClipDesc Lit3000Clips[] = {Clip(1536, 1920, Lit3000Data), Clip(7675, 3840, Lit3000Data),
                           Clip(13056, ShowEnd - 13056, Lit3000Data)};
ClipDesc Lit3100Clips[] = {Clip(0, 1536, Lit3100Data), Clip(6048, 1627, Lit3100Data)};
ClipDesc Lit3200Clips[] = {Clip(1536, 4512, Lit3200Data), Clip(9211, ShowEnd - 9211, Lit3200Data)};
ClipDesc Lit3300Clips[] = {Clip(0, ShowEnd, Lit3300Data)};
ClipDesc Lit3400Clips[] = {Clip(0, ShowEnd, Lit3400Data)};
// The motorbike: parked at the rest stop from the fog to the climb while a
// second one rides past it, then riding the road again every eight bars of
// the ride: each clip sends it from a third of the path to its end in about
// 760 ticks.
ClipDesc BikeBodyClips[] = {
    Clip(1536, 4512, BikeBodyData), Clip(7675, 768, BikeBodyData),  Clip(8443, 768, BikeBodyData),
    Clip(9211, 768, BikeBodyData),  Clip(9979, 768, BikeBodyData),  Clip(10747, 768, BikeBodyData),
    Clip(11515, 768, BikeBodyData), Clip(12283, 773, BikeBodyData),
};
ClipDesc BikeWheelsClips[] = {
    Clip(1536, 4512, BikeWheelsData), Clip(7675, 768, BikeWheelsData),  Clip(8443, 768, BikeWheelsData),
    Clip(9211, 768, BikeWheelsData),  Clip(9979, 768, BikeWheelsData),  Clip(10747, 768, BikeWheelsData),
    Clip(11515, 768, BikeWheelsData), Clip(12283, 773, BikeWheelsData),
};
ClipDesc LightingClips[] = {Clip(0, ShowEnd, LightingData)};
// Titles and captions from the sprite atlas, one clip and one clip data per
// group of lines, each clip covering its group's windows in the sprite
// table and ending where the next begins, so that no sprite is drawn twice.
ClipDesc SpriteClips[] = {
    Clip(240, 480, SpritesData),           Clip(1344, 192, SpritesDawnData),
    Clip(2304, 576, SpritesFogData),       Clip(2880, 384, SpritesLanternsData),
    Clip(5664, 384, SpritesClimbData),     Clip(6144, 576, SpritesWideData),
    Clip(6720, 480, SpritesValleyData),    Clip(7200, 408, SpritesHeightData),
    Clip(8352, 576, SpritesRideData),      Clip(8928, 576, SpritesRoadData),
    Clip(9504, 480, SpritesSecondKmData),  Clip(9984, 576, SpritesBeatData),
    Clip(10560, 480, SpritesThirdKmData),  Clip(11040, 576, SpritesBridgeData),
    Clip(11616, 480, SpritesFourthKmData), Clip(12096, 384, SpritesThinAirData),
    Clip(13248, 288, SpritesSunsetData),   Clip(13536, 960, SpritesColumnData),
    Clip(14592, 384, SpritesSummitData),   Clip(14976, 384, SpritesLastLampData),
};
// Cards over the picture, one at a time: the section cards (one clip for
// all six), the title card, the rest stop's plate, the still view's cards,
// the road's profile and the pass's plate.
ClipDesc CardClips[] = {
    Clip(0, SectionCardsEnd, SectionCardsData),
    Clip(768, 576, TitleCardData),
    Clip(1728, 576, RestStopPlateData),
    Clip(3456, 1920, CardsData),
    Clip(7872, 480, RouteCardData),
    Clip(12480, 528, PassPlateData),
};
// The credits roll from bar 148, as the bells come in and the counted
// valley has risen past, the sun already down behind them; nightfall joins
// them in the upper right as the night comes.
ClipDesc CreditAndBarClips[] = {Clip(4992, 384, ProgressBarData), Clip(14208, ShowEnd - 14208, CreditsData),
                                Clip(14592, 768, NightfallData)};
ClipDesc CutClips[] = {Clip(7627, 96, CutToBlackData), Clip(13008, 96, CurtainData)};
// The screen showing its film, the lanterns around the parked motorbike,
// flags and trees in the wind, the rest stop's sign.
ClipDesc PlacedClips[] = {
    Clip(0, ShowEnd, ScreenData),    Clip(0, ShowEnd, LanternsData), Clip(0, ShowEnd, Flag3700Data),
    Clip(0, ShowEnd, Flag3702Data),  Clip(0, ShowEnd, Tree3800Data), Clip(0, ShowEnd, Tree3802Data),
    Clip(0, ShowEnd, SignBoardData),
};
// The ride's camera path again from 7680, seen only by the passes after this.
ClipDesc RideEchoClips[] = {Clip(7680, 5376, RideCameraEchoData)};
// Transparent things, into the per-pixel lists after every opaque surface.
ClipDesc TransparentClips[] = {Clip(0, ShowEnd, SmokeData), Clip(0, ShowEnd, SparksData),
                               Clip(0, ShowEnd, GlassData)};
// The dazzle: the last lit scene's bright parts, counted for the fade layer.
ClipDesc BrightPartsClips[] = {Clip(0, ShowEnd, BrightPartsData)};
ClipDesc DazzleResetClips[] = {Clip(0, ShowEnd, DazzleResetData)};
// Counting is costly on a slow GPU, and only the finale looks into the
// setting sun, and then into the lamps of the night; elsewhere the reset
// counters leave no veil.
ClipDesc DazzleCountClips[] = {Clip(13056, 1800, DazzleCountData),
                               Clip(14856, ShowEnd - 14856, DazzleCountNightData)};
// Light shafts and lamp halos, only where they can show: the shafts until
// the finale's sun has set, the halos from the dawn to the fog's end and
// from the finale's dusk, the overlay wherever either runs.
ClipDesc SunMaskClips[] = {Clip(13056, ShaftFinaleTicks, SunMaskFinaleData)};
ClipDesc ShaftBlurClips[] = {Clip(13056, ShaftFinaleTicks, ShaftBlurFinaleData)};
ClipDesc LampHaloClips[] = {Clip(0, 3456, LampHaloDawnData), Clip(13056, 3072, LampHaloFinaleData)};
ClipDesc ShaftOverlayClips[] = {Clip(0, 3456, ShaftOverlayData), Clip(13056, 3072, ShaftOverlayData)};
// The riding motorbike in the daylight, the whole show (its clip starts at 0
// so that the world's daylight keys serve).
ClipDesc VehicleDaylightClips[] = {Clip(0, ShowEnd, VehicleDaylightData)};
// The rest stop's sign: clips.
// Its canvas painted once before playback; the bulb band stepping through
// the still view, whose camera holds on the sign; the neon and its glow from
// the finale's dusk. Drawing into a 2048 x 2048 float target regenerates its
// mipmaps, too costly where the sky stands still, so the targets keep what
// was drawn last in between (51 and 52 are blank until the finale).
ClipDesc SignValleyClips[] = {Clip(0, 96, SignValleyData)};
ClipDesc SignEmblemClips[] = {Clip(0, 96, SignEmblemData)};
ClipDesc SignTitleClips[] = {Clip(0, 96, SignTitleData)};
ClipDesc SignTubesClips[] = {Clip(0, 96, SignTubesData)};
ClipDesc SignTickerClips[] = {Clip(3456, 1920, SignTickerData)};
ClipDesc SignNeonClips[] = {Clip(13824, ShowEnd - 13824, SignNeonData)};
ClipDesc SignGlowClips[] = {Clip(13824, ShowEnd - 13824, SignGlowData)};

template <size_t N> constexpr PassDesc Pass(int32_t target, int32_t clear, ClipDesc (&clips)[N]) {
    return PassDesc{target, clear, clips, static_cast<int32_t>(N), {}};
}

// A pass whose effects come with a later part of the show.
constexpr PassDesc Pass(int32_t target, int32_t clear) {
    return PassDesc{target, clear, nullptr, 0, {}};
}

// A pass's target is the render-target index + 1; 0 is the screen.
constexpr int32_t Into(RenderTargetIndex index) {
    return index + 1;
}

constexpr int32_t Clears = 1;

} // namespace

PassDesc PassTable[PassCount] = {
    Pass(AnimationOnlyTarget, 0, CameraClips),      // 0
    Pass(ComputeTarget, 0, CameraCopyClips),        // 1
    Pass(ComputeTarget, 0, CameraDeriveClips),      // 2
    Pass(Into(Fbo500), 0, LensRampClips),           // 3
    Pass(Into(Fbo501), 0, LensTexturesClips),       // 4
    Pass(Into(Fbo502), 0, CloudCoverClips),         // 5
    Pass(Into(Fbo504), 0, FlickerTableClips),       // 6
    Pass(Into(Fbo505), 0, DetailTexturesClips),     // 7
    Pass(Into(Fbo90), 0),                           // 8
    Pass(Into(Fbo40), Clears, ProbeClips),          // 9
    Pass(Into(Fbo27), 0, SkyFirstClips),            // 10
    Pass(Into(Fbo50), 0, SignTickerClips),          // 11
    Pass(Into(Fbo50), 0, SignValleyClips),          // 12
    Pass(Into(Fbo50), 0, SignEmblemClips),          // 13
    Pass(Into(Fbo50), 0, SignTitleClips),           // 14
    Pass(Into(Fbo50), 0, SignTubesClips),           // 15
    Pass(Into(Fbo51), 0, SignNeonClips),            // 16
    Pass(Into(Fbo52), 0, SignGlowClips),            // 17
    Pass(ComputeTarget, 0, TransparencyResetClips), // 18
    Pass(Into(Fbo23), Clears, GBufferClearClips),   // 19
    Pass(Into(Fbo23), 0, Lit1100Clips),             // 20
    Pass(Into(Fbo23), 0, Lit1200Clips),             // 21
    Pass(Into(Fbo23), 0, Lit1300Clips),             // 22
    Pass(Into(Fbo23), 0, Lit1400Clips),             // 23
    Pass(Into(Fbo23), 0, Lit1700Clips),             // 24
    Pass(Into(Fbo23), 0, Lit1750Clips),             // 25
    Pass(Into(Fbo23), 0, Lit1800Clips),             // 26
    Pass(Into(Fbo23), 0, Lit1900Clips),             // 27
    Pass(Into(Fbo23), 0, Lit2000Clips),             // 28
    Pass(Into(Fbo23), 0, Lit2100Clips),             // 29
    Pass(Into(Fbo23), 0, Lit2200Clips),             // 30
    Pass(Into(Fbo23), 0, Lit2300Clips),             // 31
    Pass(Into(Fbo23), 0, Lit2400Clips),             // 32
    Pass(Into(Fbo23), 0, Lit2500Clips),             // 33
    Pass(Into(Fbo23), 0, Lit2600Clips),             // 34
    Pass(Into(Fbo23), 0, Lit2700Clips),             // 35
    Pass(Into(Fbo23), 0, Lit2800Clips),             // 36
    Pass(Into(Fbo23), 0, Lit2900Clips),             // 37
    Pass(Into(Fbo23), 0, Lit3000Clips),             // 38
    Pass(Into(Fbo23), 0, Lit3100Clips),             // 39
    Pass(Into(Fbo23), 0, Lit3200Clips),             // 40
    Pass(Into(Fbo23), 0, Lit3300Clips),             // 41
    Pass(Into(Fbo23), 0, Lit3400Clips),             // 42
    Pass(Into(Fbo23), 0, BikeBodyClips),            // 43
    Pass(Into(Fbo23), 0, BikeWheelsClips),          // 44
    Pass(Into(Fbo23), 0, PlacedClips),              // 45
    Pass(Into(Fbo23), 0, RideEchoClips),            // 46
    Pass(Into(Fbo23), 0, TransparentClips),         // 47
    Pass(Into(Fbo70), Clears, LinearDepthClips),    // 48
    Pass(Into(Fbo24), Clears, HalfGBufferClips),    // 49
    Pass(Into(Fbo71), Clears, HalfDepthClips),      // 50
    Pass(Into(Fbo27), 0, SkyClips),                 // 51
    Pass(Into(Fbo25), Clears, BrightPartsClips),    // 52
    Pass(Into(Fbo61), Clears, SunMaskClips),        // 53
    Pass(Into(Fbo60), Clears, ShaftBlurClips),      // 54
    Pass(Into(Fbo62), Clears, LampHaloClips),       // 55
    Pass(Into(Fbo503), Clears, ShaftOverlayClips),  // 56
    Pass(Into(Fbo503), 0, VehicleDaylightClips),    // 57
    Pass(Into(Fbo43), Clears, FadeLayerClips),      // 58
    Pass(ComputeTarget, 0, DazzleResetClips),       // 59
    Pass(ComputeTarget, 0, DazzleCountClips),       // 60
    Pass(Into(Fbo20), Clears, LightingClips),       // 61
    Pass(AnimationOnlyTarget, 0, SkyTimeClips),     // 62
    Pass(Into(Fbo21), Clears, FogMarchClips),       // 63
    Pass(Into(Fbo22), Clears, FogRowBlurClips),     // 64
    Pass(Into(Fbo21), 0, FogColumnBlurClips),       // 65
    Pass(Into(Fbo26), 0, FogCompositeClips),        // 66
    Pass(Into(Fbo200), 0, CircleOfConfusionClips),  // 67
    Pass(Into(Fbo201), 0, BokehFirstClips),         // 68
    Pass(Into(Fbo202), 0, BokehSecondClips),        // 69
    Pass(Into(Fbo203), 0, DepthOfFieldClips),       // 70
    Pass(Into(Fbo6), 0, GlowDownClips),             // 71
    Pass(Into(Fbo7), 0, GlowUpClips),               // 72
    Pass(Into(Fbo10), Clears, GlareFirstClips),     // 73
    Pass(Into(Fbo11), Clears, GlareSecondClips),    // 74
    Pass(Into(Fbo3), 0, ToneMapClips),              // 75
    Pass(Into(Fbo4), 0, AntiAliasClips),            // 76
    Pass(Into(Fbo5), 0, PreviousFrameCopyClips),    // 77
    Pass(Into(Fbo2), 0, GrainClips),                // 78
    Pass(ScreenTarget, Clears, ScreenBlendClips),   // 79
    Pass(ScreenTarget, 0, CutClips),                // 80
    Pass(ScreenTarget, 0, CardClips),               // 81
    Pass(ScreenTarget, 0, SpriteClips),             // 82
    Pass(ScreenTarget, 0, CreditAndBarClips),       // 83
};

namespace {
template <size_t... I>
constexpr std::array<ClipData*, sizeof...(I)> ClipDataPointers(std::index_sequence<I...>) {
    return {&ClipDataRecords[I]...};
}
} // namespace

constinit const std::array<ClipData*, ClipDataCount> ClipDataEntries =
    ClipDataPointers(std::make_index_sequence<ClipDataCount>());

const ClipDesc* RunOnceSlots[PassCount] = {};

} // namespace demo
