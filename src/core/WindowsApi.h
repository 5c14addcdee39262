#pragma once
// For the Windows implementation files and tests only: the system's header as they all take it,
// and the UTF-8 that the program keeps inside as the UTF-16 that the system's wide (…W)
// functions take, and back.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <string_view>

std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);
