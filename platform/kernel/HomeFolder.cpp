/*
 * Finds the user's home folder from the environment first and the account database second.
 */
#include "platform/kernel/HomeFolder.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace platform {

std::string userHomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home)
        return home;
    // Goes by the effective user. The result points into storage the C library owns and may reuse,
    // so the path is returned as a copy; without an entry or a folder it is empty.
    const passwd* entry = ::getpwuid(::geteuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

} // namespace platform
