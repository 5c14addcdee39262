#pragma once
// One audio file opened for playing: decoded, converted to the output's format and handed to the
// audio output piece by piece. MP3 files go through libmpg123, which decodes them from memory as
// they play, WAV files through SDL's own reader. Both take UTF-8 names on every system.
#include <SDL.h>

#include <atomic>
#include <memory>
#include <string>

struct mpg123_handle_struct;
struct TMemoryInput;

class TSoundSource {
public:
    // Opens `path` by the decoder that its extension names ("mp3" or "wav"; another name tries
    // both). Throws EMediaError with the reason when no sound can come of the file: missing,
    // unreadable, of another kind, or holding no sound at all. No audio output is needed for this.
    static std::unique_ptr<TSoundSource> Open(const std::string& path);
    ~TSoundSource();
    TSoundSource(const TSoundSource&) = delete;
    TSoundSource& operator=(const TSoundSource&) = delete;

    // Readies the sound for an output of format `output`; false when it cannot be converted, and
    // the source then counts as played to its end.
    bool Attach(const SDL_AudioSpec& output);
    bool Attached() const { return FStream != nullptr; }

    // On the audio thread: the next `length` bytes of sound, silence once the file has ended.
    void Fill(Uint8* out, int length);
    // True once every bit of the file has been handed to the output.
    bool Finished() const { return FFinished.load(); }

private:
    TSoundSource() = default;
    static std::unique_ptr<TSoundSource> OpenWav(const std::string& path);
    static std::unique_ptr<TSoundSource> OpenMp3(const std::string& path);

    // The sound as the file holds it.
    SDL_AudioFormat FFormat = AUDIO_S16SYS;
    Uint8 FChannels = 0;
    int FRate = 0;
    Uint8* FWav = nullptr;        // a WAV file's samples, until they go into FStream
    Uint32 FWavBytes = 0;
    mpg123_handle_struct* FMp3 = nullptr;  // the MP3 decoder, fed on demand; null for WAV
    std::unique_ptr<TMemoryInput> FMp3Input;  // the MP3 file's bytes, which the decoder reads

    SDL_AudioStream* FStream = nullptr;    // converts the decoded sound to the output's format
    Uint8 FSilence = 0;
    bool FDecoded = false;        // everything the file holds is in FStream
    std::atomic<bool> FFinished{false};
};
