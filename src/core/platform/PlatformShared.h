#pragma once
// For the platform's own files only: what PlatformShared.cpp, built the same way on every system,
// asks of each system's files.
#include "core/platform/SystemError.h"

// The system's code for each kind of failure, as SystemErrorOfKind gives it: one table per system.
int SystemCodeOfKind(TErrorKind kind);
