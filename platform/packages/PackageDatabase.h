#pragma once
// One family's database as InstalledPackages asks it: each family's reader is a module of its own
// (fennick-dpkg.so on libapt-pkg, fennick-rpm.so on librpm), loaded on the first look.

#include <string>
#include <utility>

namespace platform {

struct DATABASE_ANSWER {
    bool available = false; // the database exists and could be read
    std::string why;        // when not available: why, naming the file or folder
    int error = 0;          // when not available because a read failed: its errno, for why's end
    bool installed = false;
    std::string version;
};

// The answer of a database that cannot be read, and why.
inline DATABASE_ANSWER unavailableDatabase(std::string why) {
    DATABASE_ANSWER answer;
    answer.why = std::move(why);
    return answer;
}

// What a reader module offers.
struct PACKAGE_READER {
    // The package in the family's database. dpkg: installed when its status is "<want> ok
    // installed"; rpm: of several installed versions, the highest.
    DATABASE_ANSWER (*find)(const std::string& name);
    // The family's order of two versions, UTF-8 (rpm only; null for dpkg).
    int (*compareVersions)(const std::string& a, const std::string& b);
};

// The name of the one entry of a reader module, a function returning its PACKAGE_READER.
inline constexpr const char* kPackageReaderEntry = "fennickPackageReader";
using PackageReaderEntry = const PACKAGE_READER* (*)();

} // namespace platform
