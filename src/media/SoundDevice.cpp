// Opening SDL's audio output lazily, with the silent "dummy" driver as the fallback: the program and
// its tests must run the same on a school computer without speakers as on one with them.
#include "media/SoundDevice.h"

#include "media/MediaError.h"
#include "media/SoundSource.h"

#include <cstring>
#include <string>

#include "core/platform/Machine.h"

namespace {

int GUsers = 0;
SDL_AudioDeviceID GDevice = 0;
SDL_AudioSpec GSpec{};
// Written on the user-interface thread under the device's lock, read by the audio thread.
TSoundSource* GHeard = nullptr;

// SDL's audio thread, with the device's lock held.
void FillOutput(void*, Uint8* out, int length) {
    if (GHeard)
        GHeard->Fill(out, length);
    else
        std::memset(out, GSpec.silence, static_cast<size_t>(length));
}

bool OpenOutput() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 2048;
    wanted.callback = FillOutput;
    GDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &GSpec, SDL_AUDIO_ALLOW_ANY_CHANGE);
    if (GDevice != 0) {
        SDL_PauseAudioDevice(GDevice, 0);
        return true;
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

}  // namespace

void AcquireSoundDevice() {
    if (GUsers > 0) {
        ++GUsers;
        return;
    }
    // Left to itself SDL would turn Ctrl+C and SIGTERM into events that nobody here reads, and the
    // program could no longer be ended that way.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL's ALSA driver, once started, keeps a thread that looks for new cards ten times a second,
    // and giving the driver up after a failed open waits for that thread: on a machine without any
    // sound card that held up the program's start by a tenth of a second. With no card ALSA has
    // nothing to open, so only a sound server can carry the sound, to another computer (a remote
    // desktop): the servers are tried if one is in reach, and if none is, the silent stand-in is
    // opened at once, without loading a server's client libraries that could only fail. A driver
    // asked for by the user (SDL_AUDIODRIVER) is left alone, and where the system keeps no list of
    // its cards (Windows), SDL's drivers find out for themselves and SDL picks its driver as usual.
    const bool noCard = !SDL_GetHint(SDL_HINT_AUDIODRIVER) && ListedSoundCards() == 0;
    const bool tryOutput = !noCard || SoundServerInReach() != false;
    bool opened = false;
    if (tryOutput) {
        if (noCard) SDL_SetHint(SDL_HINT_AUDIODRIVER, "pipewire,pulseaudio");
        opened = OpenOutput();
        if (noCard) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    if (!opened) {
        // No card, no sound server, or an audio driver asked for that does not exist: play into the
        // dummy driver, which consumes sound at the real pace so a file still ends after its length.
        // The override is taken back at once, so a later reopening tries the real output again.
        const std::string reason = tryOutput ? SDL_GetError() : "no sound card and no sound server";
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        const bool standIn = OpenOutput();
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!standIn) throw EMediaError("Cannot open the audio output: " + reason);
    }
    ++GUsers;
}

void ReleaseSoundDevice() {
    if (GUsers == 0 || --GUsers > 0) return;
    SDL_CloseAudioDevice(GDevice);
    GDevice = 0;
    GHeard = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const SDL_AudioSpec& SoundDeviceSpec() { return GSpec; }

void SetHeardSource(TSoundSource* source) {
    if (GDevice == 0) {
        GHeard = nullptr;
        return;
    }
    SDL_LockAudioDevice(GDevice);
    GHeard = source;
    SDL_UnlockAudioDevice(GDevice);
}

void StopHearing(const TSoundSource* source) {
    if (source && GHeard == source) SetHeardSource(nullptr);
}

bool IsHeard(const TSoundSource* source) { return source && GHeard == source && !source->Finished(); }

const char* SoundDeviceDriver() {
    if (GDevice == 0) return "";
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver ? driver : "";
}
