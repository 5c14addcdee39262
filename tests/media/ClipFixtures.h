#pragma once
// Small AVI clips made on the spot with FFmpeg's own encoders, and files around them.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace clipfixture {

// Frame i of a test clip: a magenta background with a white 8 x 8 square at SquareLeft(i), 8.
inline constexpr int SquareSide = 8;
inline int SquareLeft(int frame) { return 4 + 8 * (frame % 4); }

// Writes `frames` such pictures of width x height at `fps` into an AVI file with the named
// encoder. Returns false when this FFmpeg lacks the encoder.
bool WriteClip(const std::string& path, const std::string& encoder, int width, int height,
               int frames, int fps);

// The shipped globe clip.
std::filesystem::path GlobeClip();

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// A fresh empty folder under the system's temporary folder, removed with the object.
class TTempFolder {
public:
    TTempFolder();
    ~TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;
    std::filesystem::path operator/(const std::string& name) const { return FPath / name; }

private:
    std::filesystem::path FPath;
};

}  // namespace clipfixture
