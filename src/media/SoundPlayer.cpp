// One media file open at a time over SDL2_mixer's music stream, which decodes MP3 and WAV alike and
// plays in the background on SDL's audio thread.
#include "media/SoundPlayer.h"

#include "media/SoundDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cctype>
#include <optional>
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
    using TClock = std::chrono::steady_clock;

    std::string Folder;
    bool HasDevice = false;
    Mix_Music* Music = nullptr;
    bool PlayedOut = false;  // a file played to its end, still open, whose decoder has been let go
    std::optional<TClock::time_point> SilentSince;

    bool IsHeard() const { return Music && GHeard == Music && Mix_PlayingMusic(); }

    void ReleaseDevice() {
        if (!HasDevice) return;
        ReleaseSoundDevice();
        HasDevice = false;
    }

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
        PlayedOut = false;
        SilentSince.reset();
        const std::string path = Folder + name;
        SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
        if (!file) throw OpenFailure(path, SDL_GetError());  // a missing file needs no output
        if (!HasDevice) {
            try {
                AcquireSoundDevice();
            } catch (...) {
                SDL_RWclose(file);
                throw;
            }
            HasDevice = true;
        }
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

TSoundPlayer::TSoundPlayer(std::string folder) : FImpl(new TImpl) { FImpl->Folder = std::move(folder); }

TSoundPlayer::~TSoundPlayer() {
    FImpl->Close();
    FImpl->ReleaseDevice();
    delete FImpl;
}

void TSoundPlayer::StartMusic() { FImpl->OpenAndPlay("bgmepilog.mp3"); }

void TSoundPlayer::PlayAnswerSound(bool correct) { FImpl->OpenAndPlay(correct ? "pr.wav" : "nepr.wav"); }

void TSoundPlayer::StopMusic() {
    if (!IsOpen()) throw EMediaError("No MCI device open");
    FImpl->Close();
    FImpl->PlayedOut = false;
}

bool TSoundPlayer::IsOpen() const { return FImpl->Music != nullptr || FImpl->PlayedOut; }

bool TSoundPlayer::IsPlaying() const { return FImpl->IsHeard(); }

void TSoundPlayer::ReleaseOutputAfterSilence(std::chrono::milliseconds quiet) {
    TImpl& impl = *FImpl;
    if (!impl.HasDevice || impl.IsHeard()) {
        impl.SilentSince.reset();
        return;
    }
    const auto now = TImpl::TClock::now();
    if (!impl.SilentSince) impl.SilentSince = now;
    if (now - *impl.SilentSince < quiet) return;
    // Closing waits for SDL's audio thread to drain, a tenth of a second or so; it happens once,
    // after a stretch in which nothing was heard.
    if (impl.Music) {
        impl.Close();
        impl.PlayedOut = true;
    }
    impl.ReleaseDevice();
    impl.SilentSince.reset();
}

bool TSoundPlayer::HoldsOutput() const { return FImpl->HasDevice; }
