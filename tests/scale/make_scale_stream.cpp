// make_scale_stream OUT: packs the image of an 8192 x 8192 x 3 RGBA8 array
// (805306368 bytes) into one stream, for the test of the engine at the
// content's largest sizes. Each layer is one colour, so the stream stays
// small; the last texel of each layer carries a marker of its own.
#include "tests/scale/scale_image.h"
#include "tools/contentpack/lzma_pack.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_scale_stream OUT\n");
        return 2;
    }
    std::vector<uint8_t> image(static_cast<size_t>(ScaleImageBytes));
    const int64_t layerTexels = static_cast<int64_t>(ScaleSize) * ScaleSize;
    for (int32_t layer = 0; layer < ScaleLayers; ++layer) {
        uint8_t* texels = image.data() + layer * layerTexels * 4;
        for (int64_t i = 0; i < layerTexels; ++i) {
            ScaleLayerColour(layer, texels + i * 4);
        }
        ScaleMarkerColour(layer, texels + (layerTexels - 1) * 4);
    }
    std::vector<uint8_t> stream;
    std::string error;
    if (!PackBytes(image, &stream, &error)) {
        std::fprintf(stderr, "make_scale_stream: %s\n", error.c_str());
        return 1;
    }
    FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr || std::fwrite(stream.data(), 1, stream.size(), out) != stream.size() ||
        std::fclose(out) != 0) {
        std::fprintf(stderr, "make_scale_stream: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
