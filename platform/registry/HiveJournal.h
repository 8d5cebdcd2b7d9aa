#pragma once
// Replacing several hive files as one change, across a kill at any moment. Each hive's new
// content is written beside it ("<hive>.new"), its old file gets a second name ("<hive>.old"),
// and a journal naming every hive is written beside each ("<hive>.journal"), the first hive's
// last: once that one is written the change is made. Only then do the new files take their
// places. A writer killed on the way leaves journals that the next access to any of the hives
// settles under the hives' locks: with the first hive's journal every new file takes its place,
// without it every new file goes. Until it is settled, a reader sees what the journals stand for.

#include "platform/base/WinTypes.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr std::string_view kNewHiveSuffix = ".new";

// One hive of a change, locked exclusively by the caller, its new content written and flushed.
struct JournalledHive {
    std::string file;  // the hive file
    unsigned fileMode; // for its journal
    int folderFd;      // its folder, locked
};

// Puts every hive's new file in its place as one change, the hives in the order of their locks.
// On failure nothing has changed and the new files are gone.
LONG replaceTogether(const std::vector<JournalledHive>& hives);

// Whether a journal lies beside the hive file; folderFd is its folder, locked by the caller.
bool journalPending(int folderFd, const std::string& file);

// Settles the change whose journal lies beside the hive file, locking every hive it names
// exclusively; the caller holds none of their locks. ERROR_ACCESS_DENIED when this user may not
// change one of the hives, and the journal then stays.
LONG settleJournal(const std::string& file);

// The file that holds the hive's content while a journal lies beside it that this user cannot
// settle: the new file of a change that was made, else the hive file itself. Under the hive's lock.
std::string journalledContent(const std::string& file);

// Removes the new and old files a killed writer left beside the hive file; the caller holds the
// hive's lock exclusively and has found no journal, so nobody else is writing them.
void removeLeftovers(const std::string& file);

} // namespace platform
