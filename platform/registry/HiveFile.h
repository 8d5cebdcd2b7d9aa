#pragma once
// The two hive files and the one way to read or change each: readers share a lock on the hive's
// folder, a writer holds it alone and replaces the file atomically (temporary file, fsync,
// rename). A hive that cannot be read is never overwritten.

#include "platform/base/WinTypes.h"
#include "platform/registry/HiveKey.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {

enum class HiveId { Machine, User };

// A callable lent for the length of one call: no copy of it and no allocation, unlike a
// std::function, since registry calls that read run it once per call.
template <class Signature> class FunctionRef;
template <class R, class... Args> class FunctionRef<R(Args...)> {
public:
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef>) FunctionRef(F&& f)
        : m_object(const_cast<void*>(static_cast<const void*>(&f))),
          m_call([](void* object, Args... args) -> R {
              return (*static_cast<std::remove_reference_t<F>*>(object))(std::forward<Args>(args)...);
          }) {}
    R operator()(Args... args) const { return m_call(m_object, std::forward<Args>(args)...); }

private:
    void* m_object;
    R (*m_call)(void*, Args...);
};

struct HiveLocation {
    std::string folder;      // native path, no trailing "/"
    std::string file;        // folder + "/" + the hive's file name
    std::u16string rootName; // "HKEY_LOCAL_MACHINE" or "HKEY_CURRENT_USER"
    unsigned folderMode;     // for a folder the first write makes
    unsigned fileMode;
};

HiveLocation hiveLocation(HiveId hive);

// Hands the hive's keys to use under a shared lock and returns use's result; a hive that does
// not exist yet is empty. ERROR_REGISTRY_CORRUPT when the file cannot be read as a hive. While
// the file keeps its identity (inode, size and times), the keys come from memory.
LONG readHive(HiveId hive, FunctionRef<LONG(const HiveKey& root)> use);

// The hive's keys as they are now, read under a shared lock, to keep and read later.
LONG snapshotHive(HiveId hive, std::shared_ptr<const HiveKey>& root);

// A change of a hive's keys: returns ERROR_SUCCESS or the failure, and sets changed when it
// altered anything (also when it then fails).
using HiveChangeFunction = std::function<LONG(HiveKey& root, bool& changed)>;

// Hands the hive's keys to change under an exclusive lock; when change returns ERROR_SUCCESS
// and altered the keys, the hive's new content replaces the file. ERROR_ACCESS_DENIED when the
// user may not change it.
LONG changeHive(HiveId hive, const HiveChangeFunction& change);

struct HiveChange {
    HiveId hive;
    HiveChangeFunction change;
};

// Changes several hives as one: each hive at most once, all locked together (machine first),
// and every new file written and flushed before the first one replaces its hive. Nothing is
// written when one change fails. Two or more hive files are replaced through journals, so that
// even a kill at any moment leaves all of them changed or none (HiveJournal.h).
LONG changeHives(const std::vector<HiveChange>& changes);

// Whether the user may change the hive: the mode bits of its folder (or of the nearest folder
// that exists) and of the file grant writing to the effective user's class (owner, group or
// others). The superuser gets no exception: the folder plays the part of the key's access list,
// so a machine folder without write bits is read-only for everyone.
bool mayChangeHive(HiveId hive);

// The same for the hive file in folder, which may be another user's.
bool mayChangeHiveAt(const std::string& folder, const std::string& file);

// Why the hive cannot be read, as "<file>: line <n>: <reason>"; empty when it can.
std::string describeHiveDamage(HiveId hive);

} // namespace platform
