// One media file open at a time over SDL2_mixer's music stream, which decodes MP3 and WAV alike and
// plays in the background on SDL's audio thread.
#include "media/SoundPlayer.h"

#include "media/SoundDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace {

// The music stream is one per process; this is the music last started on it, so a player can tell
// whether what is heard is its own file.
Mix_Music* GHeard = nullptr;

Mix_MusicType DecoderFor(const std::string& name) {
    std::string ext = name.substr(name.find_last_of('.') + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == "mp3") return MUS_MP3;
    if (ext == "wav") return MUS_WAV;
    return MUS_NONE;  // let the mixer recognise it by its content
}

EMediaError OpenFailure(const std::string& path, const std::string& reason) {
    return EMediaError("Cannot open \"" + path + "\": " + reason);
}

}  // namespace

struct TSoundPlayer::TImpl {
    std::string Folder;
    bool HasDevice = false;
    Mix_Music* Music = nullptr;

    // Freeing the music halts it first when it is the one being heard, and waits for the audio thread,
    // so the file falls silent at once. Nothing in stopping or closing can fail.
    void Close() {
        if (!Music) return;
        if (GHeard == Music) GHeard = nullptr;
        Mix_FreeMusic(Music);
        Music = nullptr;
    }

    void OpenAndPlay(const std::string& name) {
        Close();
        if (!HasDevice) {
            AcquireSoundDevice();
            HasDevice = true;
        }
        const std::string path = Folder + name;
        SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
        if (!file) throw OpenFailure(path, SDL_GetError());
        Mix_Music* music = Mix_LoadMUSType_RW(file, DecoderFor(name), 1);  // closes the file either way
        if (!music) throw OpenFailure(path, Mix_GetError());
        // A header that parses but leads to no sound at all is as good as no audio file.
        if (Mix_MusicDuration(music) == 0.0) {
            Mix_FreeMusic(music);
            throw OpenFailure(path, "the file holds no sound");
        }
        Music = music;
        // Once through from the start; a failure to start playing is not the caller's concern, the file
        // stays open either way. Nothing is hooked to the end of playback: the file stays open then.
        Mix_PlayMusic(Music, 0);
        GHeard = Music;
    }
};

TSoundPlayer::TSoundPlayer(std::string folder) : FImpl(new TImpl{std::move(folder)}) {}

TSoundPlayer::~TSoundPlayer() {
    FImpl->Close();
    if (FImpl->HasDevice) ReleaseSoundDevice();
    delete FImpl;
}

void TSoundPlayer::StartMusic() { FImpl->OpenAndPlay("bgmepilog.mp3"); }

void TSoundPlayer::PlayAnswerSound(bool correct) { FImpl->OpenAndPlay(correct ? "pr.wav" : "nepr.wav"); }

void TSoundPlayer::StopMusic() {
    if (!FImpl->Music) throw EMediaError("No MCI device open");
    FImpl->Close();
}

bool TSoundPlayer::IsOpen() const { return FImpl->Music != nullptr; }

bool TSoundPlayer::IsPlaying() const {
    return FImpl->Music && GHeard == FImpl->Music && Mix_PlayingMusic();
}
