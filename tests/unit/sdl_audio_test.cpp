// Wave-out of the Linux layer on SDL's real audio drivers. Each case runs in a
// child process of its own: the layer opens its device once per process.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <unistd.h>

namespace {

constexpr uint32_t Frames = 20000;

std::vector<uint8_t> TestPcm() {
    std::vector<uint8_t> pcm(Frames * 4);
    for (size_t i = 0; i < pcm.size(); ++i) {
        pcm[i] = static_cast<uint8_t>(1 + i % 251); // no zero bytes
    }
    return pcm;
}

std::string DeviceFile() {
    return ::testing::TempDir() + "sdl_audio_test_" + std::to_string(getpid()) + ".raw";
}

long FileSize(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : 0;
}

// Plays the test buffer on the disk driver and checks every position against
// what the driver has written out so far. Exits 0 when all went well. A null
// delay leaves the driver at its real-time pace.
void PlayOnDisk(const char* delay) {
    const std::string file = DeviceFile();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    if (delay != nullptr) {
        setenv("SDL_DISKAUDIODELAY", delay, 1);
    } else {
        unsetenv("SDL_DISKAUDIODELAY");
    }
    static const std::vector<uint8_t> pcm = TestPcm();
    PlatformWaveOutOpen();
    uint32_t position = 99;
    if (!PlatformWaveOutPosition(&position) || position != 0) {
        std::exit(10);
    }
    PlatformWaveOutWrite(pcm.data(), static_cast<uint32_t>(pcm.size()));
    uint32_t previous = 0;
    for (int i = 0; i < 2000000; ++i) {
        if (!PlatformWaveOutPosition(&position)) {
            std::exit(11);
        }
        // Never ahead of what reached the output, never backwards, never past
        // the end. The driver writes through a stdio buffer, so the file may
        // trail what it was handed by up to that buffer.
        if (static_cast<long>(position) * 4 > FileSize(file) + BUFSIZ || position < previous ||
            position > Frames) {
            std::exit(12);
        }
        previous = position;
        if (position == Frames) {
            break;
        }
        usleep(200);
    }
    if (position != Frames) {
        std::exit(13);
    }
    // The end stays the end while the device plays silence.
    usleep(50000);
    if (!PlatformWaveOutPosition(&position) || position != Frames) {
        std::exit(14);
    }
    unlink(file.c_str());
    std::exit(0);
}

TEST(SdlWaveOut, PositionTrailsTheOutputAndEndsExactlyAtTheLastFrame) {
    EXPECT_EXIT(PlayOnDisk("0"), ::testing::ExitedWithCode(0), "");
}

TEST(SdlWaveOut, PositionTrailsTheOutputAtRealTimePace) {
    EXPECT_EXIT(PlayOnDisk(nullptr), ::testing::ExitedWithCode(0), "");
}

void OpenWithoutDriver() {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    PlatformWaveOutOpen();
    static const std::vector<uint8_t> pcm = TestPcm();
    PlatformWaveOutWrite(pcm.data(), static_cast<uint32_t>(pcm.size()));
    uint32_t position = 0;
    std::exit(PlatformWaveOutPosition(&position) ? 1 : 0);
}

TEST(SdlWaveOut, ADeviceThatDidNotOpenFailsThePositionQuery) {
    EXPECT_EXIT(OpenWithoutDriver(), ::testing::ExitedWithCode(0), "");
}

} // namespace
