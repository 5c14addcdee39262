#pragma once
// Exclusive locks through lock files, which hold between computers that share a folder.
#include <cstdint>
#include <string>

#include "core/platform/SystemError.h"

// An exclusive lock through a lock file, created when missing, held from Acquire until the object
// goes; it holds between computers that share the folder over the network. A lock file that this
// user may only read is locked all the same.
class TFileLock {
public:
    TFileLock() = default;
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    // Waits until the lock is had.
    TSystemError Acquire(const std::string& lockFileName);

private:
    std::intptr_t FHandle = -1;
};

// Why a lock file cannot be created or opened for writing; none when it can.
TSystemError LockFileProblem(const std::string& lockFileName);
