// The sound facility over SDL's dummy output, through the sound module beside the test program:
// what opens, what fails, and what stays open; and the same facility without a usable module.
#include "media/SoundPlayer.h"

#include "media/SoundModule.h"
#include "media/SoundProbe.h"
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ProcessFixture.h"
#include "core/platform/Files.h"
#include "core/platform/Machine.h"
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
    // Through the decoders, and through the program's own look while the module is held back.
    for (const auto& c : cases)
      for (const bool held : {false, true}) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(held ? "held back" : "decoders");
        TFixtureFolder fixture;
        c.prepare(fixture);
        TSoundPlayer player(fixture.Folder());
        player.HoldBackOutput(held);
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
    EXPECT_EQ(player.OutputDriver(), "");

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
    EXPECT_EQ(player.OutputDriver(), "");  // SDL's audio is shut down, not merely paused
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

// With the output held back files open, start and fail as always, but the sound module is not
// touched; it is loaded, and the output opened, only when the hold is released, and what was
// started meanwhile is then heard.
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
    EXPECT_FALSE(player.UsesSoundModule());
    EXPECT_EQ(player.OutputDriver(), "");
    player.HoldBackOutput(false);
    EXPECT_TRUE(player.UsesSoundModule());
    EXPECT_TRUE(player.HoldsOutput());
    EXPECT_TRUE(player.IsPlaying());
    player.StopMusic();
    ExpectNothingOpen(player);
}

// A file that passed the program's own look while held back but that the decoder refuses after
// all (a frame header by chance in other data) leaves nothing open once the hold is released.
TEST(SoundPlayer, FileTheDecoderRefusesAfterTheHoldLeavesNothingOpen) {
    TFixtureFolder fixture;
    WriteText(fixture / "bgmepilog.mp3", std::string("\xFF\xFB\x90\x00", 4) + "not a sound at all");
    TSoundPlayer player(fixture.Folder());
    player.HoldBackOutput(true);
    player.StartMusic();
    EXPECT_TRUE(player.IsOpen());
    player.HoldBackOutput(false);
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
    EXPECT_EQ(player.OutputDriver(), "dummy");
    EXPECT_TRUE(FallsSilent(player));
    player.StopMusic();
    ExpectNothingOpen(player);
}

// On a computer without a sound card, where no sound server is in reach either (a lab machine
// without speakers), the output is SDL's silent one at once: the servers' client libraries, which
// could only fail, are never loaded into the program. Windows keeps no list of either, and SDL's
// own drivers find the output there.
TEST(SoundPlayer, NoSoundCardAndNoServerOpensTheSilentOutputWithoutTryingTheServers) {
    if (ListedSoundCards() != 0 || SoundServerInReach() != false)
        GTEST_SKIP() << "this computer lists a sound card or has a sound server in reach, or keeps no list";
    const TScopedVariable asked("SDL_AUDIODRIVER", std::nullopt);
    TSoundPlayer player(ShippedAssets);
    player.PlayAnswerSound(true);
    EXPECT_EQ(player.OutputDriver(), "dummy");
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        for (const char* server : {"libpulse", "libpipewire", "libasound"})
            EXPECT_EQ(line.find(server), std::string::npos) << line;
    EXPECT_TRUE(FallsSilent(player));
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

// No module, a module that is no module at all, and names that would be looked for along a search
// path or in the current folder (where a student could plant a file of that name) all mean the
// same as a machine without a sound card: files open and fail as usual, nothing is heard, nothing
// crashes.
TEST(SoundModule, NoUsableModuleMeansSilenceNeverAFailure) {
    const std::string beside = ExecutableFolder() + SoundModuleFileName();
    TFixtureFolder planted("planted");
    fs::copy_file(PathFromUtf8(beside), planted / SoundModuleFileName());
    const fs::path before = fs::current_path();
    fs::current_path(planted / "");
    for (const std::string& module : {
             ExecutableFolder() + "no-such-module" + std::string(ModuleFileSuffix),  // missing
             ShippedAssets + "pr.wav",                                              // not a module
             ShippedAssets,                                                         // a folder
             SoundModuleFileName(),  // a bare name: the copy planted in the current folder
             "." + std::string(1, PathSeparator) + SoundModuleFileName(),  // a relative name
             std::string(),
         }) {
        SCOPED_TRACE(module);
        EXPECT_EQ(SoundModuleAt(module), nullptr);
        TSoundPlayer player(ShippedAssets, module);
        player.HoldBackOutput(true);
        player.StartMusic();
        player.HoldBackOutput(false);
        EXPECT_FALSE(player.UsesSoundModule());
        EXPECT_TRUE(player.IsOpen());  // open, as on a machine without sound, so a stop succeeds
        EXPECT_FALSE(player.IsPlaying());
        EXPECT_FALSE(player.HoldsOutput());
        player.StopMusic();
        ExpectNothingOpen(player);
        player.PlayAnswerSound(true);
        player.StopMusic();
        TSoundPlayer missing(planted.Folder(), module);
        EXPECT_THROW(missing.PlayAnswerSound(false), EMediaError);
        ExpectNothingOpen(missing);
    }
    fs::current_path(before);
}

TEST(SoundModule, TheModuleBesideTheProgramIsLoadedByItsFullPath) {
    const std::string beside = ExecutableFolder() + SoundModuleFileName();
    ASSERT_NE(SoundModuleAt(beside), nullptr);
    TSoundPlayer player(ShippedAssets, beside);
    player.PlayAnswerSound(true);
    EXPECT_TRUE(player.UsesSoundModule());
    EXPECT_TRUE(player.IsPlaying());
    player.StopMusic();
}

// The program's own look never refuses what the decoders take: the shipped music, and music
// behind an ID3 tag or after leading bytes before its first frame. Each is checked by the look and
// then by the decoders.
TEST(SoundProbe, PassesWhatTheDecodersTake) {
    std::string mp3;
    ASSERT_FALSE(ReadWholeFile(ShippedAssets + "bgmepilog.mp3", mp3));
    // An ID3v2 tag of 20 bytes (its size in four 7-bit bytes) before the frames.
    const std::string tag = std::string("ID3\x04\x00\x00\x00\x00\x00\x14", 10) + std::string(20, '\0');
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"shipped", mp3},
        {"behind an ID3 tag", tag + mp3},
        {"after leading bytes", std::string(1000, '\0') + mp3},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        TFixtureFolder fixture;
        WriteText(fixture / "bgmepilog.mp3", bytes);
        EXPECT_EQ(WhyNoSound(fixture.Folder() + "bgmepilog.mp3"), std::nullopt);
        TSoundPlayer player(fixture.Folder());
        EXPECT_NO_THROW(player.StartMusic());
        EXPECT_TRUE(player.UsesSoundModule());
    }
    TFixtureFolder fixture;
    WriteWav(fixture / "short.wav", 10);
    WriteWav(fixture / "no-extension", 10);
    for (const std::string& path : {ShippedAssets + "pr.wav", ShippedAssets + "nepr.wav",
                                    fixture.Folder() + "short.wav", fixture.Folder() + "no-extension"})
        EXPECT_EQ(WhyNoSound(path), std::nullopt) << path;
}
