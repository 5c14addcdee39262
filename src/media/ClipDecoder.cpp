#include "media/ClipDecoder.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/platform/Files.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace {

struct TInputCloser {
    void operator()(AVFormatContext* input) const { avformat_close_input(&input); }
};
struct TCodecFreer {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct TPacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct TFrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct TScalerFreer {
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};

using TInput = std::unique_ptr<AVFormatContext, TInputCloser>;
using TCodec = std::unique_ptr<AVCodecContext, TCodecFreer>;
using TPacket = std::unique_ptr<AVPacket, TPacketFreer>;
using TFrame = std::unique_ptr<AVFrame, TFrameFreer>;

bool FileFitsLimits(const std::string& fileName, const TClipLimits& limits)
{
    std::uint64_t size = 0;
    return PathKindOf(fileName) == pkFile && !FileSizeOf(fileName, size) && size > 0 && size <= limits.MaxFileBytes;
}

// Only the AVI reader and only the local file: whatever bytes lie in the program folder, FFmpeg
// gets no chance to guess another container or to follow a reference elsewhere. Its file protocol
// takes the name as UTF-8 on every system.
TInput OpenAvi(const std::string& fileName)
{
    const AVInputFormat* avi = av_find_input_format("avi");
    if (!avi)
        return nullptr;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* raw = nullptr;
    const std::string url = "file:" + fileName;
    const int result = avformat_open_input(&raw, url.c_str(), avi, &options);
    av_dict_free(&options);
    if (result < 0)
        return nullptr;  // avformat_open_input frees the context on failure
    return TInput(raw);
}

int FramePeriodMs(const AVStream& stream)
{
    AVRational rate = stream.avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        rate = av_inv_q(stream.time_base);  // an AVI video stream counts time in frames
    double period = 100.0;                  // 10 frames a second when the header says nothing
    if (rate.num > 0 && rate.den > 0)
        period = 1000.0 * rate.den / rate.num;
    if (!std::isfinite(period))
        period = 100.0;
    period = std::clamp(period, double(MinFramePeriodMs), double(MaxFramePeriodMs));
    return static_cast<int>(std::lround(period));
}

class TFrameCollector {
public:
    TFrameCollector(TClip& clip, const TClipLimits& limits) : FClip(clip), FLimits(limits) {}

    // Converts one decoded picture to RGBA and keeps it; false when it cannot or may not.
    bool Add(const AVFrame& frame)
    {
        if (frame.width != FClip.Width || frame.height != FClip.Height)
            return false;  // a clip whose pictures change size is no clip the area can show
        const std::size_t bytes = std::size_t(FClip.Width) * std::size_t(FClip.Height) * 4;
        if (FClip.Frames.size() >= FLimits.MaxFrames || FDecodedBytes + bytes > FLimits.MaxDecodedBytes)
            return false;
        FScaler.reset(sws_getCachedContext(FScaler.release(), frame.width, frame.height,
                                           static_cast<AVPixelFormat>(frame.format), FClip.Width,
                                           FClip.Height, AV_PIX_FMT_RGBA, SWS_POINT, nullptr,
                                           nullptr, nullptr));
        if (!FScaler)
            return false;
        std::vector<std::uint8_t> rgba(bytes);
        std::uint8_t* planes[4] = {rgba.data(), nullptr, nullptr, nullptr};
        int strides[4] = {FClip.Width * 4, 0, 0, 0};
        if (sws_scale(FScaler.get(), frame.data, frame.linesize, 0, frame.height, planes, strides) !=
            FClip.Height)
            return false;
        FClip.Frames.push_back(std::move(rgba));
        FDecodedBytes += bytes;
        return true;
    }

    // An empty chunk in an AVI file stands for the previous picture once more.
    bool RepeatLast()
    {
        if (FClip.Frames.empty())
            return true;  // nothing to repeat yet: the chunk shows nothing
        const std::size_t bytes = FClip.Frames.back().size();
        if (FClip.Frames.size() >= FLimits.MaxFrames || FDecodedBytes + bytes > FLimits.MaxDecodedBytes)
            return false;
        FClip.Frames.push_back(FClip.Frames.back());
        FDecodedBytes += bytes;
        return true;
    }

private:
    TClip& FClip;
    const TClipLimits& FLimits;
    std::size_t FDecodedBytes = 0;
    std::unique_ptr<SwsContext, TScalerFreer> FScaler;
};

// Takes every picture the decoder has ready; false on a decoding error or a refused picture.
bool DrainDecoder(AVCodecContext& codec, AVFrame& frame, TFrameCollector& collector)
{
    for (;;) {
        const int result = avcodec_receive_frame(&codec, &frame);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0)
            return false;
        const bool kept = collector.Add(frame);
        av_frame_unref(&frame);
        if (!kept)
            return false;
    }
}

}  // namespace

std::optional<TClip> DecodeClip(const std::string& fileName, const TClipLimits& limits)
{
    // The program writes no log; a broken clip is simply no clip.
    av_log_set_level(AV_LOG_QUIET);

    if (!FileFitsLimits(fileName, limits))
        return std::nullopt;
    TInput input = OpenAvi(fileName);
    if (!input)
        return std::nullopt;

    const AVCodec* decoder = nullptr;
    const int streamIndex = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (streamIndex < 0 || !decoder)
        return std::nullopt;
    const AVStream& stream = *input->streams[streamIndex];
    const AVCodecParameters& parameters = *stream.codecpar;
    if (parameters.width <= 0 || parameters.height <= 0 || parameters.width > limits.MaxSide ||
        parameters.height > limits.MaxSide)
        return std::nullopt;

    TCodec codec(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), &parameters) < 0)
        return std::nullopt;
    codec->thread_count = 1;  // the program has one thread; the frames are few and small
    if (avcodec_open2(codec.get(), decoder, nullptr) < 0)
        return std::nullopt;

    TClip clip;
    clip.Width = parameters.width;
    clip.Height = parameters.height;
    clip.FramePeriodMs = FramePeriodMs(stream);

    TPacket packet(av_packet_alloc());
    TFrame frame(av_frame_alloc());
    if (!packet || !frame)
        return std::nullopt;
    TFrameCollector collector(clip, limits);

    std::size_t packetsRead = 0;
    std::int64_t videoChunks = 0;
    for (;;) {
        const int result = av_read_frame(input.get(), packet.get());
        if (result == AVERROR_EOF)
            break;
        if (result < 0 || ++packetsRead > limits.MaxPackets)
            return std::nullopt;
        if (packet->stream_index != streamIndex) {
            av_packet_unref(packet.get());
            continue;
        }
        ++videoChunks;
        if (packet->flags & AV_PKT_FLAG_CORRUPT)
            return std::nullopt;  // a chunk cut short by the end of the file
        bool fine = true;
        if (packet->size == 0)
            fine = collector.RepeatLast();
        else
            fine = avcodec_send_packet(codec.get(), packet.get()) >= 0 &&
                   DrainDecoder(*codec, *frame, collector);
        av_packet_unref(packet.get());
        if (!fine)
            return std::nullopt;
    }
    if (avcodec_send_packet(codec.get(), nullptr) < 0 || !DrainDecoder(*codec, *frame, collector))
        return std::nullopt;

    // A file cut short may still hold whole chunks; its header tells how many there should be.
    if (stream.nb_frames > 0 && videoChunks < stream.nb_frames)
        return std::nullopt;
    if (clip.Frames.empty())
        return std::nullopt;
    return clip;
}
