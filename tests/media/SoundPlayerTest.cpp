// The sound facility over SDL's dummy output: what opens, what fails, and what stays open.
#include "media/SoundPlayer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ProcessFixture.h"
#include "core/platform/Paths.h"
#include "core/platform/Processes.h"

namespace fs = std::filesystem;

namespace {

// A folder of its own per test, removed afterwards.
class TFixtureFolder {
public:
    explicit TFixtureFolder(const std::string& leaf = "sounds") {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        FPath = fs::temp_directory_path() /
                ("rotanik-media-" + std::string(info->name()) + "-" + std::to_string(CurrentProcessId())) /
                PathFromUtf8(leaf);
        fs::remove_all(FPath.parent_path());
        fs::create_directories(FPath);
    }
    ~TFixtureFolder() { fs::remove_all(FPath.parent_path()); }
    // UTF-8, with the separator at the end, as the program holds its folder.
    std::string Folder() const { return FolderWithSeparator(Utf8FromPath(FPath)); }
    fs::path operator/(const std::string& name) const { return FPath / name; }

private:
    fs::path FPath;
};

void PutLE(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A plain PCM WAV of a quiet square wave: 8 kHz, mono, 8 bits.
void WriteWav(const fs::path& path, int milliseconds) {
    const uint32_t rate = 8000;
    const uint32_t samples = rate * static_cast<uint32_t>(milliseconds) / 1000;
    std::string data;
    for (uint32_t i = 0; i < samples; ++i) data.push_back(static_cast<char>((i / 10) % 2 ? 0x90 : 0x70));
    std::string file = "RIFF";
    PutLE(file, 36 + samples, 4);
    file += "WAVEfmt ";
    PutLE(file, 16, 4);
    PutLE(file, 1, 2);     // PCM
    PutLE(file, 1, 2);     // mono
    PutLE(file, rate, 4);
    PutLE(file, rate, 4);  // bytes a second
    PutLE(file, 1, 2);     // block align
    PutLE(file, 8, 2);     // bits a sample
    file += "data";
    PutLE(file, samples, 4);
    file += data;
    std::ofstream(path, std::ios::binary) << file;
}

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Waits, within a generous bound, for the player to fall silent; says whether it did.
bool FallsSilent(const TSoundPlayer& player) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (player.IsPlaying()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void ExpectNothingOpen(TSoundPlayer& player) {
    EXPECT_FALSE(player.IsOpen());
    try {
        player.StopMusic();
        ADD_FAILURE() << "StopMusic succeeded with nothing open";
    } catch (const EMediaError& e) {
        EXPECT_STREQ(e.what(), "No MCI device open");
    }
}

const std::string ShippedAssets = std::string(ROTANIK_SOURCE_DIR) + "/assets/";

}  // namespace

TEST(SoundPlayer, StopWithNothingOpenFailsAndChangesNothing) {
    TSoundPlayer player(TFixtureFolder().Folder());
    ExpectNothingOpen(player);
    ExpectNothingOpen(player);
}

TEST(SoundPlayer, ShippedSoundsOpenPlayAndStop) {
    TSoundPlayer player(ShippedAssets);
    player.StartMusic();
    EXPECT_TRUE(player.IsOpen());
    EXPECT_TRUE(player.IsPlaying());
    player.StopMusic();
    ExpectNothingOpen(player);

    for (bool correct : {true, false}) {
        SCOPED_TRACE(correct ? "pr.wav" : "nepr.wav");
        player.PlayAnswerSound(correct);
        EXPECT_TRUE(player.IsOpen());
        player.StopMusic();
        ExpectNothingOpen(player);
    }
}

// Each case leaves the music file, or both answer sounds, in a state that no decoder accepts.
TEST(SoundPlayer, FileThatCannotBeOpenedFailsAndLeavesNothingOpen) {
    struct TCase {
        const char* what;
        void (*prepare)(const TFixtureFolder&);
    };
    const std::vector<TCase> cases = {
        {"missing", [](const TFixtureFolder&) {}},
        {"text named as audio",
         [](const TFixtureFolder& f) {
             for (const char* name : {"bgmepilog.mp3", "pr.wav", "nepr.wav"})
                 WriteText(f / name, "This is a question, not a sound.\r\n");
         }},
        {"empty",
         [](const TFixtureFolder& f) {
             for (const char* name : {"bgmepilog.mp3", "pr.wav", "nepr.wav"}) WriteText(f / name, "");
         }},
        {"a folder in the file's place",
         [](const TFixtureFolder& f) {
             for (const char* name : {"bgmepilog.mp3", "pr.wav", "nepr.wav"}) fs::create_directory(f / name);
         }},
        {"WAV holding MP3 data and MP3 holding WAV data",
         [](const TFixtureFolder& f) {
             fs::copy_file(ShippedAssets + "bgmepilog.mp3", f / "pr.wav");
             fs::copy_file(ShippedAssets + "bgmepilog.mp3", f / "nepr.wav");
             WriteWav(f / "bgmepilog.mp3", 200);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TFixtureFolder fixture;
        c.prepare(fixture);
        TSoundPlayer player(fixture.Folder());
        for (int call = 0; call < 3; ++call) {
            SCOPED_TRACE(call);
            try {
                if (call == 0) player.StartMusic();
                else player.PlayAnswerSound(call == 1);
                ADD_FAILURE() << "the open succeeded";
            } catch (const EMediaError& e) {
                EXPECT_NE(std::string(e.what()).find(fixture.Folder()), std::string::npos) << e.what();
            }
            ExpectNothingOpen(player);
        }
    }
}

TEST(SoundPlayer, FailedOpenClosesWhatWasOpenBefore) {
    TFixtureFolder fixture;
    WriteWav(fixture / "pr.wav", 20000);
    TSoundPlayer player(fixture.Folder());
    player.PlayAnswerSound(true);
    ASSERT_TRUE(player.IsPlaying());
    EXPECT_THROW(player.StartMusic(), EMediaError);  // no bgmepilog.mp3 here
    EXPECT_FALSE(player.IsPlaying());
    ExpectNothingOpen(player);
}

TEST(SoundPlayer, SecondAnswerSoundReplacesTheFirst) {
    TFixtureFolder fixture;
    WriteWav(fixture / "pr.wav", 60000);
    WriteWav(fixture / "nepr.wav", 50);
    TSoundPlayer player(fixture.Folder());
    player.PlayAnswerSound(true);
    player.PlayAnswerSound(false);
    // Only the short sound is heard now: the minute-long one was silenced when it was replaced.
    EXPECT_TRUE(FallsSilent(player));
    player.StopMusic();
    ExpectNothingOpen(player);
}

TEST(SoundPlayer, FileThatPlayedToItsEndStaysOpenUntilStopped) {
    TFixtureFolder fixture;
    WriteWav(fixture / "nepr.wav", 50);
    TSoundPlayer player(fixture.Folder());
    player.PlayAnswerSound(false);
    ASSERT_TRUE(FallsSilent(player));
    EXPECT_TRUE(player.IsOpen());
    player.StopMusic();
    ExpectNothingOpen(player);
}

TEST(SoundPlayer, OpensAgainAfterStopInAFolderWithCyrillicName) {
    TFixtureFolder fixture("Звуки програми");
    WriteWav(fixture / "pr.wav", 20000);
    TSoundPlayer player(fixture.Folder());
    for (int round = 0; round < 2; ++round) {
        player.PlayAnswerSound(true);
        EXPECT_TRUE(player.IsPlaying());
        player.StopMusic();
        EXPECT_FALSE(player.IsPlaying());
    }
}

// A missing file needs no audio output; a file still heard keeps it; once all has been quiet for
// the given time the output is let go, while a file that played to its end stays open.
TEST(SoundPlayer, AudioOutputIsLetGoAfterSilenceWithThePlayedFileStillOpen) {
    TFixtureFolder fixture;
    WriteWav(fixture / "pr.wav", 20000);
    WriteWav(fixture / "nepr.wav", 50);
    TSoundPlayer player(fixture.Folder());
    EXPECT_THROW(player.StartMusic(), EMediaError);  // no music file here
    EXPECT_FALSE(player.HoldsOutput());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

    player.PlayAnswerSound(true);
    player.ReleaseOutputAfterSilence(std::chrono::milliseconds(0));
    EXPECT_TRUE(player.IsPlaying());  // a sound being heard is never cut
    EXPECT_TRUE(player.HoldsOutput());

    player.PlayAnswerSound(false);
    ASSERT_TRUE(FallsSilent(player));
    player.ReleaseOutputAfterSilence(std::chrono::hours(1));
    EXPECT_TRUE(player.HoldsOutput());  // not quiet for long enough yet
    player.ReleaseOutputAfterSilence(std::chrono::milliseconds(0));
    EXPECT_FALSE(player.HoldsOutput());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_TRUE(player.IsOpen());
    EXPECT_FALSE(player.IsPlaying());
    player.StopMusic();
    ExpectNothingOpen(player);

    // The output comes back with the next file.
    player.PlayAnswerSound(true);
    EXPECT_TRUE(player.IsPlaying());
    player.StopMusic();
    player.ReleaseOutputAfterSilence(std::chrono::milliseconds(0));
    EXPECT_FALSE(player.HoldsOutput());
    ExpectNothingOpen(player);
}

// With the output held back files open, start and fail as always; the output opens only when the
// hold is released, and what was started meanwhile is then heard.
TEST(SoundPlayer, HeldBackOutputOpensOnlyOnRelease) {
    TFixtureFolder fixture;
    WriteWav(fixture / "pr.wav", 20000);
    TSoundPlayer player(fixture.Folder());
    player.HoldBackOutput(true);
    EXPECT_THROW(player.StartMusic(), EMediaError);  // no music file here
    ExpectNothingOpen(player);
    player.PlayAnswerSound(true);
    EXPECT_TRUE(player.IsOpen());
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_FALSE(player.HoldsOutput());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    player.HoldBackOutput(false);
    EXPECT_TRUE(player.HoldsOutput());
    EXPECT_TRUE(player.IsPlaying());
    player.StopMusic();
    ExpectNothingOpen(player);
}

// Without a usable sound card or server the facility falls back to SDL's silent output; an audio
// driver that does not exist stands in for such a machine.
TEST(SoundPlayer, MachineWithoutUsableAudioOutputStillOpensPlaysAndStops) {
    const TScopedVariable noSoundCard("SDL_AUDIODRIVER", "no-such-sound-card");
    TFixtureFolder fixture;
    WriteWav(fixture / "nepr.wav", 50);
    TSoundPlayer player(fixture.Folder());
    player.PlayAnswerSound(false);
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
    EXPECT_TRUE(FallsSilent(player));
    player.StopMusic();
    ExpectNothingOpen(player);
}

// Opening the audio output must leave Ctrl+C and SIGTERM ending the program as before.
TEST(SoundPlayer, AudioOutputLeavesInterruptAndTerminateSignalsAlone) {
    TFixtureFolder fixture;
    WriteWav(fixture / "pr.wav", 50);
    TSoundPlayer player(fixture.Folder());
    player.PlayAnswerSound(true);
    for (int signal : {SIGINT, SIGTERM}) {
        // Setting the default hands back what was there; it is put back at once.
        const auto handler = std::signal(signal, SIG_DFL);
        std::signal(signal, handler);
        EXPECT_EQ(handler, SIG_DFL) << "signal " << signal;
    }
}
