/*
 * PackBytes sets up a raw LZMA1 encoder from the options ContentEncoderOptions gives, then writes
 * the 13-byte header itself: one properties byte, the dictionary size in 4 bytes and the input
 * size in 8, all little-endian. The raw encoder's output follows, collected in 64 KiB chunks until
 * the encoder reports the end of the stream.
 */
#include "tools/contentpack/lzma_pack.h"

#include "resources/packed_stream.h"

#include <lzma.h>

namespace {

// Preset 6 tuned to the content's model: the size of the window bounds the
// decoder's working memory, the model gives properties byte 0x5D.
bool ContentEncoderOptions(lzma_options_lzma* options) {
    // lzma_lzma_preset returns true when it fails.
    if (lzma_lzma_preset(options, 6)) {
        return false;
    }
    options->dict_size = ContentDictionarySize;
    options->lc = 3;
    options->lp = 0;
    options->pb = 2;
    options->ext_flags = 0; // no end mark: the header states the size
    return true;
}

void AppendLittleEndian(std::vector<uint8_t>* out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out->push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

} // namespace

bool PackBytes(const std::vector<uint8_t>& input, std::vector<uint8_t>* stream, std::string* error) {
    lzma_options_lzma options{};
    if (!ContentEncoderOptions(&options)) {
        *error = "LZMA preset unavailable";
        return false;
    }
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream encoder = LZMA_STREAM_INIT;
    lzma_ret ret = lzma_raw_encoder(&encoder, filters);
    if (ret != LZMA_OK) {
        *error = "LZMA encoder refused its options (" + std::to_string(ret) + ")";
        return false;
    }

    stream->clear();
    // The properties byte is (pb*5 + lp)*9 + lc. Here (2*5 + 0)*9 + 3 = 93.
    stream->push_back(static_cast<uint8_t>((options.pb * 5 + options.lp) * 9 + options.lc));
    AppendLittleEndian(stream, options.dict_size, 4);
    AppendLittleEndian(stream, input.size(), 8);

    encoder.next_in = input.data();
    encoder.avail_in = input.size();
    uint8_t chunk[1 << 16];
    do {
        encoder.next_out = chunk;
        encoder.avail_out = sizeof chunk;
        ret = lzma_code(&encoder, LZMA_FINISH);
        stream->insert(stream->end(), chunk, chunk + (sizeof chunk - encoder.avail_out));
    } while (ret == LZMA_OK);
    lzma_end(&encoder);
    if (ret != LZMA_STREAM_END) {
        *error = "LZMA encoder failed (" + std::to_string(ret) + ")";
        return false;
    }
    return true;
}
