#pragma once
// For the platform's own files only: what PlatformShared.cpp, built the same way on every system,
// asks of each system's files.
#include <string>

#include "core/platform/Files.h"
#include "core/platform/SystemError.h"

// The system's code for each kind of failure, as SystemErrorOfKind gives it: one table per system.
int SystemCodeOfKind(TErrorKind kind);

// The seam that SetBeforeFlushSeamForTesting set, or none.
TBeforeFlushSeam BeforeFlushSeam();

// What SetUserStateFolderForTesting set: the folder UserStateFolder then makes and gives. Empty
// for none.
std::string UserStateFolderForTesting();

// Makes and gives the folder set for tests, in the way of UserStateFolder.
TSystemError MakeTestingStateFolder(const std::string& given, std::string& folder);
