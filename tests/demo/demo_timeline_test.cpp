// The demo's timeline against the show and its music: every pass lists its
// clips in start order inside the show, every track feeds a uniform its
// effect's shaders declare, the lanterns pulse on the beats, the sparks burst
// where the soundtrack's snare and crashes hit, the sprite layer's clips hold
// each title once, the light-mapped meshes, however their clips are cut,
// all see one daylight, and the sky is drawn for every frame's own camera and
// time of day.
#include "animation/transform_track.h"
#include "animation/uniform_track.h"
#include "content/demo/road.h"
#include "content/demo/tables.h"
#include "core/content_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int32_t ShowEnd = 16128;
constexpr int32_t BeatTicks = 24;

const EffectDesc* EffectOf(const ClipDesc& clip) {
    return clip.clipData != nullptr ? clip.clipData->effect : nullptr;
}

// The clip of a pass that runs `effect`; fails the test when there is none.
const ClipDesc* ClipRunning(int32_t pass, demo::EffectIndex effect) {
    const PassDesc& p = demo::PassTable[pass];
    for (int32_t c = 0; c < p.clipCount; ++c) {
        if (EffectOf(p.clips[c]) == &demo::Effects[effect]) {
            return &p.clips[c];
        }
    }
    ADD_FAILURE() << "pass " << pass << " runs no clip of effect " << effect;
    return nullptr;
}

// The track a clip's effect reads as "e1".
const UniformTrack* FirstTrack(const ClipDesc* clip) {
    if (clip == nullptr || clip->clipData->uniformTrackCount < 1) {
        ADD_FAILURE() << "the clip has no track";
        return nullptr;
    }
    return &clip->clipData->uniformTracks[0];
}

// Ticks of the keys where a track steps up from the key before: the attacks.
std::vector<int32_t> Attacks(const UniformTrack& track) {
    std::vector<int32_t> ticks;
    for (int32_t k = 1; k < track.keyCount; ++k) {
        const ScalarKey& key = track.keys[k];
        if (key.mode == Step && key.value > track.keys[k - 1].value) {
            ticks.push_back(key.tick);
        }
    }
    return ticks;
}

TEST(DemoTimeline, EveryPassListsItsClipsInStartOrderInsideTheShow) {
    for (int32_t p = 0; p < demo::PassCount; ++p) {
        const PassDesc& pass = demo::PassTable[p];
        for (int32_t c = 0; c < pass.clipCount; ++c) {
            SCOPED_TRACE("pass " + std::to_string(p) + ", clip " + std::to_string(c));
            const ClipDesc& clip = pass.clips[c];
            EXPECT_GE(clip.startTick, 0);
            EXPECT_GT(clip.durationTicks, 0);
            EXPECT_LE(clip.startTick + clip.durationTicks, ShowEnd);
            if (c > 0) {
                EXPECT_LE(pass.clips[c - 1].startTick, clip.startTick);
            }
        }
    }
}

// Every track of a clip's data reaches its effect as "e<k+1>" through the
// remap table, and a shader stage of the effect declares that uniform, or
// other effects read it as their default track; every animated uniform of an
// effect has a track in every clip data that runs it, or a default track
// (else it would read 0: dark lanterns, a black screen).
TEST(DemoTimeline, EveryTrackFeedsAUniformItsEffectDeclares) {
    const ContentTables content = DemoContent();
    std::set<const UniformTrack*> defaults;
    for (const EffectDesc& e : demo::Effects) {
        for (int32_t b = 0; b < e.uniformBindingCount; ++b) {
            defaults.insert(e.uniformBindings[b].defaultTrack);
        }
    }
    for (int32_t d = 0; d < demo::ClipDataCount; ++d) {
        const ClipData& data = demo::ClipDataRecords[d];
        if (data.effect == nullptr) {
            EXPECT_EQ(data.uniformTrackCount, 0) << "clip data " << d << " has tracks but no effect";
            continue;
        }
        SCOPED_TRACE("clip data " + std::to_string(d));
        const EffectDesc& e = *data.effect;
        std::string sources;
        for (int32_t offset : {e.vertexSource, e.fragmentSource, e.computeSource}) {
            if (offset > 0) {
                sources += content.shaderSourceBlob + offset;
            }
        }
        std::set<int32_t> fed;
        for (int32_t b = 0; b < e.uniformBindingCount; ++b) {
            const UniformBinding& binding = e.uniformBindings[b];
            ASSERT_GE(binding.remapIndex, 0);
            const bool remapped = binding.remapIndex < data.trackRemapCount &&
                                  data.trackRemap[binding.remapIndex] >= 0 &&
                                  data.trackRemap[binding.remapIndex] < data.uniformTrackCount;
            if (!remapped) {
                // A binding the clip feeds no track reads its default track.
                EXPECT_NE(binding.defaultTrack, nullptr) << binding.uniformName << " has no track";
                continue;
            }
            const int32_t track = data.trackRemap[binding.remapIndex];
            EXPECT_EQ(std::string(binding.uniformName), "e" + std::to_string(track + 1));
            fed.insert(track);
        }
        for (int32_t k = 0; k < data.uniformTrackCount; ++k) {
            const std::string name = "e" + std::to_string(k + 1);
            if (!fed.count(k)) {
                // Evaluated here for other effects, whose bindings default to it.
                EXPECT_TRUE(defaults.count(&data.uniformTracks[k])) << "nothing reads track " << k;
                EXPECT_GT(data.uniformTracks[k].keyCount, 0) << name;
                continue;
            }
            EXPECT_NE(sources.find("uniform float " + name + ";"), std::string::npos)
                << "no stage declares " << name;
            EXPECT_GT(data.uniformTracks[k].keyCount, 0) << name;
        }
    }
}

// Ticks of the show in which the drums enter (the red fog) and the last bar ends.
constexpr int32_t DrumsEnter = 1536;

TEST(DemoTimeline, TheLanternsPulseOnEveryBeatOnceTheDrumsEnter) {
    const ClipDesc* clip = ClipRunning(45, demo::LanternsEffect);
    const UniformTrack* track = FirstTrack(clip);
    ASSERT_NE(track, nullptr);
    // Clip-local ticks are show ticks only if the clip starts with the show.
    ASSERT_EQ(clip->startTick, 0);
    const std::vector<int32_t> attacks = Attacks(*track);
    std::vector<int32_t> beats;
    for (int32_t t = DrumsEnter; t < ShowEnd; t += BeatTicks) {
        beats.push_back(t);
    }
    EXPECT_EQ(attacks, beats);
    // Each beat is a pulse: brighter on the beat than a row before it and
    // than three quarters of a beat after it; no pulse before the drums.
    for (int32_t t : beats) {
        SCOPED_TRACE("beat at tick " + std::to_string(t));
        const float peak = EvaluateUniformTrack(track, t);
        EXPECT_GT(peak, EvaluateUniformTrack(track, t - 6) + 0.05f);
        EXPECT_GT(peak, EvaluateUniformTrack(track, t + 18) + 0.05f);
    }
    for (int32_t t = 0; t < DrumsEnter; t += 8) {
        EXPECT_EQ(EvaluateUniformTrack(track, t), 0.0f) << "tick " << t;
    }
}

// The hits of the soundtrack's drums, read from the song's text: each
// arrangement line places a pattern (one row per character, 16 a bar) from
// a bar, once, `xN` times or `for N` bars.
std::map<std::string, std::set<int32_t>> SongHits(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    std::map<std::string, std::string> patterns;
    std::map<std::string, std::set<int32_t>> hits;
    std::string line;
    std::string pattern;
    bool arranging = false;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        if (!(words >> first) || first[0] == '#') {
            continue;
        }
        if (first == "pattern") {
            words >> pattern;
            patterns[pattern].clear();
        } else if (first == "arrange") {
            arranging = true;
        } else if (first == "end") {
            pattern.clear();
            arranging = false;
        } else if (!pattern.empty()) {
            patterns[pattern] += line.substr(line.find_first_not_of(' '));
        } else if (arranging) {
            std::string instrument, name, count;
            words >> instrument >> name >> count;
            const std::string& rows = patterns[name];
            if (rows.empty()) {
                continue;
            }
            const int32_t bar = std::stoi(first);
            int32_t bars = static_cast<int32_t>(rows.size() / 16);
            if (count == "for") {
                words >> bars;
            } else if (!count.empty() && count[0] == 'x') {
                bars *= std::stoi(count.substr(1));
            }
            for (int32_t r = 0; r < bars * 16; ++r) {
                const char mark = rows[static_cast<size_t>(r) % rows.size()];
                if (mark == 'X' || mark == 'x' || mark == 'o') {
                    hits[instrument].insert((bar * 16 + r) * 6);
                }
            }
        }
    }
    return hits;
}

TEST(DemoTimeline, TheSparksBurstWhereTheSnareAndTheCrashesHit) {
    const ClipDesc* clip = ClipRunning(47, demo::SparksEffect);
    const UniformTrack* track = FirstTrack(clip);
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(clip->startTick, 0);
    std::map<std::string, std::set<int32_t>> song = SongHits(DEMO_SONG_PATH);
    ASSERT_FALSE(song["snare"].empty());
    const std::vector<int32_t> attacks = Attacks(*track);
    std::set<int32_t> bursts(attacks.begin(), attacks.end());
    for (int32_t t : attacks) {
        EXPECT_TRUE(song["snare"].count(t) || song["crash"].count(t))
            << "a burst at tick " << t << " on no hit";
    }
    // Every snare hit of the ride and every crash bursts.
    for (int32_t t : song["snare"]) {
        if (t >= 7680 && t < 13056) {
            EXPECT_TRUE(bursts.count(t)) << "no burst on the ride's snare at tick " << t;
        }
    }
    for (int32_t t : song["crash"]) {
        EXPECT_TRUE(bursts.count(t)) << "no burst on the crash at tick " << t;
    }
}

// The sprite table's windows in show ticks, read from the sprite layer's
// vertex stage: every third vec4 of the table is (start, end, fade, rise).
std::vector<std::pair<float, float>> SpriteWindows(const EffectDesc& e) {
    const ContentTables content = DemoContent();
    const std::string source = content.shaderSourceBlob + e.vertexSource;
    size_t at = source.find("Sprites[] = vec4[](");
    if (at == std::string::npos) {
        ADD_FAILURE() << "the sprite layer has no sprite table";
        return {};
    }
    const size_t tableEnd = source.find(';', at);
    std::vector<std::pair<float, float>> windows;
    for (int32_t row = 0; (at = source.find("vec4(", at + 1)) < tableEnd; ++row) {
        const size_t close = source.find(')', at);
        if (row % 3 == 2) {
            float v[4] = {};
            std::istringstream numbers(source.substr(at + 5, close - at - 5));
            char comma = 0;
            numbers >> v[0] >> comma >> v[1] >> comma >> v[2] >> comma >> v[3];
            windows.emplace_back(v[0], v[1]);
        }
    }
    return windows;
}

TEST(DemoTimeline, TheSpriteLayerDrawsEveryTitleInOneClipAtATime) {
    const PassDesc& pass = demo::PassTable[82];
    ASSERT_GT(pass.clipCount, 0);
    const std::vector<std::pair<float, float>> windows = SpriteWindows(*EffectOf(pass.clips[0]));
    ASSERT_FALSE(windows.empty());
    for (int32_t c = 0; c < pass.clipCount; ++c) {
        const ClipDesc& clip = pass.clips[c];
        SCOPED_TRACE("clip " + std::to_string(c));
        // One of the sprite layer's manners, all drawing the one table.
        const EffectDesc* e = EffectOf(clip);
        bool spriteLayer = false;
        for (const demo::EffectIndex manner :
             {demo::SpriteOverlayEffect, demo::SpriteRiseEffect, demo::SpriteSettleEffect,
              demo::SpriteBeatEffect, demo::SpriteDuskEffect}) {
            spriteLayer = spriteLayer || e == &demo::Effects[manner];
        }
        EXPECT_TRUE(spriteLayer);
        EXPECT_EQ(SpriteWindows(*e), windows);
        // A sprite drawn by two clips at once would blend twice.
        if (c > 0) {
            const ClipDesc& before = pass.clips[c - 1];
            EXPECT_LE(before.startTick + before.durationTicks, clip.startTick);
        }
        // A clip without a sprite in its window draws nothing.
        bool showsOne = false;
        for (const auto& [start, end] : windows) {
            showsOne = showsOne || (start < clip.startTick + clip.durationTicks && clip.startTick < end);
        }
        EXPECT_TRUE(showsOne);
    }
    // Every tick of every window lies in a clip.
    for (const auto& [start, end] : windows) {
        for (int32_t t = static_cast<int32_t>(start); t < static_cast<int32_t>(end); ++t) {
            bool covered = false;
            for (int32_t c = 0; c < pass.clipCount; ++c) {
                covered = covered || (pass.clips[c].startTick <= t &&
                                      t < pass.clips[c].startTick + pass.clips[c].durationTicks);
            }
            ASSERT_TRUE(covered) << "the sprite window " << start << " to " << end << " is bare at tick "
                                 << t;
        }
    }
}

// However their clips are cut, the light-mapped meshes drawn at a tick see the
// same daylight: their clips carry no tracks, and their effects' "e1" falls
// back to the world's daylight track, which the G-buffer clear's clip (pass
// 19, before every mesh pass) evaluates at the show's own ticks. The chimney
// smoke reads the same track as its "e2".
TEST(DemoTimeline, TheLightMappedMeshesSeeOneDaylight) {
    const PassDesc& clear = demo::PassTable[19];
    ASSERT_EQ(clear.clipCount, 1);
    ASSERT_EQ(clear.clips[0].startTick, 0);
    ASSERT_EQ(clear.clips[0].durationTicks, ShowEnd);
    const ClipData& owner = *clear.clips[0].clipData;
    ASSERT_EQ(owner.uniformTrackCount, 1);
    EXPECT_EQ(owner.uniformTracks, demo::DaylightTracks);
    for (int32_t p = 20; p <= 42; ++p) {
        const PassDesc& pass = demo::PassTable[p];
        EXPECT_GT(pass.clipCount, 0) << "pass " << p;
        for (int32_t c = 0; c < pass.clipCount; ++c) {
            const ClipDesc& clip = pass.clips[c];
            SCOPED_TRACE("pass " + std::to_string(p) + ", clip " + std::to_string(c));
            EXPECT_EQ(clip.clipData->uniformTrackCount, 0);
            const EffectDesc& effect = *EffectOf(clip);
            ASSERT_EQ(effect.uniformBindingCount, 1);
            const UniformBinding& e1 = effect.uniformBindings[0];
            EXPECT_STREQ(e1.uniformName, "e1");
            // The remap yields no track, so the binding reads its default.
            EXPECT_GE(e1.remapIndex, clip.clipData->trackRemapCount);
            EXPECT_EQ(e1.defaultTrack, &demo::DaylightTracks[0]);
            // Clips of one pass do not overlap: the mesh would be drawn twice.
            if (c > 0) {
                EXPECT_LE(pass.clips[c - 1].startTick + pass.clips[c - 1].durationTicks, clip.startTick);
            }
        }
    }
    // The chimney smoke (pass 47) takes the same hour as "e2": its clip's
    // only track is the thickness ("e1"), so a second track would take the
    // daylight's place.
    const ClipDesc* smoke = ClipRunning(47, demo::SmokeEffect);
    ASSERT_NE(smoke, nullptr);
    const EffectDesc& effect = *EffectOf(*smoke);
    ASSERT_EQ(effect.uniformBindingCount, 2);
    const UniformBinding& e2 = effect.uniformBindings[1];
    EXPECT_STREQ(e2.uniformName, "e2");
    EXPECT_GE(e2.remapIndex, smoke->clipData->trackRemapCount);
    EXPECT_EQ(e2.defaultTrack, &demo::DaylightTracks[0]);
}

// The camera takes no pass plays: animation only, and wherever they are
// evaluated the camera flies over the valley, within 128 m of the road and
// above it, with a rotation that is a unit quaternion.
TEST(DemoTimeline, TheCameraTakesNoPassPlaysFlyOverTheValley) {
    for (const demo::ClipDataIndex take : {demo::OrbitTakeData, demo::HighPassTakeData}) {
        SCOPED_TRACE("clip data " + std::to_string(take));
        const ClipData& data = demo::ClipDataRecords[take];
        EXPECT_EQ(data.effect, nullptr);
        ASSERT_NE(data.transformTrack, nullptr);
        ASSERT_GT(data.transformTrack->keyCount, 1);
        for (const PassDesc& pass : demo::PassTable) {
            for (int32_t c = 0; c < pass.clipCount; ++c) {
                EXPECT_NE(pass.clips[c].clipData, &data);
            }
        }
        const int32_t last = data.transformTrack->keys[data.transformTrack->keyCount - 1].tick;
        for (int32_t t = 0; t <= last; t += 16) {
            TransformSample s{};
            EvaluateTransformTrack(data.transformTrack, t, s);
            const double z = s.position.z;
            EXPECT_LT(std::abs(s.position.x - demo::road::X(z)), 128.0) << "tick " << t;
            EXPECT_GT(s.position.y - demo::road::Y(z), 2.0) << "tick " << t;
            EXPECT_LT(s.position.y - demo::road::Y(z), 120.0) << "tick " << t;
            const double length = std::sqrt(s.rotation.x * s.rotation.x + s.rotation.y * s.rotation.y +
                                            s.rotation.z * s.rotation.z + s.rotation.w * s.rotation.w);
            EXPECT_NEAR(length, 1.0, 1e-3) << "tick " << t;
        }
    }
}

// The clip of `pass` active at `tick`, or null.
const ClipDesc* ActiveClip(const PassDesc& pass, int32_t tick) {
    for (int32_t c = 0; c < pass.clipCount; ++c) {
        const ClipDesc& clip = pass.clips[c];
        if (clip.startTick <= tick && tick < clip.startTick + clip.durationTicks) {
            return &clip;
        }
    }
    return nullptr;
}

// The camera's pose at `tick` as pass 0 leaves it (where clips overlap the
// later one wins); unchanged where no camera clip runs and the camera holds.
void CameraPose(int32_t tick, TransformSample* pose) {
    const PassDesc& camera = demo::PassTable[0];
    for (int32_t c = 0; c < camera.clipCount; ++c) {
        const ClipDesc& clip = camera.clips[c];
        if (clip.startTick <= tick && tick < clip.startTick + clip.durationTicks) {
            EvaluateTransformTrack(clip.clipData->transformTrack, tick - clip.startTick, *pose);
        }
    }
}

// Tick by tick over the show: wherever the camera or the world's daylight
// moves a sky clip runs (the background target would otherwise show a sky
// drawn for another view), and as the sky is drawn only where no surface
// was drawn, one runs in every frame. Its time of day runs forward without
// a jump across the clips, with the sun well up while the world has its full
// daylight, and set only once the world's daylight has sunk below half.
TEST(DemoTimeline, EveryFrameHasItsSkyDrawnForItsOwnCamera) {
    const PassDesc& sky = demo::PassTable[demo::SkyPass];
    const UniformTrack* daylight = &demo::DaylightTracks[0];
    TransformSample held{};
    CameraPose(0, &held);
    int32_t moving = 0;
    int32_t movingWithoutSky = 0;
    int32_t withoutSky = 0;
    int32_t firstWithoutSky = -1;
    float previousE1 = -1.0f;
    float days = 0.0f;
    for (int32_t t = 0; t < ShowEnd; ++t) {
        TransformSample pose = held;
        CameraPose(t, &pose);
        const bool moves = t == 0 || std::memcmp(&pose, &held, sizeof(pose)) != 0 ||
                           EvaluateUniformTrack(daylight, t) != EvaluateUniformTrack(daylight, t - 1);
        held = pose;
        moving += moves ? 1 : 0;
        const ClipDesc* clip = ActiveClip(sky, t);
        if (clip == nullptr) {
            movingWithoutSky += moves ? 1 : 0;
            firstWithoutSky = firstWithoutSky < 0 ? t : firstWithoutSky;
            ++withoutSky;
            continue;
        }
        // The time of day runs on through midnight and sunrise: 1 is the
        // sunrise 0 of the next day.
        float e1 = EvaluateUniformTrack(FirstTrack(clip), t - clip->startTick) + days;
        if (previousE1 >= 0.0f && e1 < previousE1 - 0.5f) {
            days += 1.0f;
            e1 += 1.0f;
        }
        if (previousE1 >= 0.0f) {
            ASSERT_GE(e1, previousE1) << "tick " << t;
            ASSERT_LT(e1 - previousE1, 1e-3f) << "tick " << t;
        }
        previousE1 = e1;
        const double sunHeight = std::sin(2.0 * 3.14159265358979 * e1);
        const float day = EvaluateUniformTrack(daylight, t);
        if (day >= 150.0f / 255.0f) {
            ASSERT_GT(sunHeight, 0.2) << "tick " << t;
        }
        if (sunHeight < 0.0 && std::fmod(e1, 1.0f) > 0.25f) {
            ASSERT_LT(day, 0.45f) << "tick " << t;
        }
    }
    EXPECT_GT(moving, ShowEnd / 2);
    EXPECT_EQ(movingWithoutSky, 0) << "first tick without a sky: " << firstWithoutSky;
    EXPECT_EQ(withoutSky, 0) << "first tick without a sky: " << firstWithoutSky;
    // The day ends in the night: the sun well below the horizon.
    EXPECT_LT(std::sin(2.0 * 3.14159265358979 * previousE1), -0.5);
}

} // namespace
