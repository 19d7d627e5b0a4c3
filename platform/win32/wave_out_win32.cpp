#include "platform/platform.h"

#include <windows.h>

#include <mmsystem.h>

namespace {

static_assert(sizeof(WAVEHDR) == 48, "the header size handed to the device");
static_assert(sizeof(MMTIME) == 12, "the position record size handed to the device");

const WAVEFORMATEX SoundtrackFormat{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};

// Stays null when the device did not open, so every position query fails.
HWAVEOUT waveOut;
// Handed to the device with the buffer; both must live until the process ends.
WAVEHDR soundtrackHeader;
MMTIME position;

} // namespace

void PlatformWaveOutOpen() {
    waveOutOpen(&waveOut, WAVE_MAPPER, &SoundtrackFormat, 0, 0, CALLBACK_NULL);
}

void PlatformWaveOutWrite(const void* pcm, uint32_t bytes) {
    soundtrackHeader.lpData = static_cast<LPSTR>(const_cast<void*>(pcm));
    soundtrackHeader.dwBufferLength = bytes;
    soundtrackHeader.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
    waveOutPrepareHeader(waveOut, &soundtrackHeader, sizeof(WAVEHDR));
    waveOutWrite(waveOut, &soundtrackHeader, sizeof(WAVEHDR));
}

bool PlatformWaveOutPosition(uint32_t* sampleFrames) {
    // The device may answer in another format and change wType; the sample
    // field is read all the same, so ask for samples on every query.
    position.wType = TIME_SAMPLES;
    if (waveOutGetPosition(waveOut, &position, sizeof(MMTIME)) != MMSYSERR_NOERROR) {
        return false;
    }
    *sampleFrames = position.u.sample;
    return true;
}
