/*
 * Checks the soundtrack's three steps: unpacking into the static SoundtrackPcm buffer, queuing
 * playback on the wave-out device, and updating PlaybackClock from the device's position. The
 * playback and clock tests run against the fake platform, which records what was opened and
 * queued.
 */
#include "audio/soundtrack.h"
#include "tests/support/fake_platform.h"
#include "tools/contentpack/lzma_pack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(Soundtrack, UnpacksIntoTheStaticBufferReadingThePackedSizeThroughItsReference) {
    std::vector<uint8_t> pcm(4096);
    for (size_t i = 0; i < pcm.size(); ++i) {
        // A repeating but non-constant byte pattern, so a misplaced or skipped byte changes the
        // comparison.
        pcm[i] = static_cast<uint8_t>((i * 7 + i / 13) & 0xFF);
    }
    std::vector<uint8_t> stream;
    std::string error;
    ASSERT_TRUE(PackBytes(pcm, &stream, &error)) << error;
    // Garbage after the stream must not be read: the packed size says where it ends.
    const uint32_t packedSize = static_cast<uint32_t>(stream.size());
    // The 0xA5 tail and the 0x11 prefill show whether the unpacker read past packedSize or wrote
    // past the unpacked length.
    stream.resize(stream.size() + 64, 0xA5);
    std::memset(SoundtrackPcm, 0x11, pcm.size() + 16);

    UnpackSoundtrack(stream.data(), &packedSize);

    EXPECT_EQ(std::memcmp(SoundtrackPcm, pcm.data(), pcm.size()), 0);
    EXPECT_EQ(SoundtrackPcm[pcm.size()], 0x11) << "bytes past the stated size stay untouched";
}

TEST(Soundtrack, PlaybackQueuesTheWholeBufferOnce) {
    ResetFakePlatform();
    StartSoundtrackPlayback();
    EXPECT_TRUE(Fake.waveOutOpened);
    EXPECT_EQ(Fake.waveOutData, static_cast<const void*>(SoundtrackPcm));
    // The byte count of the single queued block is pinned: the whole buffer is handed to the
    // device at once.
    EXPECT_EQ(Fake.waveOutBytes, 39393212u);
}

TEST(Soundtrack, ClockFollowsTheDeviceAndAFailedQueryLeavesItAlone) {
    ResetFakePlatform();
    Fake.waveOutOpens = false;
    StartSoundtrackPlayback();
    // The clock is set by hand so the test can see that a failed query leaves it as it was. The
    // device failed to open just above.
    PlaybackClock = PlaybackClockState{2.0, 150.4, 0.5, 2.0, 9};
    EXPECT_FALSE(UpdateClockFromDevice());
    EXPECT_EQ(PlaybackClock.seconds, 2.0);
    EXPECT_EQ(PlaybackClock.previousSeconds, 2.0);

    ResetFakePlatform();
    StartSoundtrackPlayback();
    // The device position counts sample frames at 44100 per second, so this is 3.0 s.
    Fake.waveOutPosition = 3 * 44100;
    EXPECT_TRUE(UpdateClockFromDevice());
    EXPECT_EQ(PlaybackClock.seconds, 3.0);
    // The delta is 1.0 because PlaybackClock kept seconds = 2.0 from the hand-set state above, and
    // neither ResetFakePlatform nor StartSoundtrackPlayback cleared it. The frame counter stays 9,
    // so the device update does not advance it.
    EXPECT_EQ(PlaybackClock.deltaSeconds, 1.0);
    EXPECT_EQ(PlaybackClock.frameCounter, 9u);
}

} // namespace
