#pragma once
// The one audio output that every sound player of the program shares, and the source it plays.
#include <SDL.h>

class TSoundSource;

// Opens the output on the first call and counts the callers; throws EMediaError only when not even
// the silent stand-in output can be opened. A machine without a sound card or sound server gets the
// silent stand-in, so files still open, play for their length and stop, only nothing is heard.
void AcquireSoundDevice();

// Closes the output once the last caller has let it go.
void ReleaseSoundDevice();

// The format the open output plays, which sources convert into.
const SDL_AudioSpec& SoundDeviceSpec();

// Makes `source` the one heard from its start (null: silence). When it returns, the audio thread
// no longer touches the source heard before, which may then be freed.
void SetHeardSource(TSoundSource* source);

// Silences `source` if it is the one heard; when it returns, the audio thread no longer touches it.
void StopHearing(const TSoundSource* source);

// True while `source` is the one heard and has not yet played to its end.
bool IsHeard(const TSoundSource* source);

// The driver the open output plays through ("pulseaudio", "dummy" ...); empty while none is open.
const char* SoundDeviceDriver();
