// The single-run lock of the real Fennick against what could let a second run in beside the
// first: a download named like the lock, a link or a folder at the lock's place, a runtime folder
// where anybody could make and hold the lock first.
#include "BusyFennick.h"
#include "FennickSite.h"

#include "platform/kernel/Descriptor.h"

#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;
using e2e::BusyFennick;
using e2e::FennickSite;

namespace {

constexpr const char* kLockName = "Tarvena.Fennick.Installation.lock";
constexpr const char* kAnotherRun = "Fennick: another installation of this user is running; this one ends";

// The folder the lock lies in when the runtime folder is not the user's own.
fs::path ownLockFolder(const FennickSite& site) {
    return site.root() / "tmp" / ("fennick-" + std::to_string(::geteuid()) + "-run");
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

} // namespace

// Downloads land in the temporary folder under the names the descriptions give, and each one
// replaces whatever had its name; the lock must not be among what they can reach.
TEST(FennickSingleRun, ADownloadNamedLikeTheLockLetsNoSecondRunIn) {
    FennickSite site({{"Runtime", "runtime", 0}}, BusyFennick::slowly("/files/slow.bin"));
    site.put(kLockName, "a file of the site\n");
    site.put("busy.xml", std::string("<prerequisite>\n"
                                     "  <condition type=\"registry\" check=\"any\" "
                                     "path=\"HKEY_LOCAL_MACHINE\\SOFTWARE\\Fennick E2E\\busy\"/>\n"
                                     "  <file>") +
                             kLockName + "</file>\n  <file>slow.bin</file>\n</prerequisite>\n");
    // Without a runtime folder the lock once lay in the temporary folder itself.
    BusyFennick busy(site, "/files/slow.bin", {"XDG_RUNTIME_DIR"});
    ASSERT_TRUE(BusyFennick::asked(site, "/files/slow.bin")) << "the first run has fetched the file named so";
    EXPECT_EQ(testsupport::readFileBytes(site.tempFolder() / kLockName), "a file of the site\n")
        << "a description may still name such a file";

    EXPECT_EQ(site.run({"--quiet", site.catalogue().string()}, {"XDG_RUNTIME_DIR"}), 1);
    EXPECT_TRUE(contains(site.diagnostics(), kAnotherRun)) << site.output();
    EXPECT_TRUE(site.installerRuns().empty()) << "the second run installed nothing";
    EXPECT_TRUE(busy.process().running());
    EXPECT_TRUE(fs::is_regular_file(ownLockFolder(site) / kLockName));
}

namespace {

enum class Entry { DanglingLink, LinkToAFile, Folder };

struct EntryCase {
    const char* name;
    Entry entry;
    const char* problem; // as the stderr line words it

    friend void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }
};

class FennickPlantedLock : public testing::TestWithParam<EntryCase> {};

} // namespace

// Where the lock cannot be made, a second run could not be kept out: the run stops before the
// connection test, says why, and leaves what it found as it was.
TEST_P(FennickPlantedLock, StopsTheRunWithItsReason) {
    const EntryCase& c = GetParam();
    FennickSite site({{"Runtime", "runtime", 0}});
    const fs::path lock = site.runtimeFolder() / kLockName;
    const fs::path target = site.root() / "target";
    testsupport::writeFileBytes(target, "untouched\n");
    switch (c.entry) {
    case Entry::DanglingLink:
        fs::create_symlink(site.root() / "nowhere", lock);
        break;
    case Entry::LinkToAFile:
        fs::create_symlink(target, lock);
        break;
    case Entry::Folder:
        fs::create_directory(lock);
        break;
    }

    EXPECT_EQ(site.run({"--quiet", site.catalogue().string()}), 1);
    EXPECT_TRUE(contains(site.diagnostics(), "Fennick: the single-run lock " + lock.string() +
                                                 " cannot be used: " + c.problem +
                                                 "; the installation stops"))
        << site.output();
    const auto trace = site.traceLines();
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                            [&](const std::string& line) {
                                return line.starts_with(
                                    "ShowMessage\tInstallation Lock Not Usable\tThe lock \"" + lock.string() +
                                    "\"");
                            }),
              1)
        << "the user is told";
    EXPECT_TRUE(site.server().requests().empty()) << "no connection test, no download";
    EXPECT_TRUE(site.installerRuns().empty());
    EXPECT_EQ(testsupport::readFileBytes(target), "untouched\n");
    EXPECT_EQ(fs::is_symlink(lock), c.entry != Entry::Folder) << "left as it was";
}

INSTANTIATE_TEST_SUITE_P(
    Entries, FennickPlantedLock,
    testing::Values(EntryCase{"DanglingLink", Entry::DanglingLink, "it is a symbolic link"},
                    EntryCase{"LinkToAFile", Entry::LinkToAFile, "it is a symbolic link"},
                    EntryCase{"Folder", Entry::Folder, "it is a folder"}),
    [](const auto& info) { return std::string(info.param.name); });

// Anybody may make files in a runtime folder open to all, the lock among them, and hold it; such
// a folder is passed over for the user's own.
TEST(FennickSingleRun, ARuntimeFolderOpenToOthersIsPassedOver) {
    FennickSite site({{"Runtime", "runtime", 0}});
    fs::permissions(site.runtimeFolder(), fs::perms::all, fs::perm_options::replace);
    const fs::path planted = site.runtimeFolder() / kLockName;
    const platform::Descriptor held(::open(planted.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    ASSERT_TRUE(held.valid());
    ASSERT_EQ(::flock(held.get(), LOCK_EX | LOCK_NB), 0) << "held as another user's process would hold it";

    EXPECT_EQ(site.run({"--quiet", site.catalogue().string()}), 0) << site.output();
    EXPECT_FALSE(contains(site.diagnostics(), kAnotherRun));
    EXPECT_EQ(site.installerRuns().size(), 1u);
    EXPECT_TRUE(fs::is_regular_file(ownLockFolder(site) / kLockName));
}
