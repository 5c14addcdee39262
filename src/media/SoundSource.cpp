#include "media/SoundSource.h"

#include "media/MediaError.h"

#include <mpg123.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/platform/Files.h"
#include "core/platform/Paths.h"

// An MP3 file read whole, which the decoder reads and seeks in as in the file itself. The music
// file is a few hundred kilobytes; reading it through the platform's own file reading spares
// libmpg123 from opening names itself, which on Windows would need them in the ANSI code page.
struct TMemoryInput {
    std::string Bytes;
    std::size_t Position = 0;
};

namespace {

mpg123_ssize_t ReadInput(void* handle, void* buffer, size_t count) {
    auto& input = *static_cast<TMemoryInput*>(handle);
    const std::size_t taken = std::min(count, input.Bytes.size() - input.Position);
    std::memcpy(buffer, input.Bytes.data() + input.Position, taken);
    input.Position += taken;
    return static_cast<mpg123_ssize_t>(taken);
}

off_t SeekInput(void* handle, off_t offset, int whence) {
    auto& input = *static_cast<TMemoryInput*>(handle);
    const off_t base = whence == SEEK_SET ? 0
                       : whence == SEEK_CUR ? static_cast<off_t>(input.Position)
                                            : static_cast<off_t>(input.Bytes.size());
    const off_t target = base + offset;
    if (target < 0 || static_cast<std::size_t>(target) > input.Bytes.size()) return -1;
    input.Position = static_cast<std::size_t>(target);
    return target;
}

std::string Extension(const std::string& path) {
    const std::string name = FileNamePart(path);
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    std::string ext = name.substr(dot + 1);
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

TSoundSource::~TSoundSource() {
    SDL_FreeAudioStream(FStream);
    if (FWav) SDL_FreeWAV(FWav);
    if (FMp3) TMp3Deleter{}(FMp3);
}

std::unique_ptr<TSoundSource> TSoundSource::Open(const std::string& path) {
    const std::string ext = Extension(path);
    if (ext == "mp3") return OpenMp3(path);
    if (ext == "wav") return OpenWav(path);
    try {
        return OpenWav(path);
    } catch (const EMediaError&) {
        return OpenMp3(path);
    }
}

// A WAV file is small: it is read whole at once.
std::unique_ptr<TSoundSource> TSoundSource::OpenWav(const std::string& path) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) throw EMediaError(SDL_GetError());
    std::unique_ptr<TSoundSource> source(new TSoundSource);
    SDL_AudioSpec spec{};
    if (!SDL_LoadWAV_RW(file, 1, &spec, &source->FWav, &source->FWavBytes)) throw EMediaError(SDL_GetError());
    const Uint32 frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
    source->FWavBytes -= frameBytes ? source->FWavBytes % frameBytes : 0;
    if (source->FWavBytes == 0) throw EMediaError("the file holds no sound");
    source->FFormat = spec.format;
    source->FChannels = spec.channels;
    source->FRate = spec.freq;
    return source;
}

// An MP3 file is decoded as it plays, a little ahead of the output.
std::unique_ptr<TSoundSource> TSoundSource::OpenMp3(const std::string& path) {
    std::unique_ptr<TSoundSource> source(new TSoundSource);
    source->FMp3Input = std::make_unique<TMemoryInput>();
    if (const TSystemError failed = ReadWholeFile(path, source->FMp3Input->Bytes))
        throw EMediaError(SystemErrorText(failed.Code));
    mpg123_init();  // does nothing in a current libmpg123; older ones need it once
    int error = MPG123_OK;
    source->FMp3 = mpg123_new(nullptr, &error);
    mpg123_handle* mp3 = source->FMp3;
    if (!mp3) throw EMediaError(mpg123_plain_strerror(error));
    // The program writes no log; a file that is no MP3 is refused, not reported on the console.
    mpg123_param(mp3, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    if (mpg123_replace_reader_handle(mp3, ReadInput, SeekInput, nullptr) != MPG123_OK ||
        mpg123_open_handle(mp3, source->FMp3Input.get()) != MPG123_OK)
        throw EMediaError(mpg123_strerror(mp3));
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(mp3, &rate, &channels, &encoding) != MPG123_OK) throw EMediaError(mpg123_strerror(mp3));
    // One fixed output format for the whole file, which the stream converts for the output.
    mpg123_format_none(mp3);
    if (mpg123_format(mp3, rate, channels, MPG123_ENC_SIGNED_16) != MPG123_OK)
        throw EMediaError(mpg123_strerror(mp3));
    // A header that parses but leads to no sound at all is as good as no audio file.
    if (mpg123_length(mp3) == 0) throw EMediaError("the file holds no sound");
    source->FFormat = AUDIO_S16SYS;
    source->FChannels = static_cast<Uint8>(channels);
    source->FRate = static_cast<int>(rate);
    return source;
}

bool TSoundSource::Attach(const SDL_AudioSpec& output) {
    if (FStream) return true;
    FSilence = output.silence;
    FStream = SDL_NewAudioStream(FFormat, FChannels, FRate, output.format, output.channels, output.freq);
    bool fine = FStream != nullptr;
    if (fine && FWav) {
        fine = SDL_AudioStreamPut(FStream, FWav, static_cast<int>(FWavBytes)) == 0 &&
               SDL_AudioStreamFlush(FStream) == 0;
        SDL_FreeWAV(FWav);
        FWav = nullptr;
        FDecoded = true;
    }
    if (!fine) {
        FDecoded = true;
        FFinished = true;
    }
    return fine;
}

void TSoundSource::Fill(Uint8* out, int length) {
    if (!FStream) {
        std::memset(out, FSilence, static_cast<size_t>(length));
        return;
    }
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
