#pragma once
// One audio file opened for playing: decoded, converted to the output's format and handed to the
// audio output piece by piece. MP3 files go through libmpg123, WAV files through SDL's own reader.
#include <SDL.h>

#include <atomic>
#include <memory>
#include <string>

struct mpg123_handle_struct;

class TSoundSource {
public:
    // Opens `path` for an output of format `output`, by the decoder that its extension names
    // ("mp3" or "wav"; another name tries both). Throws EMediaError with the reason when no sound
    // can come of the file: missing, unreadable, of another kind, or holding no sound at all.
    static std::unique_ptr<TSoundSource> Open(const std::string& path, const SDL_AudioSpec& output);
    ~TSoundSource();
    TSoundSource(const TSoundSource&) = delete;
    TSoundSource& operator=(const TSoundSource&) = delete;

    // On the audio thread: the next `length` bytes of sound, silence once the file has ended.
    void Fill(Uint8* out, int length);
    // True once every bit of the file has been handed to the output.
    bool Finished() const { return FFinished.load(); }

private:
    TSoundSource(SDL_AudioStream* stream, mpg123_handle_struct* mp3, Uint8 silence);
    static std::unique_ptr<TSoundSource> OpenWav(const std::string& path, const SDL_AudioSpec& output);
    static std::unique_ptr<TSoundSource> OpenMp3(const std::string& path, const SDL_AudioSpec& output);

    SDL_AudioStream* FStream;     // converts the decoded sound to the output's format
    mpg123_handle_struct* FMp3;   // the MP3 decoder, fed on demand; null for WAV (all in FStream)
    Uint8 FSilence;
    bool FDecoded;                // everything the file holds is in FStream
    std::atomic<bool> FFinished{false};
};
