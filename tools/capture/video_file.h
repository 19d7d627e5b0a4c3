#pragma once
// A video file written with FFmpeg's libraries: H.264 (yuv420p, BT.709) and
// the soundtrack as AAC or 16-bit PCM, in the container the file name's
// extension names. Written under a temporary name beside the output and
// renamed when finished, so a failed or abandoned file leaves nothing behind.

#include "tools/capture/capture_options.h"

#include <cstdint>
#include <string>

struct AVFormatContext;
struct AVCodecContext;
struct AVStream;
struct AVFrame;
struct AVPacket;
struct SwsContext;

struct VideoFileSettings {
    std::string path;
    int32_t width;
    int32_t height;
    int32_t fps;
    int32_t crf;
    std::string preset;
    AudioCodec audio;
};

struct VideoFile {
    std::string path;
    std::string temporaryPath;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    int64_t framesWritten = 0;
    int64_t samplesWritten = 0;
    int32_t audioFrameSize = 0; // samples per audio frame the encoder takes
    bool headerWritten = false;
};

// Opens the temporary file and both encoders. False with a reason in `error`,
// having removed whatever it created.
bool OpenVideoFile(const VideoFileSettings& settings, VideoFile* file, std::string* error);

// Encodes one picture of RGBA8 rows, bottom row first (as glReadPixels gives
// them); alpha is ignored. Frames are numbered from 0 in call order.
bool WriteVideoFrame(VideoFile* file, const uint8_t* rgbaBottomUp, std::string* error);

// Encodes the soundtrack's 16-bit stereo frames up to `endSample` frames from
// the file's start, whole encoder frames only unless `last` is set.
bool WriteAudioUpTo(VideoFile* file, const int16_t* pcm, int64_t endSample, bool last, std::string* error);

// Drains both encoders, writes the trailer and renames the file into place.
bool FinishVideoFile(VideoFile* file, std::string* error);

// Closes everything and removes the temporary file. Safe to call on a file
// that is closed already.
void AbandonVideoFile(VideoFile* file);

// The temporary name written before the rename.
std::string TemporaryPathFor(const std::string& path);
