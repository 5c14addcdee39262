// Opening SDL's audio output lazily, with the silent "dummy" driver as the fallback: the program and
// its tests must run the same on a school computer without speakers as on one with them.
#include "media/SoundDevice.h"

#include "media/SoundPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

namespace {

int GUsers = 0;

bool OpenOutput() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudioDevice(44100, MIX_DEFAULT_FORMAT, 2, 2048, nullptr, SDL_AUDIO_ALLOW_ANY_CHANGE) == 0)
        return true;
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
    if (!OpenOutput()) {
        // No card, no sound server, or an audio driver asked for that does not exist: play into the
        // dummy driver, which consumes sound at the real pace so a file still ends after its length.
        // The override is taken back at once, so a later reopening tries the real output again.
        const std::string reason = SDL_GetError();
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        const bool opened = OpenOutput();
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!opened) throw EMediaError("Cannot open the audio output: " + reason);
    }
    ++GUsers;
}

void ReleaseSoundDevice() {
    if (GUsers == 0 || --GUsers > 0) return;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
