#pragma once
// The demo's tables. Each index enum names the rows of one table, so that
// tables refer to each other by name and the compiler checks every row.
// Render targets and storage buffers are named by their content number: a
// shader reads target Fbo23 as "fbo23" and buffer Ssbo901 as "ssbo901".

#include "core/content_tables.h"
#include "core/timeline.h"
#include "effects/effect.h"
#include "resources/render_target.h"
#include "resources/storage_buffer.h"

#include <array>
#include <cstdint>

namespace demo {

enum RenderTargetIndex : int32_t {
    Fbo2,
    Fbo3,
    Fbo4,
    Fbo5,
    Fbo6,
    Fbo7,
    Fbo8,
    Fbo9,
    Fbo10,
    Fbo11,
    Fbo20,
    Fbo21,
    Fbo22,
    Fbo23,
    Fbo24,
    Fbo25,
    Fbo26,
    Fbo27,
    Fbo40,
    Fbo41,
    Fbo42,
    Fbo43,
    Fbo50,
    Fbo51,
    Fbo52,
    Fbo60,
    Fbo61,
    Fbo62,
    Fbo70,
    Fbo71,
    Fbo90,
    Fbo200,
    Fbo201,
    Fbo202,
    Fbo203,
    Fbo400,
    Fbo405,
    Fbo500,
    Fbo501,
    Fbo502,
    Fbo503,
    Fbo504,
    Fbo505,
    Fbo900,
    Fbo1100,
    Fbo1101,
    Fbo1102,
    Fbo1103,
    Fbo1104,
    Fbo1200,
    Fbo1201,
    Fbo1202,
    Fbo1203,
    Fbo1204,
    Fbo1300,
    Fbo1301,
    Fbo1302,
    Fbo1303,
    Fbo1304,
    Fbo1400,
    Fbo1401,
    Fbo1402,
    Fbo1403,
    Fbo1404,
    Fbo1500,
    Fbo1501,
    Fbo1502,
    Fbo1503,
    Fbo1504,
    Fbo1510,
    Fbo1700,
    Fbo1701,
    Fbo1702,
    Fbo1703,
    Fbo1704,
    Fbo1754,
    Fbo1804,
    Fbo1904,
    Fbo2004,
    Fbo2104,
    Fbo2204,
    Fbo2304,
    Fbo2404,
    Fbo2504,
    Fbo2604,
    Fbo2704,
    Fbo2804,
    Fbo2904,
    Fbo3004,
    Fbo3104,
    Fbo3200,
    Fbo3201,
    Fbo3202,
    Fbo3203,
    Fbo3204,
    Fbo3304,
    Fbo3404,
    Fbo3500,
    Fbo3600,
    Fbo3700,
    Fbo3800,
    Fbo3850,
    Fbo3999,
    Fbo5000,
    Fbo5001,
    Fbo5100,
    Fbo5101,
    Fbo5102,
    Fbo5103,
    Fbo5104,
    Fbo5105,
    Fbo5106,
    Fbo5200,
    Fbo5201,
    Fbo6000,
    Fbo8000,
    RenderTargetCount
};

enum StorageBufferIndex : int32_t {
    Ssbo1,
    Ssbo10,
    Ssbo20,
    Ssbo21,
    Ssbo900,
    Ssbo901,
    Ssbo1100,
    Ssbo1101,
    Ssbo1200,
    Ssbo1201,
    Ssbo1300,
    Ssbo1301,
    Ssbo1400,
    Ssbo1401,
    Ssbo1500,
    Ssbo1501,
    Ssbo1600,
    Ssbo1601,
    Ssbo1602,
    Ssbo1604,
    Ssbo1610,
    Ssbo1611,
    Ssbo1700,
    Ssbo1701,
    Ssbo1750,
    Ssbo1751,
    Ssbo1800,
    Ssbo1801,
    Ssbo1900,
    Ssbo1901,
    Ssbo2000,
    Ssbo2001,
    Ssbo2100,
    Ssbo2101,
    Ssbo2200,
    Ssbo2201,
    Ssbo2300,
    Ssbo2301,
    Ssbo2400,
    Ssbo2401,
    Ssbo2500,
    Ssbo2501,
    Ssbo2600,
    Ssbo2601,
    Ssbo2700,
    Ssbo2701,
    Ssbo2800,
    Ssbo2801,
    Ssbo2900,
    Ssbo2901,
    Ssbo3000,
    Ssbo3001,
    Ssbo3100,
    Ssbo3101,
    Ssbo3200,
    Ssbo3201,
    Ssbo3300,
    Ssbo3301,
    Ssbo3400,
    Ssbo3401,
    Ssbo3500,
    Ssbo3501,
    Ssbo3510,
    Ssbo3511,
    Ssbo3600,
    Ssbo3601,
    Ssbo3700,
    Ssbo3701,
    Ssbo3702,
    Ssbo3703,
    Ssbo3800,
    Ssbo3801,
    Ssbo3802,
    Ssbo3803,
    StorageBufferCount
};

// In the order every frame walks them; content/demo/README.md has the map.
enum PassIndex : int32_t {
    CameraPathPass,        // 0  animation only: the camera path
    CameraCopyPass,        // 1  compute: camera block from the camera, with the bob
    CameraDerivePass,      // 2  compute: view, projection and their inverses
    LensRampPass,          // 3  id 500, precomputed
    LensTexturesPass,      // 4  id 501, precomputed
    CloudMapPass,          // 5  id 502, precomputed
    FlickerTablePass,      // 6  id 504, precomputed: the street lamps' flicker
    DetailTexturesPass,    // 7  id 505, precomputed: detail of the near ground
    VolumePass,            // 8  id 90, no clips
    ProbePass,             // 9  id 40, precomputed: the valley the vehicle mirrors
    SkyPrecomputePass,     // 10 id 27, the sky of the first frame
    ShadowMapPass,         // 11 id 50, every frame until the finale
    FieldPass0,            // 12 id 50, precomputed
    FieldPass1,            // 13 id 50, precomputed
    FieldPass2,            // 14 id 50, precomputed
    FieldPass3,            // 15 id 50, precomputed
    ReflectionPass,        // 16 id 51
    ReflectionBlurPass,    // 17 id 52
    TransparencyResetPass, // 18 compute: empty per-pixel lists
    GBufferClearPass,      // 19 id 23, cleared: no surface, empty list heads
    GBufferPass20,
    GBufferPass21,
    GBufferPass22,
    GBufferPass23,
    GBufferPass24,
    GBufferPass25,
    GBufferPass26,
    GBufferPass27,
    GBufferPass28,
    GBufferPass29,
    GBufferPass30,
    GBufferPass31,
    GBufferPass32,
    GBufferPass33,
    GBufferPass34,
    GBufferPass35,
    GBufferPass36,
    GBufferPass37,
    GBufferPass38,
    GBufferPass39,
    GBufferPass40,
    GBufferPass41,
    GBufferPass42,
    GBufferPass43,
    GBufferPass44,
    GBufferPass45,
    GBufferPass46,
    GBufferPass47,
    LinearDepthPass,       // 48 id 70
    HalfGBufferPass,       // 49 id 24
    HalfLinearDepthPass,   // 50 id 71
    SkyPass,               // 51 id 27, where no surface was drawn
    BrightMaskPass,        // 52 id 25
    SunMaskPass,           // 53 id 61: the sky near the sun, at half size
    ShaftBlurPass,         // 54 id 60: the shafts, streamed towards the sun
    LampHaloPass,          // 55 id 62: halos around the street lamps
    ShaftOverlayPass,      // 56 id 503: shafts and halos as the lit scene's overlay
    VehicleDaylightPass,   // 57 id 503: the riding motorbike by day
    FadeLayerPass,         // 58 id 43
    CounterResetPass,      // 59 compute: reset the counters of block 10
    CounterPass,           // 60 compute: count the bright texels of id 25
    LightingPass,          // 61 id 20: the lit scene
    SkyTimePass,           // 62 animation only: the sky's clip evaluated again
    FogMarchPass,          // 63 id 21
    FogBlurHorizontalPass, // 64 id 22
    FogBlurVerticalPass,   // 65 id 21
    FogCompositePass,      // 66 id 26
    CircleOfConfusionPass, // 67 id 200
    BokehFirstPass,        // 68 id 201
    BokehSecondPass,       // 69 id 202
    DepthOfFieldPass,      // 70 id 203
    GlowDownPass,          // 71 id 6
    GlowUpPass,            // 72 id 7
    GlareFirstPass,        // 73 id 10
    GlareSecondPass,       // 74 id 11
    ToneMapPass,           // 75 id 3
    AntiAliasPass,         // 76 id 4
    PreviousFrameCopyPass, // 77 id 5
    GrainPass,             // 78 id 2
    ScreenPass,            // 79 screen, cleared: this frame and the last
    FadeOverlayPass,       // 80 screen: fades
    ImageOverlayPass,      // 81 screen: full-screen images
    SpriteOverlayPass,     // 82 screen: titles and credits
    ScrollOverlayPass,     // 83 screen: scrolling layers and the bar
    PassCount
};

// One name per effect row, in build order (effects.cpp).
enum EffectIndex : int32_t {
    CameraCopyEffect,
    CameraDeriveEffect,
    TransparencyResetEffect,
    GBufferClearEffect,
    LinearDepthEffect,
    HalfGBufferEffect,
    HalfDepthEffect,
    SkyFirstEffect,
    SkyEffect,
    FogMarchEffect,
    FogBlurHorizontalEffect,
    FogBlurVerticalEffect,
    FogCompositeEffect,
    PreviousFrameCopyEffect,
    ScreenBlendEffect,
    LensRampEffect,
    LensTexturesEffect,
    CloudCoverEffect,
    FadeLayerEffect,
    CircleOfConfusionEffect,
    BokehFirstEffect,
    BokehSecondEffect,
    DepthOfFieldEffect,
    GlowDownEffect,
    GlowUpEffect,
    GlareFirstEffect,
    GlareSecondEffect,
    ToneMapEffect,
    AntiAliasEffect,
    GrainEffect,
    FadeOverlayEffect,
    CurtainOverlayEffect,
    ImageOverlayEffect,
    ScrollOverlayEffect,
    BarOverlayEffect,
    BrightPartsEffect,
    DazzleResetEffect,
    DazzleCountEffect,
    // Meshes and their G-buffer writers (mesh/, gbuffer/).
    Lit1100Effect,
    Lit1200Effect,
    Lit1300Effect,
    Lit1400Effect,
    Lit1700Effect,
    Lit1700DewEffect,
    Lit1750Effect,
    Lit1800Effect,
    Lit1900Effect,
    Lit2000Effect,
    Lit2100Effect,
    Lit2200Effect,
    Lit2300Effect,
    Lit2400Effect,
    Lit2500Effect,
    Lit2600Effect,
    Lit2700Effect,
    Lit2800Effect,
    Lit2900Effect,
    Lit3000Effect,
    Lit3100Effect,
    Lit3200Effect,
    Lit3300Effect,
    Lit3400Effect,
    Shadow1100Effect,
    Shadow1200Effect,
    Shadow1300Effect,
    TerrainTimedEffect,
    Shadow1100TimedEffect,
    Shadow1400Effect,
    Shadow3300Effect,
    Shadow3400Effect,
    BikeBodyEffect,
    BikeWheelsEffect,
    ScreenEffect,
    LanternsEffect,
    Flag3700Effect,
    Flag3702Effect,
    Tree3800Effect,
    Tree3802Effect,
    // Transparent effects and the lighting (transparency/, lighting/).
    SmokeEffect,
    SparksEffect,
    GlassEffect,
    LightingEffect,
    // Titles, credits and sprites (overlay/).
    SpriteOverlayEffect,
    SpriteRiseEffect,
    SpriteSettleEffect,
    SpriteBeatEffect,
    SpriteDuskEffect,
    // Light shafts and lamp halos (passes 53-57, shafts/).
    SunMaskEffect,
    ShaftBlurEffect,
    LampHaloEffect,
    LampHaloNightEffect,
    ShaftOverlayEffect,
    // The riding motorbike by day (daylight/).
    VehicleDaylightEffect,
    // Tables drawn before playback, and the night's dazzle.
    FlickerTableEffect,
    DetailTexturesEffect,
    ProbeEffect,
    DazzleCountNightEffect,
    // The rest stop's sign (passes 11-17 and its surface, sign/).
    SignValleyEffect,
    SignEmblemEffect,
    SignTitleEffect,
    SignTubesEffect,
    SignTickerEffect,
    SignNeonEffect,
    SignGlowEffect,
    SignBoardEffect,
    // Images over the show (overlay/).
    TitleCardEffect,
    SectionCardEffect,
    RouteCardEffect,
    RestStopPlateEffect,
    PassPlateEffect,
    NightfallEffect,
    EffectCount
};

// One name per ClipData record; ClipDataEntries lists them all for the
// per-frame track reset.
enum ClipDataIndex : int32_t {
    OpeningCameraData, // camera clips of pass 0, in schedule order
    FogCameraData,
    ImpactCameraData,
    ClimbCameraData,
    WideCameraData,
    RideCameraData,
    FinaleCameraData,
    RideCameraEchoData, // pass 46: the ride's path again, seen by later passes only
    CameraCopyData,
    CameraDeriveData,
    TransparencyResetData,
    GBufferClearData,
    FadeLayerData, // pass 58: fades and flashes before the tone curve
    SkyFirstData,
    LinearDepthData,
    HalfGBufferData,
    HalfDepthData,
    SkyDawnData,   // pass 51: the dawn through the opening and the fog
    SkyDayData,    // the still view's morning into the ride's afternoon
    SkyFinaleData, // pass 51 and pass 62, which evaluates it again
    FogMarchData,
    FogBlurHorizontalData,
    FogBlurVerticalData,
    FogCompositeData,
    PreviousFrameCopyData,
    ScreenBlendData,
    LensRampData,
    LensTexturesData,
    CloudCoverData,
    CircleOfConfusionData,
    BokehFirstData,
    BokehSecondData,
    DepthOfFieldData,
    GlowDownData,
    GlowUpData,
    GlareFirstData,
    GlareSecondData,
    ToneMapData,
    AntiAliasData,
    GrainData,
    BrightPartsData,
    DazzleResetData,
    DazzleCountData,
    // The world into the G-buffer, then lit.
    Lit1100Data,
    Lit1200Data,
    Lit1300Data,
    Lit1400Data,
    Lit1700Data,
    Lit1700DewData, // the houses in the finale's night
    Lit1750Data,
    Lit1800Data,
    Lit1900Data,
    Lit2000Data,
    Lit2100Data,
    Lit2200Data,
    Lit2300Data,
    Lit2400Data,
    Lit2500Data,
    Lit2600Data,
    Lit2700Data,
    Lit2800Data,
    Lit2900Data,
    Lit3000Data,
    Lit3100Data,
    Lit3200Data,
    Lit3300Data,
    Lit3400Data,
    BikeBodyData,
    BikeWheelsData,
    ScreenData,
    LanternsData,
    Flag3700Data,
    Flag3702Data,
    Tree3800Data,
    Tree3802Data,
    SmokeData,
    SparksData,
    GlassData,
    LightingData,
    // Overlays on the screen.
    SpritesData,
    CardsData,
    CreditsData,
    ProgressBarData,
    CutToBlackData,
    CurtainData, // pass 80: the cut into the finale
    // Light shafts and lamp halos.
    SunMaskFinaleData,   // pass 53: the finale's sunset
    ShaftBlurFinaleData, // pass 54
    LampHaloDawnData,    // pass 55: the dawn and the fog, the finale's nightfall
    LampHaloFinaleData,
    ShaftOverlayData, // pass 56
    // The riding motorbike by day.
    VehicleDaylightData,
    // Tables drawn before playback, and the night's dazzle.
    FlickerTableData,
    DetailTexturesData,
    ProbeData,
    DazzleCountNightData,
    // Variants that no pass plays, each with the clip data a pass would run
    // it with: the meshes' draws (the mesh tests draw them through it) and
    // two camera takes (checked against the valley by the timeline tests).
    Shadow1100VariantData,
    Shadow1200VariantData,
    Shadow1300VariantData,
    TerrainTimedVariantData,
    Shadow1100TimedVariantData,
    Shadow1400VariantData,
    Shadow3300VariantData,
    Shadow3400VariantData,
    OrbitTakeData, // camera takes
    HighPassTakeData,
    // The rest stop's sign.
    SignValleyData, // passes 12-15: the canvas's four panels, before playback
    SignEmblemData,
    SignTitleData,
    SignTubesData,
    SignTickerData, // pass 11: the bulb band, the still view
    SignNeonData,   // pass 16: the neon lit, the finale's nightfall ("e1" power)
    SignGlowData,   // pass 17
    SignBoardData,  // pass 45: the board in the world
    // Images over the show.
    SectionCardsData,
    TitleCardData,
    RestStopPlateData,
    RouteCardData,
    PassPlateData,
    NightfallData,
    SpritesDawnData,
    SpritesFogData,
    SpritesLanternsData,
    SpritesClimbData,
    SpritesWideData,
    SpritesValleyData,
    SpritesHeightData,
    SpritesRideData,
    SpritesRoadData,
    SpritesSecondKmData,
    SpritesBeatData,
    SpritesThirdKmData,
    SpritesBridgeData,
    SpritesFourthKmData,
    SpritesThinAirData,
    SpritesSunsetData,
    SpritesColumnData,
    SpritesSummitData,
    SpritesLastLampData,
    ClipDataCount
};

extern RenderTargetDesc RenderTargetTable[RenderTargetCount];
extern StorageBufferDesc StorageBufferTable[StorageBufferCount];
extern EffectDesc Effects[EffectCount];
extern const std::array<EffectDesc*, EffectCount> EffectTable; // build order
extern PassDesc PassTable[PassCount];
extern ClipData ClipDataRecords[ClipDataCount];
extern const std::array<ClipData*, ClipDataCount> ClipDataEntries;
extern const ClipDesc* RunOnceSlots[PassCount];
// The world's daylight, read by every light-mapped mesh (timeline.cpp).
extern UniformTrack DaylightTracks[1];
// The sign's neon power, which the board reads too.
extern UniformTrack SignPowerTracks[1];

} // namespace demo

// The demo as the engine sees it.
ContentTables DemoContent();
