#pragma once
// The user's home folder, the profile folder of the platform.

#include <string>

namespace platform {

// HOME when set and not empty, else the home of the user's account; a native path.
std::string userHomeFolder();

} // namespace platform
