#include "media/SoundSource.h"

#include "media/SoundPlayer.h"

#include <mpg123.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

std::string Extension(const std::string& path) {
    const auto dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.') return {};
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

struct TMp3Deleter {
    void operator()(mpg123_handle* mp3) const {
        mpg123_close(mp3);
        mpg123_delete(mp3);
    }
};

}  // namespace

TSoundSource::TSoundSource(SDL_AudioStream* stream, mpg123_handle_struct* mp3, Uint8 silence)
    : FStream(stream), FMp3(mp3), FSilence(silence), FDecoded(mp3 == nullptr) {}

TSoundSource::~TSoundSource() {
    SDL_FreeAudioStream(FStream);
    if (FMp3) TMp3Deleter{}(FMp3);
}

std::unique_ptr<TSoundSource> TSoundSource::Open(const std::string& path, const SDL_AudioSpec& output) {
    const std::string ext = Extension(path);
    if (ext == "mp3") return OpenMp3(path, output);
    if (ext == "wav") return OpenWav(path, output);
    try {
        return OpenWav(path, output);
    } catch (const EMediaError&) {
        return OpenMp3(path, output);
    }
}

// A WAV file is small: it is read and converted whole at once.
std::unique_ptr<TSoundSource> TSoundSource::OpenWav(const std::string& path, const SDL_AudioSpec& output) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) throw EMediaError(SDL_GetError());
    SDL_AudioSpec spec{};
    Uint8* samples = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV_RW(file, 1, &spec, &samples, &bytes)) throw EMediaError(SDL_GetError());
    const Uint32 frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
    bytes -= frameBytes ? bytes % frameBytes : 0;
    if (bytes == 0) {
        SDL_FreeWAV(samples);
        throw EMediaError("the file holds no sound");
    }
    SDL_AudioStream* stream =
        SDL_NewAudioStream(spec.format, spec.channels, spec.freq, output.format, output.channels, output.freq);
    const bool converted = stream && SDL_AudioStreamPut(stream, samples, static_cast<int>(bytes)) == 0 &&
                           SDL_AudioStreamFlush(stream) == 0;
    SDL_FreeWAV(samples);
    if (!converted) {
        const std::string reason = SDL_GetError();
        SDL_FreeAudioStream(stream);
        throw EMediaError(reason);
    }
    return std::unique_ptr<TSoundSource>(new TSoundSource(stream, nullptr, output.silence));
}

// An MP3 file is decoded as it plays, a little ahead of the output.
std::unique_ptr<TSoundSource> TSoundSource::OpenMp3(const std::string& path, const SDL_AudioSpec& output) {
    mpg123_init();  // does nothing in a current libmpg123; older ones need it once
    int error = MPG123_OK;
    std::unique_ptr<mpg123_handle, TMp3Deleter> mp3(mpg123_new(nullptr, &error));
    if (!mp3) throw EMediaError(mpg123_plain_strerror(error));
    // The program writes no log; a file that is no MP3 is refused, not reported on the console.
    mpg123_param(mp3.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    if (mpg123_open(mp3.get(), path.c_str()) != MPG123_OK) throw EMediaError(mpg123_strerror(mp3.get()));
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(mp3.get(), &rate, &channels, &encoding) != MPG123_OK)
        throw EMediaError(mpg123_strerror(mp3.get()));
    // One fixed output format for the whole file, which the stream below converts for the output.
    mpg123_format_none(mp3.get());
    if (mpg123_format(mp3.get(), rate, channels, MPG123_ENC_SIGNED_16) != MPG123_OK)
        throw EMediaError(mpg123_strerror(mp3.get()));
    // A header that parses but leads to no sound at all is as good as no audio file.
    if (mpg123_length(mp3.get()) == 0) throw EMediaError("the file holds no sound");
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(channels), static_cast<int>(rate),
                                                 output.format, output.channels, output.freq);
    if (!stream) throw EMediaError(SDL_GetError());
    return std::unique_ptr<TSoundSource>(new TSoundSource(stream, mp3.release(), output.silence));
}

void TSoundSource::Fill(Uint8* out, int length) {
    while (!FDecoded && SDL_AudioStreamAvailable(FStream) < length) {
        unsigned char chunk[16384];
        size_t decoded = 0;
        const int result = mpg123_read(FMp3, chunk, sizeof chunk, &decoded);
        if (decoded > 0) SDL_AudioStreamPut(FStream, chunk, static_cast<int>(decoded));
        // The end of the file, or damage past which nothing more can be heard; a read that brings
        // nothing at all ends it too, so the audio thread never spins.
        if ((result != MPG123_OK && result != MPG123_NEW_FORMAT) || (result == MPG123_OK && decoded == 0)) {
            FDecoded = true;
            SDL_AudioStreamFlush(FStream);
        }
    }
    int got = SDL_AudioStreamGet(FStream, out, length);
    if (got < 0) got = 0;
    if (got < length) std::memset(out + got, FSilence, static_cast<size_t>(length - got));
    if (FDecoded && SDL_AudioStreamAvailable(FStream) == 0) FFinished = true;
}
