#pragma once
// Switching the results journal on and off, and how it stands: who may share its folder with
// every user, and what a teacher is told about it comes from here; the words are the caller's.
#include <string>

#include "core/platform/Files.h"
#include "results/JournalRows.h"
#include "results/ResultsPlace.h"

namespace results {

// Whether switching the journal on opens its folder to every user (mode 1777, as for a shared
// temporary folder): when the program folder belongs to a group other than the user's own primary
// group (the installed layout, where the program folder is root's and students run the program
// under their own accounts), or when root switches it on (root's folder is no student's).
bool SharesResultsFolder(unsigned programFolderGroup, unsigned userGroup, unsigned userId);

enum TJournalOnStatus : int {
    joOn,              // the folder is there, made now or before (Existed)
    joBadLink,         // Results is a link that cannot be read or leads to no named folder: Reason
    joNoParent,        // the folder that should hold the journal's folder is missing: Error
    joParentFailed,    // that folder cannot be opened: Error
    joNotMade,         // the journal's folder cannot be made: Error, InTheWay
    joNotShared,       // made, but it cannot be opened to every user: Error
};

struct TJournalOn {
    TJournalOnStatus Status = joOn;
    TResultsPlace Place;
    std::string Reason;           // joBadLink
    TSystemError Error;
    TPathKind InTheWay = pkNone;  // joNotMade: what holds the folder's name (pkLink, pkFile, pkOther)
    bool Existed = false;         // the folder was there already
    bool Shared = false;          // the folder is open to every user now
};

// Makes the journal's folder in the program folder `folder` (which ends with the path separator)
// or, where Results is a link, the folder it leads to, and opens it to every user where
// SharesResultsFolder says so. Nothing beyond the link's own target is followed or made.
TJournalOn SwitchJournalOn(const std::string& folder);

enum TJournalOffStatus : int {
    jfOff,         // the folder was removed (Removed), or was not there
    jfBadLink,     // as joBadLink
    jfNotAFolder,  // something else stands in the folder's place, and is left alone
    jfNotRemoved,  // the folder could not be removed or looked at: Error
    jfNotEmpty,    // the folder holds something and stays: Contents
};

struct TJournalOff {
    TJournalOffStatus Status = jfOff;
    TResultsPlace Place;
    std::string Reason;  // jfBadLink
    bool Removed = false;
    TSystemError Error;
    TJournalContents Contents;  // jfNotEmpty: what the folder holds
};

// Removes the journal's folder when it is empty; a link in Results' place stays.
TJournalOff SwitchJournalOff(const std::string& folder);

enum TJournalState : int {
    jsOff,            // no Results, or a link to a folder not made yet
    jsNotAFolder,     // Results is no folder
    jsFolderDenied,   // this user may not add files to it: Error
    jsOwnFileDenied,  // this user's own journal file cannot be appended to: OwnFile
    jsWritable,
};

struct TJournalCheck {
    TJournalState State = jsOff;
    TSystemError Error;
    std::string OwnFile;
};

// How the journal of the program folder stands for the user running this.
TJournalCheck CheckJournal(const std::string& folder);

}  // namespace results
