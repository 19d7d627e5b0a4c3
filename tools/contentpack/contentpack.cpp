// contentpack: packs content files into streams, decodes streams with the
// engine's own decoder, and lists the streams of the content build.
//
//   contentpack pack IN STREAM
//   contentpack unpack STREAM OUT [--capacity BYTES]
//   contentpack list [MANIFEST...]
//
// Exit codes: 0 success, 1 a stream that did not decode completely to its
// stated size, 2 usage or file errors.

#include "resources/content_allocator.h"
#include "resources/packed_stream.h"
#include "tools/contentpack/lzma_pack.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Exit code 1 is kept for a stream that decoded incompletely. File and argument problems all use
// 2.
constexpr int ExitStream = 1;
constexpr int ExitUsage = 2;
// 2^32 bytes (4 GiB). A size taken from a header without --capacity must not exceed this.
constexpr uint64_t DefaultCapacityLimit = uint64_t{1} << 32;

// Returns the usage exit code, so callers can return its result directly.
int Usage() {
    std::fputs("usage: contentpack pack IN STREAM\n"
               "       contentpack unpack STREAM OUT [--capacity BYTES]\n"
               "       contentpack list [MANIFEST...]\n",
               stderr);
    return ExitUsage;
}

// A regular file is read in one call into a block of its size: byte by byte
// into a growing vector took a measurable share of unpacking the soundtrack.
bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes) {
    std::error_code error;
    // Errors from both filesystem calls land in `error` and are checked only after the open. A
    // path that is not a regular file, such as a pipe, is read to its end instead of being sized.
    const bool regular = std::filesystem::is_regular_file(path, error);
    const uintmax_t size = regular ? std::filesystem::file_size(path, error) : 0;
    std::ifstream in(path, std::ios::binary);
    if (!in || error) {
        return false;
    }
    if (!regular) {
        bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return !in.bad();
    }
    bytes->resize(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(size));
    // A short read, as when the file shrank after it was sized, reports failure.
    return static_cast<uintmax_t>(in.gcount()) == size;
}

// Writes through a temporary file, so that a failed run never leaves a
// complete-looking output behind for the build to trust.
bool WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    // The ".part" name is truncated on each run, so a leftover from an earlier failure is
    // overwritten rather than appended to.
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        // flush fails if any earlier write failed, since the stream's failure state is sticky. The
        // closing brace closes the file before the rename.
        if (!out.flush()) {
            return false;
        }
    }
    std::error_code error;
    // rename puts the finished file in place of any existing output in a single step.
    std::filesystem::rename(temporary, path, error);
    return !error;
}

int Pack(const std::string& inPath, const std::string& streamPath) {
    std::vector<uint8_t> input;
    if (!ReadFile(inPath, &input)) {
        std::fprintf(stderr, "contentpack: cannot read %s\n", inPath.c_str());
        return ExitUsage;
    }
    std::vector<uint8_t> stream;
    std::string error;
    if (!PackBytes(input, &stream, &error)) {
        std::fprintf(stderr, "contentpack: %s: %s\n", inPath.c_str(), error.c_str());
        return ExitUsage;
    }
    // The packed size must fit the 32-bit length the stream decoder takes.
    if (stream.size() > UINT32_MAX) {
        std::fprintf(stderr, "contentpack: %s packs to %zu bytes, more than a 32-bit packed size holds\n",
                     inPath.c_str(), stream.size());
        return ExitUsage;
    }
    if (!WriteFile(streamPath, stream.data(), stream.size())) {
        std::fprintf(stderr, "contentpack: cannot write %s\n", streamPath.c_str());
        return ExitUsage;
    }
    return 0;
}

bool ParseByteCount(const char* text, uint64_t* value) {
    // Requires a leading digit, which rejects empty text, leading spaces and signs that strtoull
    // would accept, such as "-1" wrapping to a huge value.
    if (*text < '0' || *text > '9') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    *value = std::strtoull(text, &end, 10);
    // errno catches an overflowing value and `*end` catches trailing text. "4096" parses, while
    // "4k" and "99999999999999999999" fail.
    return errno == 0 && *end == '\0';
}

// The one-line verdict on a decoded stream; empty when it decoded completely.
std::string Verdict(const UnpackReport& report, const std::vector<uint8_t>& stream, uint64_t capacity) {
    char line[256];
    switch (report.status) {
    case UnpackStatus::Complete:
        return {};
    case UnpackStatus::Refused:
        // A refused header is put down to one of two causes: the stream is shorter than the
        // header, or the properties byte is out of range.
        if (stream.size() < PackedStreamHeaderSize) {
            std::snprintf(line, sizeof line, "header refused: the stream is shorter than its %u-byte header",
                          PackedStreamHeaderSize);
        } else {
            std::snprintf(line, sizeof line, "header refused: properties byte %u is not below %u", stream[0],
                          PackedStreamPropertiesLimit);
        }
        break;
    case UnpackStatus::LargerThanRoom:
        // Distinguishes a header that marks its size as unknown from one whose stated size exceeds
        // the capacity given.
        if (report.statedSize == PackedStreamSizeUnknown) {
            std::snprintf(line, sizeof line,
                          "size not stated in the header: decoded %" PRIu64
                          " bytes into a capacity of %" PRIu64,
                          report.written, capacity);
        } else {
            std::snprintf(line, sizeof line,
                          "stated size %" PRIu64 " is larger than the capacity %" PRIu64 ": decoded %" PRIu64
                          " bytes",
                          report.statedSize, capacity, report.written);
        }
        break;
    case UnpackStatus::Truncated:
        std::snprintf(line, sizeof line, "truncated data: decoded %" PRIu64 " of %" PRIu64 " bytes",
                      report.written, report.statedSize);
        break;
    case UnpackStatus::Corrupt:
        std::snprintf(line, sizeof line, "corrupt data: decoded %" PRIu64 " of %" PRIu64 " bytes",
                      report.written, report.statedSize);
        break;
    }
    return line;
}

int Unpack(int argc, char** argv) {
    // Takes exactly STREAM OUT, or STREAM OUT followed by --capacity and its value at argv[4] and
    // argv[5]. Any other shape is a usage error.
    if (argc != 4 && !(argc == 6 && std::strcmp(argv[4], "--capacity") == 0)) {
        return Usage();
    }
    const std::string streamPath = argv[2];
    const std::string outPath = argv[3];
    std::vector<uint8_t> stream;
    if (!ReadFile(streamPath, &stream)) {
        std::fprintf(stderr, "contentpack: cannot read %s\n", streamPath.c_str());
        return ExitUsage;
    }
    // Checked before decoding because the length is passed as a uint32_t below.
    if (stream.size() > UINT32_MAX) {
        std::fprintf(stderr, "contentpack: %s is larger than a 32-bit packed size\n", streamPath.c_str());
        return ExitUsage;
    }

    uint64_t capacity = 0;
    if (argc == 6) {
        if (!ParseByteCount(argv[5], &capacity)) {
            std::fprintf(stderr, "contentpack: --capacity wants a byte count, not '%s'\n", argv[5]);
            return ExitUsage;
        }
    } else if (stream.size() >= PackedStreamHeaderSize && stream[0] < PackedStreamPropertiesLimit) {
        capacity = PackedStreamUnpackedSize(stream.data());
        // Stated sizes above 4 GiB are refused rather than allocated, and the message asks for an
        // explicit capacity.
        if (capacity > DefaultCapacityLimit) {
            std::fprintf(stderr, "contentpack: %s: the header states no usable size; give --capacity BYTES\n",
                         streamPath.c_str());
            return ExitUsage;
        }
    }
    // A refused header without --capacity decodes nothing into an empty destination.

    // A new block from UnpackStream, as the loader has it, so that no copy of a
    // caller's bytes is kept while decoding. What the stream did not fill is
    // zeroed: OUT never holds stale memory. The tool's heap reports a capacity
    // it cannot allocate.
    void* destination = nullptr;
    const UnpackReport report =
        UnpackStreamReporting(stream.data(), static_cast<uint32_t>(stream.size()), &destination, capacity);
    // Zeroes from the last decoded byte to the capacity. With a capacity of 1000 and 600 bytes
    // written, bytes 600 to 999 become zero.
    std::memset(static_cast<uint8_t*>(destination) + report.written, 0, capacity - report.written);
    // OUT is always exactly `capacity` bytes long and is written even when decoding failed. The
    // verdict is checked only afterwards, so a bad stream gives both OUT and exit 1.
    const bool written = WriteFile(outPath, static_cast<const uint8_t*>(destination), capacity);
    // Released before the write result is checked, so the block is freed on every path.
    ContentRelease(destination);
    if (!written) {
        std::fprintf(stderr, "contentpack: cannot write %s\n", outPath.c_str());
        return ExitUsage;
    }
    const std::string verdict = Verdict(report, stream, capacity);
    if (!verdict.empty()) {
        std::fprintf(stderr, "contentpack: %s: %s\n", streamPath.c_str(), verdict.c_str());
        return ExitStream;
    }
    return 0;
}

// One manifest line, four tab-separated fields.
struct ManifestLine {
    std::string name;
    std::string source;
    std::string stream;
    std::string entry;
};

std::vector<ManifestLine> ReadManifest(const std::string& path) {
    std::vector<ManifestLine> lines;
    std::ifstream in(path);
    std::string text;
    // Lines with other than four fields are skipped silently. A manifest that cannot be opened
    // yields no lines.
    while (std::getline(in, text)) {
        std::vector<std::string> fields;
        std::stringstream split(text);
        for (std::string field; std::getline(split, field, '\t');) {
            fields.push_back(field);
        }
        if (fields.size() == 4) {
            lines.push_back({fields[0], fields[1], fields[2], fields[3]});
        }
    }
    return lines;
}

void ListManifest(const std::string& path) {
    std::printf("%s:\n", std::filesystem::path(path).stem().c_str());
    std::printf("  %-28s %12s %12s %7s  %s\n", "stream", "packed", "unpacked", "ratio", "table entry");
    uint64_t packedTotal = 0;
    uint64_t unpackedTotal = 0;
    for (const ManifestLine& line : ReadManifest(path)) {
        std::vector<uint8_t> stream;
        // A missing stream, or one shorter than its header, shows as "not built" and is left out
        // of the totals.
        if (!ReadFile(line.stream, &stream) || stream.size() < PackedStreamHeaderSize) {
            std::printf("  %-28s %12s %12s %7s  %s\n", line.name.c_str(), "not built", "-", "-",
                        line.entry.c_str());
            continue;
        }
        const uint64_t unpacked = PackedStreamUnpackedSize(stream.data());
        // Unpacked bytes per packed byte, so 1000 packed bytes stating 4000 unpacked show 4.00.
        // The stated size is read without the properties check used by unpack.
        const double ratio = static_cast<double>(unpacked) / static_cast<double>(stream.size());
        std::printf("  %-28s %12zu %12" PRIu64 " %7.2f  %s\n", line.name.c_str(), stream.size(), unpacked,
                    ratio, line.entry.c_str());
        packedTotal += stream.size();
        unpackedTotal += unpacked;
    }
    std::printf("  %-28s %12" PRIu64 " %12" PRIu64 "\n", "total", packedTotal, unpackedTotal);
}

int List(int argc, char** argv) {
    std::vector<std::string> manifests(argv + 2, argv + argc);
    if (manifests.empty()) {
        std::error_code error;
        // With no manifests named, every ".streams" file in the build's manifest directory is
        // listed. Sorting makes the order stable. A missing directory sets `error`, which yields
        // no manifests instead of an exception.
        for (const auto& item : std::filesystem::directory_iterator(INTRO_STREAM_MANIFEST_DIR, error)) {
            if (item.path().extension() == ".streams") {
                manifests.push_back(item.path().string());
            }
        }
        std::sort(manifests.begin(), manifests.end());
    }
    if (manifests.empty()) {
        std::puts("no packed streams in this build");
    }
    for (const std::string& manifest : manifests) {
        // A named manifest that does not exist stops the run with exit 2. Manifests before it have
        // already been printed.
        if (!std::filesystem::exists(manifest)) {
            std::fprintf(stderr, "contentpack: no manifest %s\n", manifest.c_str());
            return ExitUsage;
        }
        ListManifest(manifest);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return Usage();
    }
    const std::string verb = argv[1];
    // pack checks its own argument count here, while unpack and list check theirs in their
    // functions.
    if (verb == "pack" && argc == 4) {
        return Pack(argv[2], argv[3]);
    }
    if (verb == "unpack") {
        return Unpack(argc, argv);
    }
    if (verb == "list") {
        return List(argc, argv);
    }
    return Usage();
}
