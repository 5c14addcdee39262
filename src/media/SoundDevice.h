#pragma once
// The one audio output that every sound player of the program shares.

// Opens the output on the first call and counts the callers; throws EMediaError only when not even
// the silent stand-in output can be opened. A machine without a sound card or sound server gets the
// silent stand-in, so files still open, play for their length and stop, only nothing is heard.
void AcquireSoundDevice();

// Closes the output once the last caller has let it go.
void ReleaseSoundDevice();
