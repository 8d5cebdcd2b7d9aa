/*
 * Opens or makes a folder, then judges the open descriptor itself by type, owner and mode, and
 * hands it on only when these checks pass.
 */
#include "platform/kernel/PrivateFolder.h"

#include "platform/kernel/LastError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The folder itself, a link not followed; made first when it is missing and make is set.
int openFolder(const std::string& dir, bool make) {
    // O_PATH with O_NOFOLLOW opens a link itself instead of failing, which lets the caller see it
    // and report it as a link.
    const int flags = O_PATH | O_NOFOLLOW | O_CLOEXEC;
    const int fd = ::open(dir.c_str(), flags);
    if (fd >= 0 || errno != ENOENT || !make)
        return fd;
    // EEXIST means the name appeared after the first open; the second open takes what is there and
    // the caller's checks judge it.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return -1;
    return ::open(dir.c_str(), flags);
}

} // namespace

platform::Descriptor platform::openPrivateFolder(const std::string& dir, bool make, std::string& problem) {
    Descriptor folder(openFolder(dir, make));
    struct stat st {};
    if (!folder.valid() || ::fstat(folder.get(), &st) != 0) {
        const int error = errno;
        platform::setLastErrorFromErrno();
        problem = std::string(make ? "cannot be made: " : "cannot be opened: ") + platform::errnoText(error);
        return Descriptor();
    }
    // Set ahead for the refusals below and cleared once none applies; mode 0750 & 077 leaves 050,
    // so such a folder is refused.
    SetLastError(ERROR_ACCESS_DENIED);
    if (S_ISLNK(st.st_mode))
        problem = "is a symbolic link";
    else if (!S_ISDIR(st.st_mode))
        problem = "is not a folder";
    else if (st.st_uid != ::geteuid())
        problem = "belongs to user " + std::to_string(st.st_uid);
    else if ((st.st_mode & 077) != 0)
        problem = "is open to group or others";
    else
        problem.clear();
    if (!problem.empty())
        return Descriptor();
    SetLastError(ERROR_SUCCESS);
    return folder;
}
