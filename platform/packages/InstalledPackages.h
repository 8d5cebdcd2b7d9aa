#pragma once
// The packages the system's package manager has installed: dpkg's status on dpkg systems, the rpm
// database on rpm systems, read through the package managers' own libraries.

#include <string>
#include <string_view>

namespace platform {

enum class PackageFamily {
    None, // neither database could be read
    Dpkg,
    Rpm,
};

struct InstalledPackage {
    PackageFamily family = PackageFamily::None; // the database that answered
    bool installed = false;
    std::u16string version; // when installed: [epoch:]version[-revision or -release]
    std::u16string why;     // family None: why neither database could be read, one line
};

// Looks the package up afresh (an installer may have changed the database since the last look):
// in dpkg's status when its status file exists (Dir::State::status, as apt's configuration and
// APT_CONFIG name it), else in the rpm database when it exists (%_dbpath, as rpm's macros and
// ~/.rpmmacros name it). A name "package:architecture" asks dpkg for that architecture only.
InstalledPackage findInstalledPackage(std::u16string_view name);

// rpm's own order of two versions [epoch:]version[-release] (epoch, then version, then release):
// negative, zero or positive as a sorts before, equal to or after b.
int compareRpmVersions(std::u16string_view a, std::u16string_view b);

} // namespace platform
