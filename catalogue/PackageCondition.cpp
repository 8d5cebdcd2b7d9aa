// A package condition: is the package installed, and at which version, by the system's package
// manager.
#include "catalogue/ConditionReading.h"

#include "platform/packages/InstalledPackages.h"

CONDITION_READING ReadPackageCondition(const CCondition& condition) {
    CONDITION_READING reading;
    // A condition that names no package has nothing installed to find.
    if (condition.m_strName.empty())
        return reading;
    const platform::InstalledPackage package = platform::findInstalledPackage(condition.m_strName);
    if (package.family == platform::PackageFamily::None) {
        reading.strProblem = u"the package condition on \"" + condition.m_strName +
                             u"\" cannot be tested, so it does not hold: " + package.why;
        return reading;
    }
    reading.bOpened = package.installed;
    reading.bFound = package.installed;
    reading.strText = package.version;
    // A package's version always compares by its package manager's rules.
    reading.rules =
        package.family == platform::PackageFamily::Rpm ? VERSION_RULES::Rpm : VERSION_RULES::Debian;
    return reading;
}
