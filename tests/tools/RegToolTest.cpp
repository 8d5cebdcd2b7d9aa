// fennick-reg: each command with the registry's own syntax, its output, its questions, its
// errors with exit code 1, and the real program's exit codes.
#include "ScopedRegistry.h"

#include "tools/RegTool.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <random>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>

// startTool hands this to the child, so the real program sees the environment as the test has set
// it.
extern char** environ;

using testsupport::readFileBytes;
using testsupport::ScopedRegistry;
using testsupport::writeFileBytes;

namespace {

struct ToolRun {
    int code;
    std::string out, err;
};

// Most tests call runRegTool in-process, with string streams in place of the console. GoogleTest
// builds a new fixture for each test, so each one gets its own registry and file folder.
class RegToolTest : public testing::Test {
protected:
    // With no answers the input is at its end from the start, so a command that asks a question
    // reads nothing and cannot hang the test.
    ToolRun run(std::vector<std::string> args, const std::string& answers = "") {
        std::istringstream in(answers);
        std::ostringstream out, err;
        const int code = runRegTool(args, in, out, err);
        return {code, out.str(), err.str()};
    }

    // Runs and expects success; returns what was printed.
    std::string ok(std::vector<std::string> args) {
        const ToolRun r = run(std::move(args));
        // These checks do not stop the test: after a failed command the caller still gets whatever
        // was printed. Success also requires an empty error stream.
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
        return r.out;
    }

    ScopedRegistry m_registry;
    testsupport::TempFolder m_files;
};

const std::string kDone = "The operation completed successfully.\n";

// Starts the real program with its output discarded; its process id, or -1.
pid_t startTool(std::vector<std::string> args) {
    // The pointers lead into program and args, so neither may change or go away before posix_spawn
    // returns. Both are the function's own copies because argv needs writable characters.
    std::vector<char*> argv;
    std::string program = FENNICK_REG_TOOL;
    argv.push_back(program.data());
    for (auto& a : args)
        argv.push_back(a.data());
    // The program finds the end of its arguments by this null.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A question from the program meets the end of input here and does not wait for a terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn returns the error number itself, 0 for success, and pid means something only
    // then.
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// The exit code of a started program, 128 + the signal when one ended it, -1 on failure.
int waitFor(pid_t pid) {
    int status = 0;
    // The sign is checked first because waitpid takes -1 as "any child" and would collect some
    // other process.
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    // A program ended by SIGKILL gives 128 + 9 = 137, which cannot be mistaken for the tool's own
    // 0 or 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
// Without a /reg: option this key lies in the 32-bit view, so the hive file holds it below
// SOFTWARE\\Wow6432Node.
const std::string kKey = "HKLM\\SOFTWARE\\Vendor\\Product";

} // namespace

TEST_F(RegToolTest, AddsEveryTypeAndQueriesItBack) {
    EXPECT_EQ(ok({"add", kKey, "/v", "Version", "/t", "REG_SZ", "/d", "1.2.10", "/f"}), kDone);
    // Command and type names are accepted in either case, and a missing /t means REG_SZ, as the
    // query below shows.
    ok({"ADD", kKey, "/ve", "/d", "default text"});
    ok({"add", kKey, "/v", "Path", "/t", "reg_expand_sz", "/d", "%TEMP%\\x"});
    // /s names the separator of the list. Without it, as in the next line, the two characters \\0
    // separate the entries, and a query prints every list that way.
    ok({"add", kKey, "/v", "List", "/t", "REG_MULTI_SZ", "/d", "a;b;c", "/s", ";"});
    ok({"add", kKey, "/v", "Pair", "/t", "REG_MULTI_SZ", "/d", "x\\0y"});
    ok({"add", kKey, "/v", "Build", "/t", "REG_DWORD", "/d", "10"});
    ok({"add", kKey, "/v", "Mask", "/t", "REG_DWORD", "/d", "0xFFFFFFFF"});
    ok({"add", kKey, "/v", "Big", "/t", "REG_QWORD", "/d", "0x100000000"});
    ok({"add", kKey, "/v", "Blob", "/t", "REG_BINARY", "/d", "deadBEEF"});
    ok({"add", kKey, "/v", "Nothing", "/t", "REG_NONE"});
    ok({"add", kKey + "\\Sub"});

    // Values come in the order they were added, so the default value stands second. Numbers are
    // printed in lower-case hexadecimal, 10 as 0xa, and bytes in upper case. REG_NONE without data
    // still prints the four spaces after its type.
    EXPECT_EQ(ok({"query", kKey}), "\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Product\n"
                                   "    Version    REG_SZ    1.2.10\n"
                                   "    (Default)    REG_SZ    default text\n"
                                   "    Path    REG_EXPAND_SZ    %TEMP%\\x\n"
                                   "    List    REG_MULTI_SZ    a\\0b\\0c\n"
                                   "    Pair    REG_MULTI_SZ    x\\0y\n"
                                   "    Build    REG_DWORD    0xa\n"
                                   "    Mask    REG_DWORD    0xffffffff\n"
                                   "    Big    REG_QWORD    0x100000000\n"
                                   "    Blob    REG_BINARY    DEADBEEF\n"
                                   "    Nothing    REG_NONE    \n"
                                   "\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Product\\Sub\n\n");
    // The key is echoed as it was typed, with only its root spelled out in capitals, while the
    // value name comes back as stored: "Build" for "BUILD".
    EXPECT_EQ(ok({"query", "hkey_local_machine\\software\\vendor\\product", "/v", "BUILD"}),
              "\nHKEY_LOCAL_MACHINE\\software\\vendor\\product\n    Build    REG_DWORD    0xa\n\n");
    const std::string tree = ok({"query", "HKLM\\SOFTWARE\\Vendor", "/s"});
    // Vendor holds no values of its own and still gets a heading; position 0 means that nothing is
    // printed before it.
    EXPECT_EQ(
        tree.find(
            "\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\n\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Product\n"),
        0u);
    EXPECT_NE(tree.find("    Blob    REG_BINARY    DEADBEEF\n    Nothing    REG_NONE    \n\n"
                        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Product\\Sub\n\n"),
              std::string::npos)
        << "with /s every key below comes as a block of its own";
}

TEST_F(RegToolTest, TheDefaultViewIsTheOneFennickSees) {
    ok({"add", "HKLM\\SOFTWARE\\Native", "/v", "A", "/d", "64", "/reg:64"});
    ok({"add", "HKLM\\SOFTWARE\\Redirected", "/v", "A", "/d", "32"});
    // The default view does not fall back to the 64-bit one, so a key made with /reg:64 is not
    // found without that option.
    EXPECT_EQ(run({"query", "HKLM\\SOFTWARE\\Native", "/v", "A"}).code, 1);
    EXPECT_EQ(run({"query", "HKLM\\SOFTWARE\\Native", "/v", "A", "/reg:64"}).code, 0);
    EXPECT_EQ(run({"query", "HKLM\\SOFTWARE\\Redirected", "/reg:32"}).code, 0);
    // The key added through the default view is reached from the 64-bit view by its real place
    // below Wow6432Node.
    EXPECT_EQ(run({"query", "HKLM\\SOFTWARE\\Wow6432Node\\Redirected", "/reg:64"}).code, 0);
    // The queries could agree with each other and still be wrong about the file, so the stored key
    // names are checked as well.
    const std::string hive = readFileBytes(m_registry.machineHive());
    EXPECT_NE(hive.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Native]"), std::string::npos);
    EXPECT_NE(hive.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Redirected]"), std::string::npos);
}

TEST_F(RegToolTest, AsksBeforeChangingWithoutForce) {
    ok({"add", kKey, "/v", "Version", "/d", "1"});
    // A refusal counts as a failure with exit code 1, although nothing went wrong.
    ToolRun no = run({"add", kKey, "/v", "Version", "/d", "2"}, "no\n");
    EXPECT_EQ(no.code, 1);
    EXPECT_EQ(no.out, "Value Version exists, overwrite (Yes/No)? ");
    EXPECT_EQ(run({"add", kKey, "/v", "Version", "/d", "2"}).code, 1) << "no answer at all";
    // The line end belongs to the search text: it makes sure that the data is exactly 1, the value
    // from before both refused changes.
    EXPECT_NE(ok({"query", kKey, "/v", "Version"}).find("REG_SZ    1\n"), std::string::npos);
    EXPECT_EQ(run({"add", kKey, "/v", "Version", "/d", "2"}, "Yes\n").code, 0);
    EXPECT_NE(ok({"query", kKey, "/v", "Version"}).find("REG_SZ    2\n"), std::string::npos);

    EXPECT_EQ(run({"delete", kKey, "/v", "Version"}, "n\n").code, 1);
    // Without /v the question is about the whole key, and the short answer is enough.
    EXPECT_EQ(run({"delete", kKey}, "y\n").code, 0);
    EXPECT_EQ(run({"query", kKey}).code, 1);
}

TEST_F(RegToolTest, DeletesValuesAllValuesAndTrees) {
    ok({"add", kKey, "/v", "A", "/d", "1"});
    ok({"add", kKey, "/v", "B", "/d", "2"});
    ok({"add", kKey, "/ve", "/d", "3"});
    ok({"add", kKey + "\\Sub", "/v", "C", "/d", "4"});
    // The value was added as "A"; value names are matched without regard to case.
    EXPECT_EQ(ok({"delete", kKey, "/v", "a", "/f"}), kDone);
    EXPECT_EQ(run({"query", kKey, "/v", "A"}).code, 1);
    ok({"delete", kKey, "/ve", "/f"});
    EXPECT_EQ(run({"query", kKey, "/ve"}).code, 1);
    // B is the last value left in the key by now. /va removes values only: the key itself and Sub,
    // with its value C, stay, as the query after it shows.
    ok({"delete", kKey, "/va", "/f"});
    EXPECT_EQ(ok({"query", kKey}), "\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Product\n\n"
                                   "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Product\\Sub\n\n");
    ok({"delete", "HKLM\\SOFTWARE\\Vendor", "/f"});
    EXPECT_EQ(run({"query", kKey + "\\Sub"}).code, 1);
    // /f answers questions but does not lift this rule.
    EXPECT_EQ(run({"delete", "HKLM", "/f"}).err, "ERROR: A root key cannot be deleted.\n");
}

TEST_F(RegToolTest, ExportThenImportGivesTheSameHive) {
    m_registry.putMachineHive(testsupport::fixtureText("registry/every-type.reg"));
    const std::string file = (m_files.path() / "vendor.reg").string();
    EXPECT_EQ(ok({"export", "HKLM\\SOFTWARE\\Vendor", file}), kDone);
    const std::string exported = readFileBytes(file);
    // The header line has 36 characters, and its line end and the empty line add 4, so the first
    // key starts at 40. A byte order mark or a two-byte encoding would move it.
    EXPECT_EQ(exported.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor]\r\n"), 40u);
    // These bytes lack the two zero bytes that normally close a string. Written as quoted text the
    // value would come back with them, so the export has to keep the raw bytes.
    EXPECT_NE(exported.find("\"Unterminated\"=hex(1):54,00,72,00,75,00,65,00\r\n"), std::string::npos);

    // The import goes into a second registry, so that the export after it shows what the file
    // carried and not what the first hive still holds.
    ScopedRegistry fresh;
    EXPECT_EQ(ok({"import", file}), kDone);
    const std::string again = (m_files.path() / "again.reg").string();
    ok({"export", "HKLM\\SOFTWARE\\Vendor", again});
    EXPECT_EQ(readFileBytes(again), exported);
    // Export asks before it replaces a file, and the option that answers for it is /y, not /f.
    EXPECT_EQ(run({"export", "HKLM\\SOFTWARE\\Vendor", again}, "no\n").code, 1) << "the file exists";
    EXPECT_EQ(run({"export", "HKLM\\SOFTWARE\\Vendor", again, "/y"}).code, 0);
}

TEST_F(RegToolTest, ImportAppliesRemovalsAndRefusesABadFileWhole) {
    ok({"add", kKey, "/v", "Old", "/d", "x"});
    ok({"add", "HKCU\\Software\\Gone", "/v", "X", "/d", "y"});
    const std::string file = (m_files.path() / "change.reg").string();
    writeFileBytes(
        file, "Windows Registry Editor Version 5.00\r\n\r\n"
              "[-HKEY_CURRENT_USER\\Software\\Gone]\r\n\r\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Product]\r\n\"Old\"=-\r\n\"New\"=dword:00000002\r\n");
    EXPECT_EQ(ok({"import", file}), kDone);
    EXPECT_EQ(run({"query", "HKCU\\Software\\Gone"}).code, 1);
    EXPECT_EQ(run({"query", kKey, "/v", "Old"}).code, 1);
    EXPECT_NE(ok({"query", kKey, "/v", "New"}).find("0x2"), std::string::npos);

    // Taken after the successful import, as the state that both bad files below must leave
    // untouched.
    const std::string hive = readFileBytes(m_registry.machineHive());
    writeFileBytes(file, "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\r\n"
                         "\"x\"=\"1\"\r\n[HKEY_USERS\\.DEFAULT]\r\n");
    ToolRun bad = run({"import", file});
    EXPECT_EQ(bad.code, 1);
    EXPECT_EQ(bad.err, "ERROR: " + file + ": line 5: the key has no known root\n");
    writeFileBytes(
        file,
        "Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\r\n\"x\"=hex:1g\r\n");
    EXPECT_EQ(run({"import", file}).err,
              "ERROR: " + file +
                  ": line 3: the bytes must be pairs of hexadecimal digits separated by commas\n");
    EXPECT_EQ(readFileBytes(m_registry.machineHive()), hive) << "nothing of a bad file is applied";
    EXPECT_EQ(run({"import", file + ".missing"}).code, 1);
}

TEST_F(RegToolTest, FailuresSayWhatIsWrongAndExitWithOne) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"frobnicate"}, "ERROR: Unknown command \"frobnicate\". Type \"fennick-reg /?\" for usage.\n"},
        {{"query"}, "ERROR: Invalid syntax. Type \"fennick-reg /?\" for usage.\n"},
        {{"query", "HKU\\x"}, "ERROR: Invalid key name \"HKU\\x\": it must start with HKLM, HKCU or HKCR.\n"},
        {{"query", kKey},
         "fennick-reg: " + m_registry.machineHive().string() +
             ": The system was unable to find the specified registry key or value.\n"},
        {{"add", kKey, "/v"}, "ERROR: Invalid syntax at \"/v\". Type \"fennick-reg /?\" for usage.\n"},
        {{"add", kKey, "/x"}, "ERROR: Invalid syntax at \"/x\". Type \"fennick-reg /?\" for usage.\n"},
        {{"add", kKey, "/f", "/f"}, "ERROR: Invalid syntax at \"/f\". Type \"fennick-reg /?\" for usage.\n"},
        {{"add", kKey, "/reg:32", "/reg:64"},
         "ERROR: Invalid syntax: /reg:32 and /reg:64 exclude each other.\n"},
        {{"add", kKey, "/v", "a", "/t", "REG_TEXT"}, "ERROR: Unknown type \"REG_TEXT\".\n"},
        {{"add", kKey, "/v", "a", "/t", "REG_DWORD", "/d", "4294967296"},
         "ERROR: The data \"4294967296\" is no REG_DWORD.\n"},
        {{"add", kKey, "/v", "a", "/t", "REG_DWORD", "/d", "-1"},
         "ERROR: The data \"-1\" is no REG_DWORD.\n"},
        {{"add", kKey, "/v", "a", "/t", "REG_BINARY", "/d", "abc"},
         "ERROR: The data \"abc\" is no REG_BINARY.\n"},
        {{"export", kKey}, "ERROR: Invalid syntax. Type \"fennick-reg /?\" for usage.\n"},
    };
    // The cases share one registry, and the query for the missing key relies on none before it
    // having added anything. Two data cases sit at a limit: 4294967296 is one more than the
    // 0xffffffff that a REG_DWORD can hold, and "abc" leaves a digit without its pair.
    for (const auto& c : cases) {
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.code, 1) << c.message;
        EXPECT_EQ(r.err, c.message);
    }
    // No arguments at all is an error, while asking for help is a success, also after a command
    // name.
    EXPECT_EQ(run({}).code, 1);
    EXPECT_EQ(run({"/?"}).code, 0);
    EXPECT_NE(run({"add", "/?"}).out.find("fennick-reg add KEY"), std::string::npos);
}

TEST_F(RegToolTest, NamesTheWrongLineOfADamagedHiveAndTheMissingRight) {
    m_registry.putMachineHive(
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\r\n\"a\"=\"b\r\n");
    const ToolRun damaged = run({"query", "HKLM\\SOFTWARE"});
    EXPECT_EQ(damaged.code, 1);
    EXPECT_EQ(damaged.err,
              "fennick-reg: the registry hive cannot be read: " + m_registry.machineHive().string() +
                  ": line 4: the text has no closing quotation mark\n");
    // A write has to read the hive first, so it fails on the damaged one too, even with /f.
    EXPECT_EQ(run({"add", "HKLM\\SOFTWARE\\X", "/f"}).code, 1);

    // An empty hive file reads as a registry without keys. It takes the damage away, so that the
    // next failure comes from the denied write alone.
    m_registry.putMachineHive("");
    m_registry.denyMachineWrites();
    const ToolRun denied = run({"add", kKey, "/v", "a", "/d", "b", "/f"});
    EXPECT_EQ(denied.code, 1);
    EXPECT_EQ(denied.err, "fennick-reg: " + m_registry.machineHive().string() + ": Access is denied.\n")
        << "the message names the hive";
    // The two hives are separate files, and the refusal for the machine's does not reach this one.
    EXPECT_EQ(run({"add", "HKCU\\Software\\Vendor", "/v", "a", "/d", "b", "/f"}).code, 0)
        << "the user's own hive";
}

TEST_F(RegToolTest, TheProgramExitsWithZeroOrOne) {
    // Runs the tool as a process of its own, which covers what runRegTool cannot show: the code
    // that the system reports.
    const auto exitCode = [](std::vector<std::string> args) { return waitFor(startTool(std::move(args))); };
    EXPECT_EQ(exitCode({"add", "HKLM\\SOFTWARE\\Vendor\\Product", "/v", "Version", "/t", "REG_SZ", "/d",
                        "1.2.10", "/f"}),
              0);
    EXPECT_EQ(exitCode({"query", "HKLM\\SOFTWARE\\Vendor\\Product", "/v", "Version"}), 0);
    EXPECT_EQ(exitCode({"query", "HKLM\\SOFTWARE\\Vendor\\Product", "/v", "Missing"}), 1);
    // Shows that the separate process worked on this test's registry and not on another one.
    EXPECT_NE(readFileBytes(m_registry.machineHive()).find("\"Version\"=\"1.2.10\""), std::string::npos);
}

TEST_F(RegToolTest, HelpAndVersionGoToStandardOutput) {
    for (const char* help : {"--help", "-h", "/?"}) {
        const ToolRun r = run({help});
        EXPECT_EQ(r.code, 0) << help;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.find("fennick-reg: records and inspects"), 0u) << help;
        EXPECT_NE(r.out.find("fennick-reg --version"), std::string::npos);
    }
    // After a command name the dashed form asks for help too; without that, -h would be taken for
    // a key.
    EXPECT_EQ(run({"query", "-h"}).code, 0);
    const ToolRun version = run({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, std::string("fennick-reg ") + FENNICK_PROJECT_VERSION + "\n");
    EXPECT_EQ(version.err, "");
}

TEST_F(RegToolTest, AnImportIsOneChangeOfEachHiveOrNone) {
    // The user hive's part succeeds, the machine's is refused: nothing of the file is applied.
    ok({"add", "HKCU\\Software\\Kept", "/v", "X", "/d", "old"});
    const std::string userHive = readFileBytes(m_registry.userHive());
    m_registry.denyMachineWrites();
    const std::string file = (m_files.path() / "both.reg").string();
    // The user's key comes first in the file, so an import that wrote each hive as it reached it
    // would have changed this one before the machine's was refused.
    writeFileBytes(file, "Windows Registry Editor Version 5.00\r\n\r\n"
                         "[HKEY_CURRENT_USER\\Software\\Kept]\r\n\"X\"=\"new\"\r\n\r\n"
                         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Refused]\r\n\"Y\"=\"1\"\r\n");
    const ToolRun refused = run({"import", file});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, "fennick-reg: " + m_registry.machineHive().string() + ": Access is denied.\n");
    EXPECT_EQ(readFileBytes(m_registry.userHive()), userHive);
}

TEST_F(RegToolTest, AnImportKilledAtAnyMomentLeavesAllOrNothingOfTheFile) {
    // A file large enough that the import takes a while, with the key it creates and a removal.
    ok({"add", "HKCU\\Software\\Old", "/v", "X", "/d", "1"});
    const std::string file = (m_files.path() / "large.reg").string();
    constexpr int kValues = 5000;
    std::string text =
        "Windows Registry Editor Version 5.00\r\n\r\n[-HKEY_CURRENT_USER\\Software\\Old]\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Large]\r\n";
    for (int i = 0; i < kValues; ++i)
        text += "\"Value" + std::to_string(i) + "\"=\"data of value " + std::to_string(i) + "\"\r\n";
    writeFileBytes(file, text);
    // The bytes before and after a complete import are the two states allowed below. That works
    // because the same file applied to the same hive gives the same bytes each time.
    const std::string before = readFileBytes(m_registry.userHive());

    // How long an import takes here: the kills fall within about twice that.
    const auto start = std::chrono::steady_clock::now();
    // This run serves twice: it gives the time that the delays are scaled by and leaves the
    // finished hive to compare with.
    ASSERT_EQ(waitFor(startTool({"import", file})), 0);
    const auto importTime =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    const std::string after = readFileBytes(m_registry.userHive());
    // If both states were equal, the check in the loop could not tell them apart.
    ASSERT_NE(after, before);

    // Each run draws other delays; the trace adds the seed to a failure message, so the same
    // delays can be drawn again.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // If the import took 20000 microseconds, the delays run from 0 to 40001, so about half of the
    // kills should fall within it. The added 1 keeps the range from being empty.
    std::uniform_int_distribution<long> delay(0, 2 * importTime.count() + 1);
    int interrupted = 0;
    for (int round = 0; round < 12; ++round) {
        // The round before may have left the finished hive, so each one starts from the same bytes
        // again.
        m_registry.putUserHive(before);
        const pid_t tool = startTool({"import", file});
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(tool, SIGKILL);
        // A tool that ended before the kill keeps its process id until it is collected here, and
        // then reports its own exit code, so it is not counted. The wait also has to come before
        // the hive is read, because until then the tool may still be writing.
        if (waitFor(tool) == 128 + SIGKILL)
            ++interrupted;
        const std::string found = readFileBytes(m_registry.userHive());
        ASSERT_TRUE(found == before || found == after) << "round " << round << ": part of the file imported";
    }
    // Had every kill come after the end of an import, the rounds above would have passed without
    // testing anything.
    EXPECT_GT(interrupted, 0) << "no kill fell within an import";
}
