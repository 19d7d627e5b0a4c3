#include "platform/linux/linux_platform.h"
#include "platform/platform.h"
#include "platform/player_platform.h"

#include <SDL.h>

#include <cstring>
#include <dlfcn.h>

// Wave-out on SDL audio. SDL pulls the buffer from its own thread through the
// callback; the main thread only asks for the position. Everything the two
// share is read and written under the device lock.

namespace {

constexpr int SampleRate = 44100;
constexpr int BytesPerFrame = 4;
constexpr Uint16 CallbackFrames = 512;

SDL_AudioDeviceID device;

struct Playback {
    const Uint8* pcm;
    Uint32 totalFrames;
    // Frames copied out by the callbacks so far.
    Uint32 fedFrames;
    // The chunk before the latest callback's, and when that callback ran. SDL
    // calls back only after it has handed the previous chunk to the output, so
    // this chunk has reached the output while the latest one may not have yet.
    Uint32 handedStart;
    Uint32 handedFrames;
    Uint64 handedTime;
    Uint32 latestStart;
    Uint32 latestFrames;
};
Playback playback;

void FillOutput(void*, Uint8* out, int bytes) {
    const Uint32 requested = static_cast<Uint32>(bytes) / BytesPerFrame;
    const Uint32 remaining = playback.totalFrames - playback.fedFrames;
    const Uint32 frames = requested < remaining ? requested : remaining;
    std::memcpy(out, playback.pcm + static_cast<size_t>(playback.fedFrames) * BytesPerFrame,
                static_cast<size_t>(frames) * BytesPerFrame);
    std::memset(out + static_cast<size_t>(frames) * BytesPerFrame, 0,
                static_cast<size_t>(requested - frames) * BytesPerFrame + bytes % BytesPerFrame);
    playback.handedStart = playback.latestStart;
    playback.handedFrames = playback.latestFrames;
    playback.handedTime = SDL_GetPerformanceCounter();
    playback.latestStart = playback.fedFrames;
    playback.latestFrames = frames;
    playback.fedFrames += frames;
}

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// SDL may fall back to ALSA, whose library prints its errors to stderr when
// no device answers. The demo shows no messages: give the library (the same
// instance SDL loads later) a handler that drops them. The handle is kept.
void SilenceAlsaErrors() {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW);
    if (alsa == nullptr) {
        return;
    }
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetErrorHandler = int (*)(ErrorHandler);
    if (auto set = reinterpret_cast<SetErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(&IgnoreAlsaError);
    }
}

} // namespace

void PlatformWaveOutOpen() {
    InstallStopSignalHandlers();
    SilenceAlsaErrors();
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = SampleRate;
    wanted.format = AUDIO_S16LSB;
    wanted.channels = 2;
    wanted.samples = CallbackFrames;
    wanted.callback = FillOutput;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the hardware wants.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
}

void PlatformWaveOutWrite(const void* pcm, uint32_t bytes) {
    if (device == 0) {
        return;
    }
    SDL_LockAudioDevice(device);
    playback = Playback{static_cast<const Uint8*>(pcm), bytes / BytesPerFrame, 0, 0, 0, 0, 0, 0};
    SDL_UnlockAudioDevice(device);
    SDL_PauseAudioDevice(device, 0);
}

bool PlatformWaveOutPosition(uint32_t* sampleFrames) {
    if (device == 0) {
        return false;
    }
    SDL_LockAudioDevice(device);
    const Playback now = playback;
    SDL_UnlockAudioDevice(device);
    // Everything before the handed chunk has been played. Within it, count the
    // frames that real time says have played since it reached the output,
    // never more than the chunk holds.
    const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - now.handedTime) /
                           static_cast<double>(SDL_GetPerformanceFrequency());
    const double sinceHanded = elapsed * SampleRate;
    Uint32 withinChunk = now.handedFrames;
    if (sinceHanded < static_cast<double>(now.handedFrames)) {
        withinChunk = static_cast<Uint32>(sinceHanded);
    }
    *sampleFrames = now.handedStart + withinChunk;
    return true;
}

void PlatformWaveOutSeek(uint32_t sampleFrame) {
    if (device == 0) {
        return;
    }
    SDL_LockAudioDevice(device);
    const Uint32 frame = sampleFrame < playback.totalFrames ? sampleFrame : playback.totalFrames;
    // Nothing handed yet from the new place: the position reads `frame` until
    // the next callback hands its first chunk.
    playback.fedFrames = frame;
    playback.handedStart = frame;
    playback.handedFrames = 0;
    playback.handedTime = SDL_GetPerformanceCounter();
    playback.latestStart = frame;
    playback.latestFrames = 0;
    SDL_UnlockAudioDevice(device);
}

void PlatformWaveOutPause(bool paused) {
    if (device != 0) {
        SDL_PauseAudioDevice(device, paused ? 1 : 0);
    }
}
