/*
 * Writes H.264 video with a stereo audio track through FFmpeg. OpenVideoFile picks the container
 * from the file name, sets up both encoders and writes the header to a temporary path.
 * WriteVideoFrame converts each RGBA frame to YUV 4:2:0, and WriteAudioUpTo feeds whole audio
 * frames as the video advances. Encode moves every packet that comes out into the file.
 * FinishVideoFile drains both encoders, writes the trailer and renames the file into place, while
 * AbandonVideoFile frees everything and deletes the partial file.
 */
#include "tools/capture/video_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>

namespace {

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Sends one frame (or null to drain) and writes every packet that comes out.
bool Encode(VideoFile* file, AVCodecContext* codec, AVStream* stream, AVFrame* frame, std::string* error) {
    int result = avcodec_send_frame(codec, frame);
    if (result < 0) {
        *error = std::string("encoding failed: ") + AvError(result);
        return false;
    }
    for (;;) {
        result = avcodec_receive_packet(codec, file->packet);
        // EAGAIN means the encoder wants more input and EOF means a drain is complete; neither is
        // an error.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
            return true;
        }
        if (result < 0) {
            *error = std::string("encoding failed: ") + AvError(result);
            return false;
        }
        if (codec == file->video && file->packet->duration == 0) {
            // Every picture lasts one frame; without it the last one has no length.
            file->packet->duration = 1;
        }
        // Packets come out in the codec's time base, which the muxer may have replaced; e.g. pts
        // 30 at 1/30 becomes 15360 in a 1/15360 stream.
        av_packet_rescale_ts(file->packet, codec->time_base, stream->time_base);
        file->packet->stream_index = stream->index;
        result = av_interleaved_write_frame(file->format, file->packet);
        if (result < 0) {
            *error = "cannot write " + file->path + ": " + AvError(result);
            return false;
        }
    }
}

bool OpenVideoEncoder(const VideoFileSettings& s, VideoFile* file, std::string* error) {
    // libx264 is asked for by name first because the crf and preset options below are set for it.
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (codec == nullptr) {
        codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    }
    if (codec == nullptr) {
        *error = "no H.264 encoder in this FFmpeg (libx264 is needed)";
        return false;
    }
    file->videoStream = avformat_new_stream(file->format, nullptr);
    file->video = avcodec_alloc_context3(codec);
    if (file->videoStream == nullptr || file->video == nullptr) {
        *error = "out of memory";
        return false;
    }
    AVCodecContext* c = file->video;
    c->width = s.width;
    c->height = s.height;
    // With a time base of 1/fps, one pts step is one frame, which is what framesWritten supplies.
    c->time_base = AVRational{1, s.fps};
    c->framerate = AVRational{s.fps, 1};
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // Tags for limited-range BT.709; the scaler below is set to produce exactly that.
    c->color_range = AVCOL_RANGE_MPEG;
    c->colorspace = AVCOL_SPC_BT709;
    c->color_primaries = AVCOL_PRI_BT709;
    c->color_trc = AVCOL_TRC_BT709;
    // Containers such as MP4 want the codec headers in extradata rather than in the stream.
    if ((file->format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    av_opt_set_int(c->priv_data, "crf", s.crf, 0);
    av_opt_set(c->priv_data, "preset", s.preset.c_str(), 0);
    int result = avcodec_open2(c, codec, nullptr);
    if (result < 0) {
        *error = std::string("cannot open the H.264 encoder: ") + AvError(result);
        return false;
    }
    avcodec_parameters_from_context(file->videoStream->codecpar, c);
    file->videoStream->time_base = c->time_base;

    file->picture = av_frame_alloc();
    file->picture->format = c->pix_fmt;
    file->picture->width = c->width;
    file->picture->height = c->height;
    if (av_frame_get_buffer(file->picture, 0) < 0) {
        *error = "out of memory";
        return false;
    }
    file->scaler = sws_getContext(s.width, s.height, AV_PIX_FMT_RGBA, s.width, s.height, AV_PIX_FMT_YUV420P,
                                  SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (file->scaler == nullptr) {
        *error = "cannot set up the colour conversion";
        return false;
    }
    // Full-range RGB to limited-range BT.709, matching the stream's tags.
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    // Arguments: the source table and full range (1), the destination table and limited range (0),
    // then brightness 0 and contrast and saturation of 1.0 in 16.16 fixed point.
    sws_setColorspaceDetails(file->scaler, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    return true;
}

bool OpenAudioEncoder(const VideoFileSettings& s, VideoFile* file, std::string* error) {
    const bool pcm = s.audio == AudioCodec::Pcm;
    const AVCodecID id = pcm ? AV_CODEC_ID_PCM_S16LE : AV_CODEC_ID_AAC;
    // Checked before a stream is added, so an unsuitable container fails with a hint.
    if (avformat_query_codec(file->format->oformat, id, FF_COMPLIANCE_NORMAL) != 1) {
        *error = pcm ? "this container cannot hold PCM audio: use .mov or .mkv"
                     : "this container cannot hold AAC audio: use .mp4, .mov or .mkv";
        return false;
    }
    const AVCodec* codec = avcodec_find_encoder(id);
    if (codec == nullptr) {
        *error = pcm ? "no PCM encoder in this FFmpeg" : "no AAC encoder in this FFmpeg";
        return false;
    }
    file->audioStream = avformat_new_stream(file->format, nullptr);
    file->audio = avcodec_alloc_context3(codec);
    if (file->audioStream == nullptr || file->audio == nullptr) {
        *error = "out of memory";
        return false;
    }
    AVCodecContext* c = file->audio;
    c->sample_rate = 44100;
    // A time base of 1/44100 makes pts a sample count.
    c->time_base = AVRational{1, 44100};
    // PCM keeps interleaved int16 samples; AAC takes planar float, one plane per channel.
    c->sample_fmt = pcm ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLTP;
    c->bit_rate = pcm ? 0 : 256000;
    const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    av_channel_layout_copy(&c->ch_layout, &stereo);
    if ((file->format->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    const int result = avcodec_open2(c, codec, nullptr);
    if (result < 0) {
        *error = std::string("cannot open the audio encoder: ") + AvError(result);
        return false;
    }
    avcodec_parameters_from_context(file->audioStream->codecpar, c);
    file->audioStream->time_base = c->time_base;
    // An encoder that reports no fixed frame size gets 1024 samples per frame.
    file->audioFrameSize = c->frame_size > 0 ? c->frame_size : 1024;

    file->sound = av_frame_alloc();
    file->sound->format = c->sample_fmt;
    file->sound->sample_rate = c->sample_rate;
    file->sound->nb_samples = file->audioFrameSize;
    av_channel_layout_copy(&file->sound->ch_layout, &c->ch_layout);
    if (av_frame_get_buffer(file->sound, 0) < 0) {
        *error = "out of memory";
        return false;
    }
    return true;
}

// Encodes `count` stereo frames of `pcm` as the next audio frame.
bool EncodeAudioFrame(VideoFile* file, const int16_t* pcm, int32_t count, std::string* error) {
    AVFrame* f = file->sound;
    if (av_frame_make_writable(f) < 0) {
        *error = "out of memory";
        return false;
    }
    // Set on every call, because the last frame may be shorter than audioFrameSize.
    f->nb_samples = count;
    if (f->format == AV_SAMPLE_FMT_S16) {
        std::copy(pcm, pcm + 2 * count, reinterpret_cast<int16_t*>(f->data[0]));
    } else {
        float* left = reinterpret_cast<float*>(f->data[0]);
        float* right = reinterpret_cast<float*>(f->data[1]);
        for (int32_t i = 0; i < count; ++i) {
            // int16 maps to float in [-1, 1); e.g. -32768 becomes -1.0 and 16384 becomes 0.5.
            left[i] = static_cast<float>(pcm[2 * i]) / 32768.0f;
            right[i] = static_cast<float>(pcm[2 * i + 1]) / 32768.0f;
        }
    }
    // pts counts samples from the start of the file.
    f->pts = file->samplesWritten;
    file->samplesWritten += count;
    return Encode(file, file->audio, file->audioStream, f, error);
}

void CloseAll(VideoFile* file) {
    avcodec_free_context(&file->video);
    avcodec_free_context(&file->audio);
    av_frame_free(&file->picture);
    av_frame_free(&file->sound);
    av_packet_free(&file->packet);
    sws_freeContext(file->scaler);
    file->scaler = nullptr;
    if (file->format != nullptr) {
        avio_closep(&file->format->pb);
        avformat_free_context(file->format);
        file->format = nullptr;
    }
}

} // namespace

std::string TemporaryPathFor(const std::string& path) {
    // Same directory, so the rename stays on one file system; the extension
    // is kept so that tools reading the name see the same container.
    const size_t slash = path.find_last_of('/');
    // e.g. "out/show.mp4" gives "out/.partial-show.mp4", and "show.mp4" gives ".partial-show.mp4".
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, nameStart) + ".partial-" + path.substr(nameStart);
}

bool OpenVideoFile(const VideoFileSettings& s, VideoFile* file, std::string* error) {
    file->path = s.path;
    file->temporaryPath = TemporaryPathFor(s.path);
    av_log_set_level(AV_LOG_ERROR);
    const AVOutputFormat* format = av_guess_format(nullptr, s.path.c_str(), nullptr);
    if (format == nullptr) {
        *error = s.path + ": unknown container; name the file .mp4, .mov or .mkv";
        return false;
    }
    // The context gets the temporary path, so all writes go there until the rename.
    if (avformat_alloc_output_context2(&file->format, format, nullptr, file->temporaryPath.c_str()) < 0) {
        *error = "out of memory";
        return false;
    }
    file->packet = av_packet_alloc();
    // Both streams must exist before the header is written; a failure frees whatever was set up.
    if (!OpenVideoEncoder(s, file, error) || !OpenAudioEncoder(s, file, error)) {
        AbandonVideoFile(file);
        return false;
    }
    int result = avio_open(&file->format->pb, file->temporaryPath.c_str(), AVIO_FLAG_WRITE);
    if (result < 0) {
        *error = "cannot write " + s.path + ": " + AvError(result);
        AbandonVideoFile(file);
        return false;
    }
    AVDictionary* options = nullptr;
    // The index at the front, so that players can start before the end arrives.
    av_dict_set(&options, "movflags", "+faststart", 0);
    result = avformat_write_header(file->format, &options);
    av_dict_free(&options);
    if (result < 0) {
        *error = "cannot write " + s.path + ": " + AvError(result);
        AbandonVideoFile(file);
        return false;
    }
    file->headerWritten = true;
    return true;
}

bool WriteVideoFrame(VideoFile* file, const uint8_t* rgbaBottomUp, std::string* error) {
    AVFrame* f = file->picture;
    if (av_frame_make_writable(f) < 0) {
        *error = "out of memory";
        return false;
    }
    // A negative stride from the last row reads the picture top-down.
    const int stride = 4 * f->width;
    // e.g. for a 4x2 picture the stride is 16, and reading starts at byte 16, the top row of the
    // bottom-up buffer.
    const uint8_t* const source[1] = {rgbaBottomUp + static_cast<size_t>(f->height - 1) * stride};
    const int sourceStride[1] = {-stride};
    sws_scale(file->scaler, source, sourceStride, 0, f->height, f->data, f->linesize);
    // framesWritten grows before encoding, so it counts frames sent even if Encode then fails.
    f->pts = file->framesWritten++;
    return Encode(file, file->video, file->videoStream, f, error);
}

bool WriteAudioUpTo(VideoFile* file, const int16_t* pcm, int64_t endSample, bool last, std::string* error) {
    while (file->samplesWritten < endSample) {
        const int64_t left = endSample - file->samplesWritten;
        // Except on the last call, a short remainder waits for more samples; e.g. with 1024-sample
        // frames and 2500 samples due, two frames go out and 452 samples wait.
        if (left < file->audioFrameSize && !last) {
            return true;
        }
        const int32_t count = static_cast<int32_t>(std::min<int64_t>(left, file->audioFrameSize));
        // pcm is indexed by samplesWritten, so the caller's pointer must address the file's sample
        // 0.
        if (!EncodeAudioFrame(file, pcm + 2 * file->samplesWritten, count, error)) {
            return false;
        }
    }
    return true;
}

bool FinishVideoFile(VideoFile* file, std::string* error) {
    // Sending null drains each encoder, so the frames it still holds reach the file before the
    // trailer.
    if (!Encode(file, file->video, file->videoStream, nullptr, error) ||
        !Encode(file, file->audio, file->audioStream, nullptr, error)) {
        AbandonVideoFile(file);
        return false;
    }
    const int result = av_write_trailer(file->format);
    file->headerWritten = false;
    if (result < 0) {
        *error = "cannot write " + file->path + ": " + AvError(result);
        AbandonVideoFile(file);
        return false;
    }
    // The output is closed before the rename, so the renamed file is complete.
    CloseAll(file);
    if (std::rename(file->temporaryPath.c_str(), file->path.c_str()) != 0) {
        *error = "cannot rename " + file->temporaryPath + " to " + file->path;
        std::remove(file->temporaryPath.c_str());
        return false;
    }
    return true;
}

void AbandonVideoFile(VideoFile* file) {
    // Read before CloseAll clears the pointers; only an opened output has a temporary file to
    // remove.
    const bool opened = file->format != nullptr && file->format->pb != nullptr;
    CloseAll(file);
    if (opened) {
        std::remove(file->temporaryPath.c_str());
    }
}
