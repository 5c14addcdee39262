#pragma once
// Exclusive locks through lock files, which hold between computers that share a folder, and who
// holds a file.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "core/platform/SystemError.h"

enum TLockOutcome : int {
    loHad,     // the lock is held until the TFileLock goes
    loBusy,    // another held it (or, on Windows, held the lock file open without sharing it) for
               // longer than the wait
    loFailed,  // the lock file could be neither created nor opened, or the system refused the lock
};

struct TLockResult {
    TLockOutcome Outcome = loHad;
    TSystemError Error;  // loBusy and loFailed: the system's last word
};

// An exclusive lock through a lock file, created when missing, held from Acquire until the object
// goes; it holds between computers that share the folder over the network. A lock file that this
// user may only read is locked all the same.
class TFileLock {
public:
    TFileLock() = default;
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    // Waits at most `wait` for the lock: whoever holds it, a program gone astray or a user who
    // holds the file on purpose, cannot keep the caller waiting for ever.
    TLockResult Acquire(const std::string& lockFileName, std::chrono::milliseconds wait);

private:
    std::intptr_t FHandle = -1;
};

// Why a lock file cannot be created or opened for writing; none when it can.
TSystemError LockFileProblem(const std::string& lockFileName);

// A process of this computer that holds a file.
struct TFileHolder {
    std::uint32_t Process = 0;  // its number
    std::string Program;        // its name ("rotanik", "EXCEL.EXE"); empty where the system does not say
    std::string User;           // the login it runs as; empty where the system does not tell this user
};

// The processes of this computer that hold the file, this one left out. Linux: the holders of a
// lock on it (flock or POSIX record locks), as the kernel lists them in /proc/locks; their names and
// users from /proc/<process>. Windows: the processes that have it open, as the Restart Manager
// names them; their users from their tokens where this user may look at them. Empty when none can
// be named: a holder on another computer that shares the folder, a system that does not say (Wine
// names nobody), or nobody at all.
std::vector<TFileHolder> FileHolders(const std::string& path);
