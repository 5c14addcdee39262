// Placeholder until the SDL2_mixer player lands: every open fails, as on a machine without the files.
#include "media/SoundPlayer.h"

struct TSoundPlayer::TImpl {
    std::string Folder;
};

TSoundPlayer::TSoundPlayer(std::string folder) : FImpl(new TImpl{std::move(folder)}) {}
TSoundPlayer::~TSoundPlayer() { delete FImpl; }
void TSoundPlayer::StartMusic() { throw EMediaError("Cannot open bgmepilog.mp3"); }
void TSoundPlayer::PlayAnswerSound(bool) { throw EMediaError("Cannot open sound"); }
void TSoundPlayer::StopMusic() { throw EMediaError("No MCI device open"); }
bool TSoundPlayer::IsOpen() const { return false; }
