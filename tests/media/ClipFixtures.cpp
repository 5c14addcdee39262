/*
 * Makes synthetic AVI clips and files for the media tests. WriteClip uses FFmpeg to open the
 * container, a stream, an encoder and a scaler. It draws each frame in RGB with Picture, converts
 * it to the encoder's pixel format, encodes it, and drains the packets after every frame and again
 * after the final flush. TWriter owns every FFmpeg object, so they are freed whether WriteClip
 * returns or one of its checks throws. ReadBytes, WriteBytes and TTempFolder give the tests plain
 * file access and a scratch folder removed on destruction.
 */
#include "ClipFixtures.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace clipfixture {
namespace {

struct TWriter {
    AVFormatContext* Output = nullptr;
    AVCodecContext* Codec = nullptr;
    AVFrame* Frame = nullptr;
    AVPacket* Packet = nullptr;
    SwsContext* Scaler = nullptr;

    // The I/O is closed before the format context is freed, and only once it has been opened.
    ~TWriter()
    {
        sws_freeContext(Scaler);
        av_packet_free(&Packet);
        av_frame_free(&Frame);
        avcodec_free_context(&Codec);
        if (Output && Output->pb)
            avio_closep(&Output->pb);
        avformat_free_context(Output);
    }

    // FFmpeg reports errors as negative results. The exception unwinds through ~TWriter, which
    // releases everything allocated so far.
    void Check(int result, const char* what)
    {
        if (result < 0)
            throw std::runtime_error(std::string("writing a test clip: ") + what);
    }

    // Drains every packet the encoder has ready. EAGAIN means it wants more input, and EOF comes
    // after the flush. Timestamps are converted from the codec's 1/fps time base to the stream's,
    // which the muxer may have changed when writing the header.
    void WritePackets()
    {
        for (;;) {
            const int result = avcodec_receive_packet(Codec, Packet);
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return;
            Check(result, "avcodec_receive_packet");
            av_packet_rescale_ts(Packet, Codec->time_base, Output->streams[0]->time_base);
            Packet->stream_index = 0;
            Check(av_interleaved_write_frame(Output, Packet), "av_interleaved_write_frame");
        }
    }
};

// RGB24 with background 255, 0, 255. The square is white (255, 255, 255) over rows 8 to
// 8+SquareSide and columns from SquareLeft(frame), so its column depends on the frame number.
std::vector<std::uint8_t> Picture(int frame, int width, int height)
{
    std::vector<std::uint8_t> rgb(std::size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool square = x >= SquareLeft(frame) && x < SquareLeft(frame) + SquareSide &&
                                y >= 8 && y < 8 + SquareSide;
            std::uint8_t* p = &rgb[(std::size_t(y) * width + x) * 3];
            p[0] = 255;
            p[1] = square ? 255 : 0;
            p[2] = 255;
        }
    return rgb;
}

}  // namespace

bool WriteClip(const std::string& path, const std::string& encoder, int width, int height,
               int frames, int fps)
{
    // A missing encoder is the only case that returns false; every other failure throws.
    const AVCodec* codec = avcodec_find_encoder_by_name(encoder.c_str());
    if (!codec)
        return false;
    TWriter w;
    w.Check(avformat_alloc_output_context2(&w.Output, nullptr, "avi", path.c_str()), "output");
    AVStream* stream = avformat_new_stream(w.Output, nullptr);
    w.Codec = avcodec_alloc_context3(codec);
    if (!stream || !w.Codec)
        throw std::runtime_error("writing a test clip: out of memory");
    w.Codec->width = width;
    w.Codec->height = height;
    // With a time base of 1/fps, frame i's timestamp is simply i.
    w.Codec->time_base = AVRational{1, fps};
    w.Codec->framerate = AVRational{fps, 1};
    // A key frame at least every 4 frames, so inter-frame encoders also emit predicted frames.
    w.Codec->gop_size = 4;
    // The encoder's first listed pixel format, or BGR24 when it lists none. rawvideo is then
    // forced to BGR24 on the next line.
    w.Codec->pix_fmt = codec->pix_fmts ? codec->pix_fmts[0] : AV_PIX_FMT_BGR24;
    if (encoder == "rawvideo")
        w.Codec->pix_fmt = AV_PIX_FMT_BGR24;
    if (encoder == "mjpeg")
        w.Codec->strict_std_compliance = FF_COMPLIANCE_UNOFFICIAL;
    // Set when the container asks for codec headers to be stored once, before the encoder is
    // opened.
    if (w.Output->oformat->flags & AVFMT_GLOBALHEADER)
        w.Codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    w.Check(avcodec_open2(w.Codec, codec, nullptr), "avcodec_open2");
    w.Check(avcodec_parameters_from_context(stream->codecpar, w.Codec), "parameters");
    // Given before the header is written, since writing the header may change it.
    stream->time_base = w.Codec->time_base;
    w.Check(avio_open(&w.Output->pb, path.c_str(), AVIO_FLAG_WRITE), "avio_open");
    w.Check(avformat_write_header(w.Output, nullptr), "header");

    w.Frame = av_frame_alloc();
    w.Packet = av_packet_alloc();
    // Same size in and out, so this only converts pixel formats; point sampling keeps colours
    // unblended.
    w.Scaler = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, w.Codec->pix_fmt,
                              SWS_POINT, nullptr, nullptr, nullptr);
    if (!w.Frame || !w.Packet || !w.Scaler)
        throw std::runtime_error("writing a test clip: out of memory");
    w.Frame->format = w.Codec->pix_fmt;
    w.Frame->width = width;
    w.Frame->height = height;
    w.Check(av_frame_get_buffer(w.Frame, 0), "av_frame_get_buffer");
    for (int i = 0; i < frames; ++i) {
        // The encoder may still hold a reference to the previous picture's buffer, so a writable
        // buffer is ensured before drawing over it.
        w.Check(av_frame_make_writable(w.Frame), "av_frame_make_writable");
        const auto rgb = Picture(i, width, height);
        const std::uint8_t* source[1] = {rgb.data()};
        const int stride[1] = {width * 3};
        sws_scale(w.Scaler, source, stride, 0, height, w.Frame->data, w.Frame->linesize);
        w.Frame->pts = i;
        w.Check(avcodec_send_frame(w.Codec, w.Frame), "avcodec_send_frame");
        w.WritePackets();
    }
    // A null frame starts the flush, and the drain that follows writes the packets the encoder
    // held back.
    w.Check(avcodec_send_frame(w.Codec, nullptr), "flush");
    w.WritePackets();
    // The trailer completes the file; without it the clip is unfinished.
    w.Check(av_write_trailer(w.Output), "trailer");
    return true;
}

std::filesystem::path GlobeClip()
{
    return std::filesystem::path(ROTANIK_SOURCE_DIR) / "assets" / "GLOBE.AVI";
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // An unopenable path gives an empty vector rather than an error.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    // An existing file is truncated first.
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TTempFolder::TTempFolder()
{
    std::random_device random;
    // A random suffix keeps concurrent or repeated runs from sharing a folder.
    FPath = std::filesystem::temp_directory_path() / ("rotanik-clip-" + std::to_string(random()));
    std::filesystem::create_directories(FPath);
}

TTempFolder::~TTempFolder()
{
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing if removal fails.
    std::filesystem::remove_all(FPath, ignored);
}

}  // namespace clipfixture
