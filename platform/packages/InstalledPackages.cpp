#include "platform/packages/InstalledPackages.h"

#include "platform/base/WideString.h"
#include "platform/packages/PackageDatabase.h"

namespace platform {

namespace {

InstalledPackage answerOf(PackageFamily family, const DATABASE_ANSWER& answer) {
    InstalledPackage package;
    package.family = family;
    package.installed = answer.installed;
    package.version = toWide(answer.version);
    return package;
}

} // namespace

InstalledPackage findInstalledPackage(std::u16string_view name) {
    const std::string strName = toUtf8(name);
    // The system's own package manager first: a dpkg system may have rpm installed beside it.
    const DATABASE_ANSWER dpkg = findInDpkgStatus(strName);
    if (dpkg.available)
        return answerOf(PackageFamily::Dpkg, dpkg);
    const DATABASE_ANSWER rpm = findInRpmDatabase(strName);
    if (rpm.available)
        return answerOf(PackageFamily::Rpm, rpm);
    InstalledPackage none;
    none.why = toWide("no package database: " + dpkg.why + "; " + rpm.why);
    return none;
}

int compareRpmVersions(std::u16string_view a, std::u16string_view b) {
    return compareRpmVersionTexts(toUtf8(a), toUtf8(b));
}

} // namespace platform
