// Decoding cost of UnpackStream against liblzma and xz on the same streams: a
// synthetic ~40 MB song-like PCM stream packed as the content packer packs the
// soundtrack, and this build's real soundtrack stream. Each round runs every
// decoder once, in an order rotated from round to round, so that machine load
// falls on all of them alike; ratios are taken within a round and reported as
// min / median / max over the rounds. A throughput ratio above 1 means
// UnpackStream (or contentpack) is the faster.
//
// Usage: stream_decode_bench [--rounds N] [--no-synthetic] [--decoders KEY,...]
//                            [STREAM.lzma ...]
// Without STREAM arguments the build's soundtrack stream is used. Decoder keys:
// unpack, unpack-touched, liblzma, xz, contentpack, xz-file.

#include "resources/packed_stream.h"
#include "tools/contentpack/lzma_pack.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <lzma.h>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

void* PlatformAllocate(size_t bytes) {
    void* block = std::malloc(bytes == 0 ? 1 : bytes);
    if (block == nullptr) {
        std::abort();
    }
    return block;
}

void PlatformFree(void* block) {
    std::free(block);
}

namespace {

constexpr size_t SampleFrames = 10'000'000; // 40 MB of 16-bit stereo

struct Stream {
    std::string name;
    std::string path;
    std::vector<uint8_t> bytes;
    uint64_t unpackedSize = 0;
};

// A few detuned tones with a noise floor and an envelope: compresses like a
// synthesized song, not like silence.
std::vector<uint8_t> SongLikePcm() {
    std::vector<uint8_t> pcm(SampleFrames * 4);
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 300.0f);
    for (size_t i = 0; i < SampleFrames; ++i) {
        const double t = static_cast<double>(i) / 44100.0;
        const double envelope = 0.5 + 0.5 * std::sin(t * 2.0 * M_PI * 188.0 / 60.0);
        const double tone = std::sin(t * 2.0 * M_PI * 220.0) + 0.5 * std::sin(t * 2.0 * M_PI * 330.7) +
                            0.25 * std::sin(t * 2.0 * M_PI * 55.0);
        for (int channel = 0; channel < 2; ++channel) {
            const double value = 9000.0 * envelope * tone * (channel == 0 ? 1.0 : 0.9) + noise(random);
            const int16_t sample = static_cast<int16_t>(std::lround(std::clamp(value, -32768.0, 32767.0)));
            pcm[i * 4 + channel * 2] = static_cast<uint8_t>(sample);
            pcm[i * 4 + channel * 2 + 1] = static_cast<uint8_t>(static_cast<uint16_t>(sample) >> 8);
        }
    }
    return pcm;
}

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "stream_decode_bench: %s\n", what.c_str());
    std::exit(1);
}

std::string TemporaryPath(const char* stem) {
    std::string path = std::string("/tmp/") + stem + "XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0) {
        Fail("cannot create a temporary file");
    }
    close(fd);
    return path;
}

Stream SyntheticStream() {
    Stream s;
    s.name = "synthetic";
    const std::vector<uint8_t> pcm = SongLikePcm();
    std::string error;
    if (!PackBytes(pcm, &s.bytes, &error)) {
        Fail("packing failed: " + error);
    }
    s.unpackedSize = pcm.size();
    s.path = TemporaryPath("stream_decode_bench");
    std::ofstream(s.path, std::ios::binary)
        .write(reinterpret_cast<const char*>(s.bytes.data()), static_cast<std::streamsize>(s.bytes.size()));
    return s;
}

bool FileStream(const std::string& path, Stream* s) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return false;
    }
    s->bytes.resize(static_cast<size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(s->bytes.data()), static_cast<std::streamsize>(s->bytes.size()));
    if (!in || s->bytes.size() < PackedStreamHeaderSize) {
        return false;
    }
    s->name = path.substr(path.find_last_of('/') + 1);
    s->path = path;
    s->unpackedSize = PackedStreamUnpackedSize(s->bytes.data());
    return s->unpackedSize != PackedStreamSizeUnknown;
}

// One run: CPU seconds (user and system, page faults included), wall seconds
// and minor page faults.
struct Sample {
    double user = 0;
    double system = 0;
    double wall = 0;
    long faults = 0;
    double Cpu() const { return user + system; }
};

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

double WallNow() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Measures `work` on this thread.
template <typename Work> Sample InThread(Work work) {
    rusage before{};
    rusage after{};
    getrusage(RUSAGE_THREAD, &before);
    const double start = WallNow();
    work();
    const double end = WallNow();
    getrusage(RUSAGE_THREAD, &after);
    return {Seconds(after.ru_utime) - Seconds(before.ru_utime),
            Seconds(after.ru_stime) - Seconds(before.ru_stime), end - start,
            after.ru_minflt - before.ru_minflt};
}

// Measures a child process whose standard output goes to `output`.
Sample Child(const std::vector<std::string>& command, const std::string& output) {
    const double start = WallNow();
    const pid_t child = fork();
    if (child == 0) {
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        std::vector<char*> argv;
        for (const std::string& a : command) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double end = WallNow();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        Fail(command[0] + " failed");
    }
    return {Seconds(usage.ru_utime), Seconds(usage.ru_stime), end - start, usage.ru_minflt};
}

struct Decoder {
    const char* key;
    const char* name;
    Sample (*run)(const Stream&);
};

// As the loader does it: a new block per stream.
Sample UnpackNewBlock(const Stream& s) {
    return InThread([&] {
        void* destination = nullptr;
        UnpackStream(s.bytes.data(), static_cast<uint32_t>(s.bytes.size()), &destination, s.unpackedSize);
        PlatformFree(destination);
    });
}

// Into a block whose pages are already mapped: the decoding alone, without the
// page faults of a fresh block.
Sample UnpackTouchedBlock(const Stream& s) {
    std::vector<uint8_t> block(s.unpackedSize, 1);
    void* destination = block.data();
    return InThread([&] {
        UnpackStream(s.bytes.data(), static_cast<uint32_t>(s.bytes.size()), &destination, s.unpackedSize);
    });
}

// liblzma's decoder on the same terms: a new block, the whole stream at once.
void LiblzmaDecode(const Stream& s, void* block) {
    lzma_stream z = LZMA_STREAM_INIT;
    if (lzma_alone_decoder(&z, UINT64_MAX) != LZMA_OK) {
        Fail("lzma_alone_decoder refused");
    }
    z.next_in = s.bytes.data();
    z.avail_in = s.bytes.size();
    z.next_out = static_cast<uint8_t*>(block);
    z.avail_out = s.unpackedSize;
    const lzma_ret result = lzma_code(&z, LZMA_FINISH);
    const bool ended = result == LZMA_STREAM_END || (result == LZMA_OK && z.avail_out == 0);
    lzma_end(&z);
    if (!ended) {
        Fail("liblzma could not decode " + s.name);
    }
}

Sample LiblzmaNewBlock(const Stream& s) {
    return InThread([&] {
        void* block = std::malloc(s.unpackedSize);
        LiblzmaDecode(s, block);
        std::free(block);
    });
}

// The command-line comparison: xz streams through a small buffer to its output.
Sample XzToNull(const Stream& s) {
    return Child({"xz", "--format=lzma", "-dc", s.path}, "/dev/null");
}

std::string OutputFile;

Sample XzToFile(const Stream& s) {
    return Child({"xz", "--format=lzma", "-dc", s.path}, OutputFile);
}

Sample ContentpackToFile(const Stream& s) {
    return Child({INTRO_CONTENTPACK, "unpack", s.path, OutputFile}, "/dev/null");
}

const Decoder Decoders[] = {
    {"unpack", "UnpackStream, new block", UnpackNewBlock},
    {"unpack-touched", "UnpackStream, touched block", UnpackTouchedBlock},
    {"liblzma", "liblzma, new block", LiblzmaNewBlock},
    {"xz", "xz -dc > /dev/null", XzToNull},
    {"contentpack", "contentpack unpack > file", ContentpackToFile},
    {"xz-file", "xz -dc > file", XzToFile},
};
constexpr size_t DecoderCount = sizeof Decoders / sizeof Decoders[0];

// The pairs whose ratio is reported: time of `other` / time of `ours`.
const struct {
    size_t ours;
    size_t other;
} Pairs[] = {{0, 2}, {0, 3}, {4, 5}};

struct Spread {
    double min, median, max;
};

Spread SpreadOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    return {values.front(), median, values.back()};
}

// Checks once that UnpackStream decodes the stream exactly as liblzma does, so
// that the timings compare equal work.
void CheckAgreement(const Stream& s) {
    std::vector<uint8_t> reference(s.unpackedSize);
    LiblzmaDecode(s, reference.data());
    std::vector<uint8_t> ours(s.unpackedSize);
    void* destination = ours.data();
    const UnpackReport report = UnpackStreamReporting(s.bytes.data(), static_cast<uint32_t>(s.bytes.size()),
                                                      &destination, ours.size());
    if (report.status != UnpackStatus::Complete || ours != reference) {
        Fail("UnpackStream and liblzma disagree on " + s.name);
    }
}

// The decoders a run measures (--decoders), all by default.
std::vector<bool> Chosen(DecoderCount, true);

void Measure(const Stream& s, int rounds) {
    CheckAgreement(s);
    std::printf("\n%s: %zu bytes packed, %llu unpacked, %d rounds\n", s.name.c_str(), s.bytes.size(),
                static_cast<unsigned long long>(s.unpackedSize), rounds);
    std::vector<std::vector<Sample>> samples(DecoderCount);
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < DecoderCount; ++i) {
            const size_t d = (i + static_cast<size_t>(round)) % DecoderCount;
            if (Chosen[d]) {
                samples[d].push_back(Decoders[d].run(s));
            }
        }
    }

    const double megabytes = static_cast<double>(s.unpackedSize) / 1e6;
    std::printf("  %-28s %22s %8s %8s %8s %9s %8s\n", "decoder", "CPU s min/median/max", "user s", "sys s",
                "wall s", "CPU MB/s", "faults");
    for (size_t d = 0; d < DecoderCount; ++d) {
        if (!Chosen[d]) {
            continue;
        }
        std::vector<double> cpu, user, system, wall, faults;
        for (const Sample& x : samples[d]) {
            cpu.push_back(x.Cpu());
            user.push_back(x.user);
            system.push_back(x.system);
            wall.push_back(x.wall);
            faults.push_back(static_cast<double>(x.faults));
        }
        const Spread c = SpreadOf(cpu);
        std::printf("  %-28s %6.3f/%6.3f/%6.3f    %8.3f %8.3f %8.3f %9.1f %8.0f\n", Decoders[d].name, c.min,
                    c.median, c.max, SpreadOf(user).median, SpreadOf(system).median, SpreadOf(wall).median,
                    megabytes / c.median, SpreadOf(faults).median);
    }

    std::printf("  throughput ratio, per round (min / median / max):\n");
    for (const auto& pair : Pairs) {
        if (!Chosen[pair.ours] || !Chosen[pair.other]) {
            continue;
        }
        std::vector<double> cpu, user, wall;
        for (int round = 0; round < rounds; ++round) {
            const Sample& ours = samples[pair.ours][static_cast<size_t>(round)];
            const Sample& other = samples[pair.other][static_cast<size_t>(round)];
            cpu.push_back(other.Cpu() / ours.Cpu());
            user.push_back(other.user / ours.user);
            wall.push_back(other.wall / ours.wall);
        }
        const Spread c = SpreadOf(cpu);
        const Spread u = SpreadOf(user);
        const Spread w = SpreadOf(wall);
        std::printf("  %s vs %s:\n    CPU %.3f / %.3f / %.3f   user %.3f / %.3f / %.3f   wall %.3f / %.3f / "
                    "%.3f\n",
                    Decoders[pair.ours].name, Decoders[pair.other].name, c.min, c.median, c.max, u.min,
                    u.median, u.max, w.min, w.median, w.max);
    }
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 7;
    bool synthetic = true;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--no-synthetic") {
            synthetic = false;
        } else if (arg == "--decoders" && i + 1 < argc) {
            const std::string list = std::string(",") + argv[++i] + ",";
            for (size_t d = 0; d < DecoderCount; ++d) {
                Chosen[d] = list.find(std::string(",") + Decoders[d].key + ",") != std::string::npos;
            }
        } else if (arg.rfind("--", 0) == 0) {
            Fail("usage: stream_decode_bench [--rounds N] [--no-synthetic] [--decoders KEY,...] "
                 "[STREAM.lzma ...]");
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.empty()) {
        paths.push_back(INTRO_SOUNDTRACK_STREAM);
    }

    OutputFile = TemporaryPath("stream_decode_bench_out");
    std::vector<Stream> streams;
    std::vector<std::string> temporaries{OutputFile};
    if (synthetic) {
        streams.push_back(SyntheticStream());
        temporaries.push_back(streams.back().path);
    }
    for (const std::string& path : paths) {
        Stream s;
        if (!FileStream(path, &s)) {
            Fail("cannot read a stream with a stated size from " + path);
        }
        streams.push_back(std::move(s));
    }
    for (const Stream& s : streams) {
        Measure(s, rounds);
        std::fflush(stdout);
    }
    for (const std::string& path : temporaries) {
        unlink(path.c_str());
    }
    return 0;
}
