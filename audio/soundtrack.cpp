/*
 * Decodes the packed soundtrack into the static PCM buffer, queues it on the wave-out device, and
 * turns each answered position query into clock time.
 */
#include "audio/soundtrack.h"

#include "platform/platform.h"
#include "resources/packed_stream.h"

uint8_t SoundtrackPcm[SoundtrackBytes];

void UnpackSoundtrack(const uint8_t* stream, const uint32_t* packedSize) {
    // Set beforehand so UnpackStream fills the static buffer in place.
    void* destination = SoundtrackPcm;
    UnpackStream(stream, *packedSize, &destination, SoundtrackBytes);
}

void StartSoundtrackPlayback() {
    PlatformWaveOutOpen();
    PlatformWaveOutWrite(SoundtrackPcm, SoundtrackBytes);
}

bool UpdateClockFromDevice() {
    uint32_t sampleFrames = 0;
    if (!PlatformWaveOutPosition(&sampleFrames)) {
        return false;
    }
    UpdatePlaybackClock(sampleFrames);
    return true;
}
