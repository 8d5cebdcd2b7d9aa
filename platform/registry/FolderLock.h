#pragma once
// The lock of a hive's folder: readers share it, a writer holds it alone.

#include "platform/kernel/Descriptor.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class FolderLock {
public:
    // Takes the lock for the life of the object, waiting for it; locked() tells whether it holds.
    FolderLock(const std::string& folder, bool exclusive);

    bool locked() const { return m_locked; }
    // The errno of the failure when it does not hold (ENOENT for a missing folder).
    int error() const { return m_error; }
    // The folder itself, open, to flush it and to look into it.
    int fd() const { return m_fd.get(); }

private:
    Descriptor m_fd;
    bool m_locked = false;
    int m_error = 0;
};

// Locks the folders in the order given, each folder once: two hives may lie in one folder, and a
// second lock of it would wait for the first for ever. One entry for each folder given.
std::vector<std::shared_ptr<FolderLock>> lockFolders(const std::vector<std::string>& folders, bool exclusive);

} // namespace platform
