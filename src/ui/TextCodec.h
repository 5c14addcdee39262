#pragma once
// Conversion between the core's Windows-1251 texts and the windows' Unicode texts.
#include <QString>
#include <optional>
#include <string>

QString FromCp1251(const std::string& bytes);

// nullopt when the text holds a character Windows-1251 cannot hold; badChar then names it.
std::optional<std::string> ToCp1251(const QString& text, char32_t* badChar = nullptr);
