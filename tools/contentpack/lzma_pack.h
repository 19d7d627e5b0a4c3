#pragma once
// Packs bytes into the stream format the engine decodes: an LZMA alone stream
// with properties 0x5D (lc 3, lp 0, pb 2), a 32768-byte dictionary, the exact
// unpacked size in the header and no end mark.

#include <cstdint>
#include <string>
#include <vector>

// False, with a message in `error`, when the encoder refuses.
bool PackBytes(const std::vector<uint8_t>& input, std::vector<uint8_t>* stream, std::string* error);
