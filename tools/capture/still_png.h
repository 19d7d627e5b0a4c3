#pragma once
// One captured frame as an 8-bit RGB PNG, written under a temporary name and
// renamed into place.

#include <cstdint>
#include <string>

// `rgbaBottomUp`: width x height RGBA8 pixels, bottom row first; alpha is
// dropped, as a screen shows the picture opaque.
bool WriteStillPng(const std::string& path, int32_t width, int32_t height, const uint8_t* rgbaBottomUp,
                   std::string* error);
