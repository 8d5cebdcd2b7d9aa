// A build without libapt-pkg: there is no dpkg status to read.
#include "platform/packages/PackageDatabase.h"

namespace platform {

DATABASE_ANSWER findInDpkgStatus(const std::string&) {
    return unavailableDatabase("this build of Fennick reads no dpkg status (built without libapt-pkg)");
}

} // namespace platform
