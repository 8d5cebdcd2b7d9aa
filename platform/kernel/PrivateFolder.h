#pragma once
// Folders private to the user: a real folder (not a link), owned by the user, closed to group and
// others. Whatever another user could plant or swap in such a folder, nobody but the user can.

#include "platform/kernel/Descriptor.h"

#include <string>

namespace platform {

// Opens dir when it is a private folder of the user, first making it with mode 0700 when it is
// missing and make is set. The open folder (O_PATH, good for openat and fstat), checked on what
// was opened, so no link or swap between check and use slips through; otherwise an invalid
// descriptor, the last error set, and problem says what is wrong in English words that follow the
// folder's name ("is a symbolic link", "is open to group or others", ...).
Descriptor openPrivateFolder(const std::string& dir, bool make, std::string& problem);

} // namespace platform
