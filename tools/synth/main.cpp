// synth: renders a song text into raw 16-bit stereo PCM at 44100 Hz, and
// optionally the same sound as a WAV file for listening.
//
//   synth SONG OUT.pcm [--wav OUT.wav] [--frames N] [--report] [--only NAME,...]
//
// --report prints each instrument's level and how hard the master worked;
// --only plays just the named instruments, to listen to parts on their own.

#include "audio/playback_clock.h"
#include "tools/synth/render.h"
#include "tools/synth/song.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Every malformed command line ends here; exit code 2 keeps usage errors apart from the read,
// parse and write failures, which return 1.
int Usage() {
    std::fprintf(stderr,
                 "usage: synth SONG OUT.pcm [--wav OUT.wav] [--frames N] [--report] [--only NAME,...]\n");
    return 2;
}

// Appends the low `bytes` bytes of `value`, least significant first; for example, 44100 (0xAC44)
// with 4 bytes gives 44 AC 00 00.
void PutLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

// Builds the 44-byte canonical WAV header, fixed at 44100 Hz, 2 channels and 16 bits to match the
// raw PCM. The RIFF size 36 + dataBytes is the whole file minus the 8 bytes of "RIFF" and that
// size field.
std::string WavHeader(uint32_t dataBytes) {
    std::string h = "RIFF";
    PutLe(h, 36 + dataBytes, 4);
    h += "WAVEfmt ";
    PutLe(h, 16, 4);
    PutLe(h, 1, 2);         // PCM
    PutLe(h, 2, 2);         // channels
    PutLe(h, 44100, 4);     // sample rate
    PutLe(h, 44100 * 4, 4); // bytes per second
    PutLe(h, 4, 2);         // block align
    PutLe(h, 16, 2);        // bits per sample
    h += "data";
    PutLe(h, dataBytes, 4);
    return h;
}

// An empty `prefix` gives the raw PCM file and a WAV header gives the listening copy. The final
// stream state reports a failed open as well as a failed write.
bool WriteFile(const char* path, const std::string& prefix, const std::vector<int16_t>& pcm) {
    std::ofstream out(path, std::ios::binary);
    out.write(prefix.data(), static_cast<std::streamsize>(prefix.size()));
    // Samples little-endian regardless of the host.
    std::string bytes(pcm.size() * 2, '\0');
    for (size_t i = 0; i < pcm.size(); ++i) {
        // Casting to unsigned keeps the two's-complement bits, so -2 becomes 0xFFFE and is stored
        // as FE FF.
        const uint16_t s = static_cast<uint16_t>(pcm[i]);
        bytes[i * 2] = static_cast<char>(s & 0xFF);
        bytes[i * 2 + 1] = static_cast<char>(s >> 8);
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Reads report.instruments by the song's instrument index, so it needs one entry per instrument.
// -999 dB is printed for silence, where log10(0) would be minus infinity.
void PrintReport(const Song& song, const RenderReport& report) {
    std::printf("%-12s %8s %8s %8s\n", "instrument", "rms dB", "peak dB", "seconds");
    for (size_t i = 0; i < song.instruments.size(); ++i) {
        const InstrumentLevel& level = report.instruments[i];
        const double rms = level.frames > 0 ? std::sqrt(level.sumSquares / level.frames) : 0.0;
        std::printf("%-12s %8.1f %8.1f %8.1f\n", song.instruments[i].name.c_str(),
                    rms > 0.0 ? 20.0 * std::log10(rms) : -999.0,
                    level.peak > 0.0 ? 20.0 * std::log10(level.peak) : -999.0, level.frames / 44100.0);
    }
    std::printf("compressor: up to %.1f dB; limiter: up to %.1f dB, more than 1 dB for %.1f s\n",
                report.master.compressorMaxDb, report.master.limiterMaxDb,
                report.master.limitedFrames / 44100.0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        return Usage();
    }
    const char* wavPath = nullptr;
    int64_t frames = SoundtrackFrames;
    bool printReport = false;
    std::string only;
    // Options start after SONG and OUT. An option that needs a value but comes last fails its `i +
    // 1 < argc` test and falls through to Usage.
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--wav") == 0 && i + 1 < argc) {
            wavPath = argv[++i];
        } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
            // Commas around the list let a name match only as a whole: "--only bass,lead" gives
            // ",bass,lead,", and ",bass2," is not found in it.
            only = "," + std::string(argv[++i]) + ",";
        } else if (std::strcmp(argv[i], "--report") == 0) {
            printReport = true;
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            // Text that is not a number parses as 0 and is rejected by the check below.
            frames = std::strtoll(argv[++i], nullptr, 10);
            if (frames <= 0) {
                return Usage();
            }
        } else {
            return Usage();
        }
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "synth: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    Song song;
    std::string error;
    if (!ParseSong(text.str(), &song, &error)) {
        std::fprintf(stderr, "synth: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // Only placements are filtered; song.instruments stays intact, so placement.instrument indices
    // and the report's rows keep their meaning.
    if (!only.empty()) {
        std::vector<Placement> kept;
        for (const Placement& placement : song.placements) {
            if (only.find("," + song.instruments[placement.instrument].name + ",") != std::string::npos) {
                kept.push_back(placement);
            }
        }
        song.placements = kept;
    }
    RenderReport report;
    const std::vector<int16_t> pcm = RenderSong(song, frames, &report);
    if (printReport) {
        PrintReport(song, report);
    }
    // The raw PCM is written first. The WAV copy is attempted only if that succeeds, with a data
    // size of two bytes per sample.
    if (!WriteFile(argv[2], "", pcm)) {
        std::fprintf(stderr, "synth: cannot write %s\n", argv[2]);
        return 1;
    }
    if (wavPath != nullptr && !WriteFile(wavPath, WavHeader(static_cast<uint32_t>(pcm.size() * 2)), pcm)) {
        std::fprintf(stderr, "synth: cannot write %s\n", wavPath);
        return 1;
    }
    return 0;
}
