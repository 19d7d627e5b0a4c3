#pragma once
// The command line of `capture`, parsed into one record.

#include <cstdint>
#include <limits>
#include <string>

enum class CaptureMode { Video, Still, RenderOnly };
enum class AudioCodec { Aac, Pcm };

struct CaptureOptions {
    CaptureMode mode = CaptureMode::Video;
    int32_t width = 1280;
    int32_t height = 720;
    int32_t qualityIndex = 4; // "Ultra", the setup dialog's default
    int32_t fps = 60;
    double fromTicks = 0.0;
    double toTicks = std::numeric_limits<double>::infinity(); // the show's end
    double stillTicks = 0.0;
    int32_t crf = 18; // x264's constant rate factor: lower is better and larger
    // x264's speed preset: slower ones give smaller files at the same crf.
    // veryfast keeps the encoder from outweighing llvmpipe's rendering.
    std::string preset = "veryfast";
    AudioCodec audio = AudioCodec::Aac;
    bool profile = false;
    bool timing = false;
    bool exactHistory = false; // replay every frame before the range instead of seeking
    bool help = false;
    std::string output; // the video file, or the PNG of --still
};

extern const char* const CaptureUsage;

// Option values capture shares with the player: a whole number in [low,
// high]; WxH with even sides from 16 to 8192 (what H.264 and a still at
// the same size take); a quality name of the setup dialog, in any case.
bool ParseInteger(const char* text, int32_t low, int32_t high, int32_t* value);
bool ParseSize(const char* text, int32_t* width, int32_t* height);
bool ParseQuality(const char* text, int32_t* index);

// Fills `options` from argv[1..]. False with a one-line reason in `error`
// when the command line is not one `capture` accepts.
bool ParseCaptureOptions(int argc, const char* const* argv, CaptureOptions* options, std::string* error);
