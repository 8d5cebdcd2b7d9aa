#include "platform/packages/InstalledPackages.h"

#include "platform/base/WideString.h"
#include "platform/kernel/LastError.h"
#include "platform/kernel/ProgramModule.h"
#include "platform/packages/PackageDatabase.h"

namespace platform {

namespace {

// A family's reader, or why there is none.
struct Reader {
    const PACKAGE_READER* entries = nullptr;
    std::string why;
};

// Loads a reader module: the package managers' libraries are large, and a run whose catalogue
// tests no package never maps them.
Reader loadReader(const char* module) {
    Reader reader;
    std::string reason;
    if (void* entry = programModuleEntry(module, kPackageReaderEntry, reason))
        reader.entries = reinterpret_cast<PackageReaderEntry>(entry)();
    else
        reader.why = reason;
    return reader;
}

Reader absentReader(const char* why) {
    Reader reader;
    reader.why = why;
    return reader;
}

const Reader& dpkgReader() {
    static const Reader reader =
        FENNICK_READS_DPKG
            ? loadReader("fennick-dpkg.so")
            : absentReader("this build of Fennick reads no dpkg status (built without libapt-pkg)");
    return reader;
}

const Reader& rpmReader() {
    static const Reader reader =
        FENNICK_READS_RPM
            ? loadReader("fennick-rpm.so")
            : absentReader("this build of Fennick reads no rpm database (built without librpm)");
    return reader;
}

DATABASE_ANSWER find(const Reader& reader, const std::string& name) {
    if (reader.entries == nullptr)
        return unavailableDatabase(reader.why);
    DATABASE_ANSWER answer = reader.entries->find(name);
    if (answer.error != 0)
        answer.why += ": " + errnoText(answer.error);
    return answer;
}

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
    const DATABASE_ANSWER dpkg = find(dpkgReader(), strName);
    if (dpkg.available)
        return answerOf(PackageFamily::Dpkg, dpkg);
    const DATABASE_ANSWER rpm = find(rpmReader(), strName);
    if (rpm.available)
        return answerOf(PackageFamily::Rpm, rpm);
    InstalledPackage none;
    none.why = toWide("no package database: " + dpkg.why + "; " + rpm.why);
    return none;
}

int compareRpmVersions(std::u16string_view a, std::u16string_view b) {
    const Reader& rpm = rpmReader();
    // Only asked of versions an rpm database gave, so its reader is there; without it, plain order.
    if (rpm.entries == nullptr)
        return toUtf8(a).compare(toUtf8(b));
    return rpm.entries->compareVersions(toUtf8(a), toUtf8(b));
}

} // namespace platform
