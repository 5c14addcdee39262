#pragma once
// SHA-256 (FIPS 180-4), for the fingerprint that tells one text of a question file from another.
// The program's own small implementation: the test run computes it for every question it reads,
// and the password library, which has one too, is loaded only for the editor.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

std::array<std::uint8_t, 32> Sha256(std::string_view bytes);

// The first 12 hexadecimal digits (lower case) of the SHA-256 of a question file's bytes: enough
// to keep the figures of an edited question apart from those of its earlier text.
std::string QuestionFingerprint(std::string_view fileBytes);
