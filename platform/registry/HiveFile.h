#pragma once
// The two hive files and the one way to read or change each: readers share a lock on the hive's
// folder, a writer holds it alone and replaces the file atomically (temporary file, fsync,
// rename). A hive that cannot be read is never overwritten.

#include "platform/base/WinTypes.h"
#include "platform/registry/HiveKey.h"

#include <functional>
#include <string>

namespace platform {

enum class HiveId { Machine, User };

struct HiveLocation {
    std::string folder;      // native path, no trailing "/"
    std::string file;        // folder + "/" + the hive's file name
    std::u16string rootName; // "HKEY_LOCAL_MACHINE" or "HKEY_CURRENT_USER"
    unsigned folderMode;     // for a folder the first write makes
    unsigned fileMode;
};

HiveLocation hiveLocation(HiveId hive);

// Hands the hive's keys to use under a shared lock and returns use's result; a hive that does
// not exist yet is empty. ERROR_REGISTRY_CORRUPT when the file cannot be read as a hive.
LONG readHive(HiveId hive, const std::function<LONG(const HiveKey& root)>& use);

// Hands the hive's keys to change under an exclusive lock; when change returns ERROR_SUCCESS
// the hive's new content replaces the file. ERROR_ACCESS_DENIED when the user may not change it.
LONG changeHive(HiveId hive, const std::function<LONG(HiveKey& root)>& change);

// Whether the user may change the hive: the mode bits of its folder (or of the nearest folder
// that exists) and of the file grant writing to the effective user's class (owner, group or
// others). The superuser gets no exception: the folder plays the part of the key's access list,
// so a machine folder without write bits is read-only for everyone.
bool mayChangeHive(HiveId hive);

// Why the hive cannot be read, as "<file>: line <n>: <reason>"; empty when it can.
std::string describeHiveDamage(HiveId hive);

} // namespace platform
