#pragma once
// What the window tests ask of the system where systems differ: one file per system,
// TestSystemPosix.cpp and TestSystemWindows.cpp. The system's reasons for failures come from the
// core tests' SystemText.h.
#include <QString>

#include "SystemText.h"

// A name that opens a device, not a file: /dev/null on Linux, \\.\NUL on Windows.
QString DeviceFileName();

// Whether the module file of that name (as "rotanik-clip.so") is loaded into this process.
bool ModuleLoaded(const QString& fileName);
