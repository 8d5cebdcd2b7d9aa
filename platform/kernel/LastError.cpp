/*
 * Keeps a last-error value for each thread and translates POSIX errno values into the platform's
 * codes. Failing system calls reach it through setLastErrorFromErrno, which reads errno, maps it
 * with errorFromErrno and stores the result. errnoText serves messages for people instead and
 * leaves the stored value alone.
 */
#include "platform/kernel/LastError.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <locale.h>

namespace {
// One value per thread, so a failure on one thread cannot overwrite the code another is about to
// read.
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

DWORD GetLastError() {
    return t_lastError;
}
void SetLastError(DWORD code) {
    t_lastError = code;
}

namespace platform {

// Several errno values share a code, so the mapping cannot be reversed: EACCES, EPERM and EISDIR
// all give ERROR_ACCESS_DENIED. Code that must tell them apart has to look at errno itself.
DWORD errorFromErrno(int err) {
    switch (err) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    case EBUSY:
    case ETXTBSY:
        return ERROR_SHARING_VIOLATION;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case EPIPE:
        return ERROR_BROKEN_PIPE;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ERROR_DISK_FULL;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case ENOEXEC:
        return ERROR_BAD_EXE_FORMAT;
    case ELOOP:
        return ERROR_BAD_PATHNAME;
    case EIO:
        return ERROR_IO_DEVICE;
    // Any errno not listed ends here, EWOULDBLOCK among them.
    default:
        return ERROR_GEN_FAILURE;
    }
}

DWORD setLastErrorFromErrno() {
    // errno must still be that of the failed call: another library call in between, even a
    // cleanup, may change it.
    const DWORD code = errorFromErrno(errno);
    SetLastError(code);
    return code;
}

std::string errnoText(int err) {
    // The "C" locale is made once and kept: strerror_l reads it on every call.
    static const locale_t english = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // If the locale could not be made, the text comes from strerror and follows the program's
    // current locale.
    return english != static_cast<locale_t>(nullptr) ? strerror_l(err, english) : std::strerror(err);
}

} // namespace platform
