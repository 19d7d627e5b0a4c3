// `capture` over the starter show, with the song the build rendered read in
// place of the packed soundtrack: the capture program exactly as shipped, on
// a content that loads in seconds and stays put while the demo's grows.
#include "audio/soundtrack.h"
#include "content/starter/tables.h"
#include "core/content_tables.h"
#include "tools/capture/run_capture.h"

#include <cstdio>

ContentTables Content = StarterContent();

int main(int argc, char** argv) {
    FILE* song = std::fopen(INTRO_SONG_PCM, "rb");
    const size_t read = song != nullptr ? std::fread(SoundtrackPcm, 1, SoundtrackBytes, song) : 0;
    if (song != nullptr) {
        std::fclose(song);
    }
    if (read != SoundtrackBytes) {
        std::fprintf(stderr, "capture_fixture: cannot read %s\n", INTRO_SONG_PCM);
        return 1;
    }
    return RunCapture(argc, argv);
}
