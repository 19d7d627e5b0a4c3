// `capture` over the starter show, with a made-up soundtrack in place of the
// packed song: the capture program exactly as shipped, on a content that
// loads in seconds and needs no demo content built.
//   capture_fixture --write-soundtrack FILE   writes that soundtrack's PCM
//   capture_fixture [capture's arguments]     runs capture
#include "audio/soundtrack.h"
#include "content/starter/tables.h"
#include "core/content_tables.h"
#include "tools/capture/run_capture.h"

#include <cstdio>
#include <cstring>

ContentTables Content = StarterContent();

namespace {

// Noise from a linear congruential generator: every sample differs from its
// neighbours, so a sound cut one sample off or from the wrong place shows.
void FillSoundtrack() {
    uint32_t state = 12345;
    for (uint32_t i = 0; i < SoundtrackBytes; ++i) {
        state = state * 1664525u + 1013904223u;
        SoundtrackPcm[i] = static_cast<uint8_t>(state >> 24);
    }
}

} // namespace

int main(int argc, char** argv) {
    FillSoundtrack();
    if (argc == 3 && std::strcmp(argv[1], "--write-soundtrack") == 0) {
        FILE* file = std::fopen(argv[2], "wb");
        const bool written =
            file != nullptr && std::fwrite(SoundtrackPcm, 1, SoundtrackBytes, file) == SoundtrackBytes;
        if (file != nullptr) {
            std::fclose(file);
        }
        return written ? 0 : 1;
    }
    return RunCapture(argc, argv);
}
