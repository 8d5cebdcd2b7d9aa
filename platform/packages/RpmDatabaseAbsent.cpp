// A build without librpm: there is no rpm database to read.
#include "platform/packages/PackageDatabase.h"

namespace platform {

DATABASE_ANSWER findInRpmDatabase(const std::string&) {
    return unavailableDatabase("this build of Fennick reads no rpm database (built without librpm)");
}

// Never asked: no package comes from an rpm database in this build.
int compareRpmVersionTexts(const std::string& a, const std::string& b) {
    return a.compare(b);
}

} // namespace platform
