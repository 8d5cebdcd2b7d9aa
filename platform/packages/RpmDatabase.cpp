// The module fennick-rpm.so: the rpm database, found by rpm's macros (%_dbpath, ~/.rpmmacros included) and
// read through librpm.
#include "platform/packages/PackageDatabase.h"

#include <rpm/header.h>
#include <rpm/rpmdb.h>
#include <rpm/rpmlib.h>
#include <rpm/rpmlog.h>
#include <rpm/rpmmacro.h>
#include <rpm/rpmts.h>
#include <rpm/rpmver.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>

namespace platform {

namespace {

// librpm's own messages are not Fennick's: what matters comes back as the answer.
int dropMessage(rpmlogRec, rpmlogCallbackData) {
    return 0;
}

// rpm's configuration read for one look and released after it, so that the macros of the
// environment at the time (HOME, ~/.rpmmacros) count, as for each run of rpm itself.
class RpmConfiguration {
public:
    RpmConfiguration() {
        rpmlogSetCallback(dropMessage, nullptr);
        m_bRead = rpmReadConfigFiles(nullptr, nullptr) == 0;
    }
    ~RpmConfiguration() {
        rpmFreeMacros(nullptr);
        rpmFreeRpmrc();
    }
    RpmConfiguration(const RpmConfiguration&) = delete;
    RpmConfiguration& operator=(const RpmConfiguration&) = delete;
    bool read() const { return m_bRead; }

private:
    bool m_bRead = false;
};

struct FreeText {
    void operator()(char* text) const { std::free(text); }
};
using RpmText = std::unique_ptr<char, FreeText>;

struct FreeTransaction {
    void operator()(rpmts ts) const { rpmtsFree(ts); }
};
struct FreeIterator {
    void operator()(rpmdbMatchIterator it) const { rpmdbFreeIterator(it); }
};
struct FreeVersion {
    void operator()(rpmver version) const { rpmverFree(version); }
};

// librpm makes a database where it opens one that is not there: look for one of its backends'
// files first (sqlite, ndb, bdb), so that a look never leaves a database behind.
bool holdsDatabase(const std::filesystem::path& folder) {
    std::error_code ec;
    for (const char* file : {"rpmdb.sqlite", "Packages.db", "Packages"})
        if (std::filesystem::is_regular_file(folder / file, ec))
            return true;
    return false;
}

int compareRpmVersionTexts(const std::string& a, const std::string& b);

DATABASE_ANSWER findInRpmDatabase(const std::string& name) {
    const RpmConfiguration configuration;
    if (!configuration.read())
        return unavailableDatabase("rpm's configuration cannot be read");
    const RpmText dbPath(rpmExpand("%{_dbpath}", nullptr));
    const std::string folder = dbPath ? dbPath.get() : "";
    if (folder.empty() || folder[0] != '/')
        return unavailableDatabase("rpm's %_dbpath names no folder");
    if (!holdsDatabase(folder))
        return unavailableDatabase("the rpm database " + folder + " does not exist");

    const std::unique_ptr<rpmts_s, FreeTransaction> ts(rpmtsCreate());
    if (rpmtsOpenDB(ts.get(), O_RDONLY) != 0)
        return unavailableDatabase("the rpm database " + folder + " cannot be read");
    DATABASE_ANSWER answer;
    answer.available = true;
    const std::unique_ptr<rpmdbMatchIterator_s, FreeIterator> it(
        rpmtsInitIterator(ts.get(), RPMDBI_NAME, name.c_str(), name.size()));
    while (Header header = it ? rpmdbNextIterator(it.get()) : nullptr) {
        const RpmText evr(headerGetAsString(header, RPMTAG_EVR));
        if (!evr)
            continue;
        if (!answer.installed || compareRpmVersionTexts(evr.get(), answer.version) > 0)
            answer.version = evr.get();
        answer.installed = true;
    }
    return answer;
}

int compareRpmVersionTexts(const std::string& a, const std::string& b) {
    const std::unique_ptr<rpmver_s, FreeVersion> va(rpmverParse(a.c_str()));
    const std::unique_ptr<rpmver_s, FreeVersion> vb(rpmverParse(b.c_str()));
    if (!va || !vb)
        return rpmvercmp(a.c_str(), b.c_str());
    return rpmverCmp(va.get(), vb.get());
}

constexpr PACKAGE_READER kReader{findInRpmDatabase, compareRpmVersionTexts};

} // namespace

} // namespace platform

extern "C" __attribute__((visibility("default"))) const platform::PACKAGE_READER* fennickPackageReader() {
    return &platform::kReader;
}
