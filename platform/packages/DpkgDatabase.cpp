// The module fennick-dpkg.so: dpkg's status file, found and read as apt's own tools do, through
// libapt-pkg.
#include "platform/packages/PackageDatabase.h"

#include <apt-pkg/configuration.h>
#include <apt-pkg/error.h>
#include <apt-pkg/fileutl.h>
#include <apt-pkg/init.h>
#include <apt-pkg/pkgsystem.h>
#include <apt-pkg/tagfile.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <sys/stat.h>
#include <vector>

namespace platform {

namespace {

// The status file apt's configuration names: APT_CONFIG and apt.conf first, else the dpkg
// system's own default. A fresh configuration each time, so that nothing of an earlier look stays.
std::string statusFilePath() {
    Configuration config;
    pkgInitConfig(config);
    pkgSystem* system = nullptr;
    pkgInitSystem(config, system);
    std::string path = config.FindFile("Dir::State::status");
    // What apt would have printed as warnings (an APT_CONFIG it cannot read) is no answer here.
    _error->Discard();
    return path;
}

std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// "install ok installed", and also a package on hold or marked for removal: it is there until
// dpkg has removed it.
bool isInstalledStatus(const std::string& status) {
    const auto words = wordsOf(status);
    return words.size() == 3 && words[1] == "ok" && words[2] == "installed";
}

DATABASE_ANSWER findInDpkgStatus(const std::string& name) {
    const std::string path = statusFilePath();
    if (path.empty())
        return unavailableDatabase("no dpkg status file is configured");
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return unavailableDatabase("the dpkg status file " + path + " does not exist");
    FileFd file;
    if (!file.Open(path, FileFd::ReadOnly)) {
        const int error = errno;
        _error->Discard();
        DATABASE_ANSWER answer = unavailableDatabase("the dpkg status file " + path + " cannot be read");
        answer.error = error;
        return answer;
    }

    const std::size_t colon = name.find(':');
    const std::string package = name.substr(0, colon);
    const std::string architecture = colon == std::string::npos ? "" : name.substr(colon + 1);
    DATABASE_ANSWER answer;
    answer.available = true;
    pkgTagFile tags(&file);
    pkgTagSection section;
    while (tags.Step(section)) {
        if (section.FindS("Package") != package || !isInstalledStatus(section.FindS("Status")))
            continue;
        if (!architecture.empty() && section.FindS("Architecture") != architecture)
            continue;
        answer.installed = true;
        answer.version = section.FindS("Version");
        break;
    }
    _error->Discard();
    return answer;
}

constexpr PACKAGE_READER kReader{findInDpkgStatus, nullptr};

} // namespace

} // namespace platform

extern "C" __attribute__((visibility("default"))) const platform::PACKAGE_READER* fennickPackageReader() {
    return &platform::kReader;
}
