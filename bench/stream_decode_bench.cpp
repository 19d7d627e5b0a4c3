// Decoding throughput of UnpackStream against xz --format=lzma -dc on the same
// ~40 MB stream: 16-bit stereo PCM-like data, packed as the content packer
// packs the soundtrack. Prints the throughput ratio (UnpackStream / xz).

#include "resources/packed_stream.h"
#include "tools/contentpack/lzma_pack.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <string>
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

struct Fixture {
    std::vector<uint8_t> stream;
    uint64_t unpackedSize = 0;
    std::string path;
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

Fixture& Stream() {
    static Fixture fixture = [] {
        Fixture f;
        const std::vector<uint8_t> pcm = SongLikePcm();
        std::string error;
        if (!PackBytes(pcm, &f.stream, &error)) {
            std::fprintf(stderr, "packing failed: %s\n", error.c_str());
            std::exit(1);
        }
        f.unpackedSize = pcm.size();
        char path[] = "/tmp/stream_decode_benchXXXXXX";
        const int fd = mkstemp(path);
        if (fd < 0 || write(fd, f.stream.data(), f.stream.size()) != static_cast<ssize_t>(f.stream.size())) {
            std::perror("stream file");
            std::exit(1);
        }
        close(fd);
        f.path = path;
        std::printf("stream: %zu bytes packed, %llu unpacked\n", f.stream.size(),
                    static_cast<unsigned long long>(f.unpackedSize));
        return f;
    }();
    return fixture;
}

struct Timing {
    double seconds = 0;
    int64_t runs = 0;
};
Timing UnpackTiming;
Timing XzTiming;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// As the loader does it: a new block per stream, decoded straight into it.
void BM_UnpackStream(benchmark::State& state) {
    const Fixture& f = Stream();
    for (auto _ : state) {
        const double start = Now();
        void* destination = nullptr;
        UnpackStream(f.stream.data(), static_cast<uint32_t>(f.stream.size()), &destination, f.unpackedSize);
        benchmark::DoNotOptimize(destination);
        PlatformFree(destination);
        UnpackTiming.seconds += Now() - start;
        ++UnpackTiming.runs;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.unpackedSize));
}

// xz reads the stream file and writes to /dev/null.
void BM_XzDecode(benchmark::State& state) {
    const Fixture& f = Stream();
    for (auto _ : state) {
        const double start = Now();
        const pid_t child = fork();
        if (child == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            execlp("xz", "xz", "--format=lzma", "-dc", f.path.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("xz failed");
            break;
        }
        XzTiming.seconds += Now() - start;
        ++XzTiming.runs;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.unpackedSize));
}

BENCHMARK(BM_UnpackStream)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_XzDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (UnpackTiming.runs > 0 && XzTiming.runs > 0) {
        const double unpack = UnpackTiming.seconds / static_cast<double>(UnpackTiming.runs);
        const double xz = XzTiming.seconds / static_cast<double>(XzTiming.runs);
        const double megabytes = static_cast<double>(Stream().unpackedSize) / 1e6;
        std::printf("UnpackStream %.1f MB/s, xz %.1f MB/s, throughput ratio %.3f\n", megabytes / unpack,
                    megabytes / xz, xz / unpack);
    }
    if (!Stream().path.empty()) {
        unlink(Stream().path.c_str());
    }
    return 0;
}
