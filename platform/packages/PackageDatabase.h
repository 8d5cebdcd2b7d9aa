#pragma once
// One family's database as InstalledPackages asks it; each has a reader built on its package
// manager's library, or a stand-in that says the build has none.

#include <string>
#include <utility>

namespace platform {

struct DATABASE_ANSWER {
    bool available = false; // the database exists and could be read
    std::string why;        // when not available: why, naming the file or folder
    bool installed = false;
    std::string version;
};

// The answer of a database that cannot be read, and why.
inline DATABASE_ANSWER unavailableDatabase(std::string why) {
    DATABASE_ANSWER answer;
    answer.why = std::move(why);
    return answer;
}

// The package in dpkg's status: installed when its status is "<want> ok installed".
DATABASE_ANSWER findInDpkgStatus(const std::string& name);

// The package in the rpm database; of several installed versions, the highest.
DATABASE_ANSWER findInRpmDatabase(const std::string& name);

// rpm's order of two versions, UTF-8.
int compareRpmVersionTexts(const std::string& a, const std::string& b);

} // namespace platform
