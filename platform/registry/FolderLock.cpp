/*
 * Takes advisory flock locks on folders through descriptors of the folders themselves, and matches
 * paths by device and inode so that several hives in one folder share a single lock object.
 */
#include "platform/registry/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <utility>

namespace platform {

FolderLock::FolderLock(const std::string& folder, bool exclusive)
    : m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (!m_fd.valid()) {
        m_error = errno;
        return;
    }
    int rc;
    do {
        // A signal can interrupt the wait with EINGR, which is no failure, so the call is
        // repeated.
        rc = ::flock(m_fd.get(), exclusive ? LOCK_EX : LOCK_SH);
    } while (rc != 0 && errno == EINTR);
    m_locked = rc == 0;
    m_error = m_locked ? 0 : errno;
}

std::vector<std::shared_ptr<FolderLock>> lockFolders(const std::vector<std::string>& folders,
                                                     bool exclusive) {
    std::vector<std::shared_ptr<FolderLock>> locks;
    std::vector<std::pair<dev_t, ino_t>> seen; // (0, 0) for a folder that is missing
    for (const std::string& folder : folders) {
        struct stat st {};
        const bool exists = ::stat(folder.c_str(), &st) == 0;
        std::shared_ptr<FolderLock> same;
        // Two spellings of one folder, such as through a symbolic link, match here. Missing
        // folders are never matched, so each gets its own object.
        for (std::size_t i = 0; exists && !same && i < seen.size(); ++i)
            if (seen[i] == std::pair(st.st_dev, st.st_ino))
                same = locks[i];
        locks.push_back(same ? same : std::make_shared<FolderLock>(folder, exclusive));
        seen.emplace_back(exists ? st.st_dev : 0, exists ? st.st_ino : 0);
    }
    return locks;
}

} // namespace platform
