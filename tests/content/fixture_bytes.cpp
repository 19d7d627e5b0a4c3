// Writes BYTES bytes of the fixture pattern with SEED to OUT.
//   fixture_bytes OUT BYTES SEED
#include "tests/content/fixture_pattern.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: fixture_bytes OUT BYTES SEED\n", stderr);
        return 2;
    }
    const std::vector<uint8_t> bytes =
        FixturePattern(static_cast<uint32_t>(std::atoi(argv[3])), std::strtoull(argv[2], nullptr, 10));
    FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() ||
        std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 2;
    }
    return 0;
}
