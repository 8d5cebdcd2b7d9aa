// fennick-reg import of a file with keys of both hives, run as the real program: a hive that
// cannot take its part changes neither, and a kill at any step, injected by strace, leaves what
// every reader sees as the whole file or nothing of it, until the next access settles it.
#include "RunProgram.h"
#include "ScopedRegistry.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <sys/stat.h>

namespace fs = std::filesystem;
using testsupport::readFileBytes;
using testsupport::ScopedRegistry;
using testsupport::writeFileBytes;

namespace {

constexpr int kValues = 200;
const std::string kHeader = "Windows Registry Editor Version 5.00\r\n\r\n";

// Both hives as files hold them: the machine's, then the user's.
struct Hives {
    std::string machine, user;
    bool operator==(const Hives&) const = default;
};

class RegImportTest : public testing::Test {
protected:
    void SetUp() override {
        // What the import finds: a value it removes in HKLM and a key it removes in HKCU.
        m_registry.putMachineHive(kHeader +
                                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Old]\r\n\"X\"=\"1\"\r\n");
        m_registry.putUserHive(kHeader + "[HKEY_CURRENT_USER\\Software\\Old]\r\n\"X\"=\"1\"\r\n");
        m_before = hives();
        std::string text = kHeader + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Old]\r\n\"X\"=-\r\n\r\n"
                                     "[-HKEY_CURRENT_USER\\Software\\Old]\r\n\r\n";
        for (const char* key : {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Both", "HKEY_CURRENT_USER\\Software\\Both"}) {
            text += std::string("[") + key + "]\r\n";
            for (int i = 0; i < kValues; ++i)
                text += "\"v" + std::to_string(i) + "\"=\"value " + std::to_string(i) + "\"\r\n";
            text += "\r\n";
        }
        writeFileBytes(m_file, text);
        ASSERT_EQ(tool({"import", m_file.string()}).exitCode, 0);
        m_after = hives();
        ASSERT_NE(m_after.machine, m_before.machine);
        ASSERT_NE(m_after.user, m_before.user);
        restore();
    }

    fs::path userFolder() const { return m_registry.userHive().parent_path(); }

    Hives hives() const {
        return {readFileBytes(m_registry.machineHive()), readFileBytes(m_registry.userHive())};
    }

    // Both folders hold the hives of before and nothing else.
    void restore() const {
        for (const fs::path& folder : {m_registry.machineFolder(), userFolder()}) {
            ::chmod(folder.c_str(), 0755);
            for (const auto& entry : fs::directory_iterator(folder))
                fs::remove_all(entry.path());
        }
        writeFileBytes(m_registry.machineHive(), m_before.machine);
        writeFileBytes(m_registry.userHive(), m_before.user);
    }

    // The files beside the hives, "machine.reg.new" and the like.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> found;
        for (const fs::path& folder : {m_registry.machineFolder(), userFolder()})
            for (const auto& entry : fs::directory_iterator(folder))
                if (entry.path().filename() != "machine.reg" && entry.path().filename() != "user.reg")
                    found.push_back(entry.path().filename().string());
        return found;
    }

    testsupport::ProgramRun tool(const std::vector<std::string>& args) const {
        return testsupport::runProgram(FENNICK_REG_TOOL, args, m_files.path(), {});
    }

    // The tool under strace with the given syscall filter; LeakSanitizer cannot run under ptrace.
    testsupport::ProgramRun traced(const std::vector<std::string>& straceArgs,
                                   const std::vector<std::string>& args) const {
        std::vector<std::string> all{"strace", "-f", "-o", "/dev/null"};
        all.insert(all.end(), straceArgs.begin(), straceArgs.end());
        all.push_back(FENNICK_REG_TOOL);
        all.insert(all.end(), args.begin(), args.end());
        const char* asan = std::getenv("ASAN_OPTIONS");
        return testsupport::runProgram("/usr/bin/env", all, m_files.path(),
                                       {"ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0"});
    }

    // Skips the test when strace is missing or may not trace (ptrace refused).
    bool straceCanTrace() const { return traced({"-e", "trace=none"}, {"--version"}).exitCode == 0; }

    // What readers see of the import, each its own fennick-reg: "whole", "none", or which hive
    // has its part.
    std::string seenByReaders() const {
        const std::string last = "v" + std::to_string(kValues - 1);
        const bool machine = tool({"query", "HKLM\\SOFTWARE\\Both", "/v", last}).exitCode == 0 &&
                             tool({"query", "HKLM\\SOFTWARE\\Old", "/v", "X"}).exitCode == 1;
        const bool user = tool({"query", "HKCU\\Software\\Both", "/v", last}).exitCode == 0 &&
                          tool({"query", "HKCU\\Software\\Old"}).exitCode == 1;
        return machine && user ? "whole" : !machine && !user ? "none" : machine ? "HKLM only" : "HKCU only";
    }

    ScopedRegistry m_registry;
    testsupport::TempFolder m_files;
    fs::path m_file = m_files.path() / "both.reg";
    Hives m_before, m_after;
};

TEST_F(RegImportTest, AHiveThatCannotTakeItsPartChangesNeither) {
    const bool strace = straceCanTrace();
    struct Case {
        const char* what;
        std::vector<std::string> inject; // strace's, or none
        bool readOnlyUserFolder;
    } cases[] = {
        {"the user's folder is read-only", {}, true},
        {"user.reg cannot get a second name",
         {"-e", "trace=?link,?linkat", "-e", "inject=?link,?linkat:error=EPERM:when=2"},
         false},
        {"user.reg cannot be replaced once machine.reg is",
         {"-e", "trace=?rename,?renameat,?renameat2", "-e",
          "inject=?rename,?renameat,?renameat2:error=EIO:when=2"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.inject.empty() && !strace) {
            std::cout << "[  SKIPPED ] " << c.what << ": strace cannot trace here\n";
            continue;
        }
        restore();
        if (c.readOnlyUserFolder)
            ::chmod(userFolder().c_str(), 0555);
        const auto run = c.inject.empty() ? tool({"import", m_file.string()})
                                          : traced(c.inject, {"import", m_file.string()});
        ::chmod(userFolder().c_str(), 0755);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find(m_registry.userHive().string()), std::string::npos)
            << "the message names the hive: " << run.output;
        EXPECT_TRUE(hives() == m_before) << "HKLM or HKCU changed";
        EXPECT_EQ(leftovers(), std::vector<std::string>{});
        EXPECT_EQ(seenByReaders(), "none");
    }
}

TEST_F(RegImportTest, AnImmutableUserHiveChangesNeither) {
    restore();
    const std::string chattr = "chattr +i '" + m_registry.userHive().string() + "' 2>/dev/null";
    if (std::system(chattr.c_str()) != 0)
        GTEST_SKIP() << "chattr +i needs the superuser and a file system that keeps the flag";
    const auto run = tool({"import", m_file.string()});
    std::system(("chattr -i '" + m_registry.userHive().string() + "'").c_str());
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_TRUE(hives() == m_before) << "HKLM or HKCU changed";
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

TEST_F(RegImportTest, AKillAtAnyStepIsTheWholeFileOrNoneForEveryReaderAndTheNextAccessSettlesIt) {
    if (!straceCanTrace())
        GTEST_SKIP() << "strace cannot trace here (missing, or ptrace refused)";
    // Every step of the import that makes or removes a name, writes (a kill before a journal's
    // bytes leaves it empty), or flushes what it wrote.
    const std::vector<std::string> steps = {"?rename,?renameat,?renameat2", "?link,?linkat",
                                            "?unlink,?unlinkat", "write", "fsync"};
    std::map<std::string, int> kills;
    for (const std::string& step : steps) {
        for (int n = 1;; ++n) {
            SCOPED_TRACE("killed at call " + std::to_string(n) + " of " + step);
            ASSERT_LT(n, 60) << "the import never ran to its end";
            restore();
            const auto run = traced(
                {"-e", "trace=" + step, "-e", "inject=" + step + ":signal=SIGKILL:when=" + std::to_string(n)},
                {"import", m_file.string()});
            if (run.exitCode == 0)
                break;
            ASSERT_EQ(run.signal, SIGKILL) << run.exitCode << " " << run.output;

            // A reader that may not settle what the kill left (it may not change HKLM) sees it
            // whole or not at all.
            ::chmod(m_registry.machineFolder().c_str(), 0555);
            const std::string seen = seenByReaders();
            ::chmod(m_registry.machineFolder().c_str(), 0755);
            ASSERT_TRUE(seen == "whole" || seen == "none") << seen;
            ++kills[seen];

            // The next reader that may settles it: the hive files then hold what was seen.
            EXPECT_EQ(seenByReaders(), seen);
            EXPECT_TRUE(hives() == (seen == "whole" ? m_after : m_before));
            for (const std::string& name : leftovers())
                EXPECT_EQ(name.find(".journal"), std::string::npos) << name << " is still there";

            // The next writer of both removes what a killed writer left.
            const fs::path small = m_files.path() / "small.reg";
            writeFileBytes(small, kHeader + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Next]\r\n\r\n"
                                            "[HKEY_CURRENT_USER\\Software\\Next]\r\n");
            EXPECT_EQ(tool({"import", small.string()}).exitCode, 0);
            EXPECT_EQ(leftovers(), std::vector<std::string>{});
        }
    }
    EXPECT_GT(kills["whole"], 0) << "no kill fell after the change was made";
    EXPECT_GT(kills["none"], 0) << "no kill fell before the change was made";
}

TEST_F(RegImportTest, BothHivesInOneFolderAreWrittenTogether) {
    // Two locks of one folder would wait for each other for ever.
    restore();
    testsupport::ScopedEnv machine("FENNICK_MACHINE_DIR", userFolder().string());
    const auto run = tool({"import", m_file.string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(seenByReaders(), "whole");
}

} // namespace
