// The shell stand-in: starting installers and waiting for them, and the verbs of the plain call.
#include "NameRacer.h"
#include "RecordingProgram.h"
#include "ScopedEnv.h"

#include "platform/base/WideString.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/LastError.h"
#include "platform/shell/Process.h"
#include "platform/shell/ShellApi.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

// Runs real programs through ShellExecuteExW and ShellExecuteW and checks each start from two
// sides: what the call and its process handle report, and what the started program recorded of
// itself. The fixture puts recorders named xdg-open and lp first on PATH, so handing a file over
// leaves a record instead of opening an application. A typical test writes a program into the
// working folder, builds a request with startRequest, runs it with runToEnd and then takes the
// records. Records have to be taken after each start whose number matters, since the comparisons
// expect an exact list.
std::u16string wide(const fs::path& path) {
    return platform::toWide(path.string());
}

// A folder of recording helpers first on PATH, a record folder and a working folder.
class ShellTest : public testing::Test {
protected:
    // The bin folder goes in front of the old PATH rather than replacing it, because the tests
    // still need sh and the ordinary tools found there.
    ShellTest()
        : m_bin(makeFolder("bin")), m_records(makeFolder("records")), m_work(makeFolder("work")),
          m_path("PATH", m_bin.string() + ":" + std::getenv("PATH")) {
        writeRecorder(m_bin, "xdg-open", m_records);
        writeRecorder(m_bin, "lp", m_records);
    }

    // An existing folder is no error for create_directory, so asking twice for a name gives the
    // same folder.
    fs::path makeFolder(const char* name) {
        fs::create_directory(m_root.path() / name);
        return m_root.path() / name;
    }

    // Starts file in the working folder with a process handle, as the installation sequence does.
    SHELLEXECUTEINFOW startRequest(const std::u16string& file, const std::u16string& parameters) {
        // The request holds bare pointers, so the strings are kept in members that outlive this
        // call. A second startRequest assigns them anew, so an earlier request must be used up
        // before then.
        m_file = file;
        m_parameters = parameters;
        m_directory = wide(m_work) + u"/";
        SHELLEXECUTEINFOW info{};
        info.cbSize = sizeof info;
        // SEE_MASK_NOCLOSEPROCESS asks for hProcess, which the caller then owns and must close.
        // Tests of the detached start overwrite this mask with SEE_MASK_DEFAULT.
        info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOZONECHECKS;
        info.lpVerb = u"open";
        info.lpFile = m_file.c_str();
        info.lpParameters = m_parameters.c_str();
        info.lpDirectory = m_directory.c_str();
        // SW_SHOW is 5, which is the "5" at the end of the records expected from requests built
        // here.
        info.nShow = SW_SHOW;
        return info;
    }

    // Runs a request to its end and returns the exit code, or -1 when it did not start.
    long long runToEnd(SHELLEXECUTEINFOW info) {
        // The result -1 covers both a failed call and a successful one that gives no process, as
        // for a document. The return type is wider than DWORD, so no exit code can be mistaken for
        // it: 0xFFFFFFFF would come back as 4294967295. The request is a copy, so the caller's own
        // hProcess stays as it was.
        if (!ShellExecuteExW(&info) || info.hProcess == nullptr)
            return -1;
        platform::UniqueHandle process(info.hProcess);
        // The wait must come before the code is read, since a running process reports
        // STILL_ACTIVE. It has no time limit, so a program that never ends would hang the test.
        EXPECT_EQ(WaitForSingleObject(process.get(), INFINITE), WAIT_OBJECT_0);
        DWORD code = 0;
        EXPECT_TRUE(GetExitCodeProcess(process.get(), &code));
        return code;
    }

    // Members are initialised in the order of their declaration: makeFolder reads m_root, and
    // m_path needs m_bin, so this order must stay.
    TempFolder m_root;
    fs::path m_bin, m_records, m_work;
    ScopedEnv m_path;
    // Backing storage for the pointers in the latest request from startRequest.
    std::u16string m_file, m_parameters, m_directory;
};

TEST_F(ShellTest, StartsAnInstallerFromTheWorkingFolderWithItsParametersAndExitCode) {
    // The two programs share a name and differ in exit code, so 7 proves that the one in the
    // working folder ran and 9 would betray the one on PATH.
    writeRecorder(m_work, "setup.sh", m_records, {.exitCode = 7});
    writeRecorder(m_bin, "setup.sh", m_records, {.exitCode = 9}); // the working folder comes first

    // The parameters split into four arguments. Quotes keep the path with its space together, the
    // backslashes inside it stay, and a backslash before a quote gives a plain quote, so a\"b
    // arrives as a"b. The last one must arrive as literal text, which shows that no shell expands
    // the line.
    EXPECT_EQ(runToEnd(startRequest(u"setup.sh", u"/quiet \"C:\\Program Files\\X\" a\\\"b ;$(id)")), 7);
    EXPECT_EQ(takeRecords(m_records, 1),
              std::vector{expectedRecord("setup.sh", {"/quiet", "C:\\Program Files\\X", "a\"b", ";$(id)"},
                                         m_work, "5")});
}

// Writes the file as a download does: made afresh by this process.
void downloadAs(const fs::path& path, const std::string& bytes) {
    // The file has to be made through CreateFileW: the tests expect a run bit for a file made this
    // way, but none for one written with writeFileBytes, though that runs in the same process.
    platform::UniqueHandle file(CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
    // A failed assertion here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(file.valid());
    ASSERT_TRUE(WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, nullptr));
}

constexpr fs::perms kReadWrite =
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read; // 0644

TEST_F(ShellTest, AnInstallerThisProcessDownloadedGetsItsRunBitWhenTheHandleIsKept) {
    writeRecorder(m_root.path(), "recorder.sh", m_records, {.exitCode = 4});
    // Only the recorder's bytes are used, so that the program in the working folder is a file made
    // by downloadAs and not the one writeRecorder made.
    const std::string script = readFileBytes(m_root.path() / "recorder.sh");
    downloadAs(m_work / "setup.sh", script);
    // Sets a known mode without a run bit, whatever the creation left, so that the later
    // comparison is exact.
    fs::permissions(m_work / "setup.sh", kReadWrite);
    downloadAs(m_work / "readme.txt", "not a program");

    EXPECT_EQ(runToEnd(startRequest(u"setup.sh", u"")), 4);
    EXPECT_EQ(takeRecords(m_records, 1), std::vector{expectedRecord("setup.sh", {}, m_work, "5")});
    // Only the owner's run bit may be added: 0644 becomes 0744, with group and others unchanged.
    EXPECT_EQ(fs::status(m_work / "setup.sh").permissions(), kReadWrite | fs::perms::owner_exec);
    EXPECT_EQ(runToEnd(startRequest(u"readme.txt", u"")), -1) << "a document still has no process";
    EXPECT_TRUE((fs::status(m_work / "readme.txt").permissions() & fs::perms::owner_exec) == fs::perms::none);

    // The plain call, as the launcher makes it, never adds a run bit: the script goes to xdg-open.
    downloadAs(m_work / "other.sh", script);
    fs::permissions(m_work / "other.sh", kReadWrite);
    ShellExecuteW(nullptr, u"open", wide(m_work / "other.sh").c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    EXPECT_EQ(fs::status(m_work / "other.sh").permissions(), kReadWrite);
}

// A program file this process did not make, here or in any folder, held or not: its mode, owner
// and bytes stay as they are, and without its run bit it does not start.
TEST_F(ShellTest, SomebodyElsesProgramWithoutRunBitIsNeitherChangedNorStarted) {
    writeRecorder(m_root.path(), "recorder.sh", m_records);
    const std::string script = readFileBytes(m_root.path() / "recorder.sh");
    // Once the file made here is renamed, writeFileBytes creates a different file under the old
    // name. That case shows that a name this process once used does not earn the run bit; the file
    // itself must be the one it made.
    downloadAs(m_work / "replaced.sh", "#!/bin/sh\nexit 0\n"); // made here, then put aside for another
    fs::rename(m_work / "replaced.sh", m_work / "aside.sh");
    for (const fs::path& file : {m_work / "setup.sh", m_bin / "tool.sh", m_work / "replaced.sh"}) {
        for (const bool held : {false, true}) {
            SCOPED_TRACE(file.filename().string() + (held ? ", held" : ""));
            writeFileBytes(file, script);
            fs::permissions(file, kReadWrite, fs::perm_options::replace);
            platform::UniqueHandle hold;
            // The handle shares reading only, which is what makes a file count as held. It closes
            // at the end of each pass, before the file is written again.
            if (held)
                hold.reset(CreateFileW(wide(file).c_str(), GENERIC_READ | GENERIC_EXECUTE, FILE_SHARE_READ,
                                       nullptr, OPEN_EXISTING, 0, nullptr));
            SHELLEXECUTEINFOW info = startRequest(wide(file), u"");
            EXPECT_FALSE(ShellExecuteExW(&info));
            // The call must fail with this error rather than treat the script as a document, which
            // would succeed without a process.
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
            EXPECT_EQ(info.hProcess, nullptr);
            EXPECT_EQ(fs::status(file).permissions(), kReadWrite);
            EXPECT_EQ(readFileBytes(file), script);
        }
    }
    // The short wait gives a program started by mistake time to leave its record before the list
    // is expected to be empty.
    EXPECT_EQ(takeRecords(m_records, 0, std::chrono::milliseconds(200)), std::vector<std::string>{})
        << "neither started nor handed to xdg-open";
}

TEST_F(ShellTest, FindsAProgramOnPathAndReportsHowItEnded) {
    struct Case {
        std::u16string parameters;
        long long exitCode;
    } const cases[] = {
        {u"-c \"exit 0\"", 0},
        {u"-c \"exit 3\"", 3},
        {u"-c \"kill -KILL $$\"", 128 + 9}, // ended by a signal: never success
    };
    // The working folder holds no sh, so the search has to go on to PATH. A process ended by
    // signal 9 is reported as 128 + 9 = 137.
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::toUtf8(c.parameters));
        EXPECT_EQ(runToEnd(startRequest(u"sh", c.parameters)), c.exitCode);
    }
}

TEST_F(ShellTest, ChildInheritsNoStrayDescriptor) {
    const int leaked = ::open("/dev/null", O_RDONLY); // no close-on-exec: only the start may keep it out
    ASSERT_GE(leaked, 0);
    // A fixed number lets the child's script name the descriptor. dup2 leaves close-on-exec clear
    // on the copy, so an ordinary exec would pass 57 on.
    ASSERT_EQ(::dup2(leaked, 57), 57);
    // The shell looks for 57 among its own descriptors and exits with 1 if it is there, 0 if not.
    const long long code = runToEnd(startRequest(u"sh", u"-c \"[ -e /proc/$$/fd/57 ] && exit 1; exit 0\""));
    ::close(57);
    ::close(leaked);
    EXPECT_EQ(code, 0);
}

TEST_F(ShellTest, ReadsARebootRequestAsThePlatformsCode) {
    const fs::path flag = m_root.path() / "reboot-required";
    // Points the check at a file in the temporary folder, which the cases can make and remove
    // freely.
    ScopedEnv flagFile("FENNICK_REBOOT_REQUIRED_FILE", flag.string());
    // An exit status keeps eight bits, so 3010 arrives as 194 and 1641 as 105, and both must be
    // turned back into the full codes. The flag file counts only when it appears during a run that
    // ends with 0: one that was there before leaves 0, and a failed run keeps its 1. The word
    // after the -c command becomes $0, which is how the script gets the flag's path.
    struct Case {
        const char* name;
        std::u16string parameters;
        bool flagBefore;
        long long exitCode;
    } const cases[] = {
        {"3010 as its low eight bits", u"-c \"exit 3010\"", false, 3010},
        {"1641 as its low eight bits", u"-c \"exit 1641\"", false, 1641},
        {"flag made by a successful run", u"-c \"touch \\\"$0\\\"\" " + wide(flag), false, 3010},
        {"flag there before the run", u"-c \"touch \\\"$0\\\"\" " + wide(flag), true, 0},
        {"flag made by a failed run", u"-c \"touch \\\"$0\\\"; exit 1\" " + wide(flag), false, 1},
        {"no flag", u"-c \"exit 0\" " + wide(flag), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A flag left by the case before would count as there before the run and turn an expected
        // 3010 into 0.
        fs::remove(flag);
        if (c.flagBefore)
            writeFileBytes(flag, "");
        EXPECT_EQ(runToEnd(startRequest(u"sh", c.parameters)), c.exitCode);
    }
}

TEST_F(ShellTest, WaitsWithATimeLimitWhileTheChildRuns) {
    // The program stays until the release file exists, so the timeouts below do not depend on how
    // fast it runs.
    writeRecorder(m_work, "slow.sh", m_records, {.exitCode = 4, .waitFor = m_root.path() / "release"});
    SHELLEXECUTEINFOW info = startRequest(u"slow.sh", u"");
    ASSERT_TRUE(ShellExecuteExW(&info));
    platform::UniqueHandle process(info.hProcess);

    // A limit of 0 only polls, while 50 really waits; neither may end the process or use up the
    // handle.
    EXPECT_EQ(WaitForSingleObject(process.get(), 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(process.get(), 50), WAIT_TIMEOUT);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(process.get(), &code));
    // STILL_ACTIVE is 259, more than an eight-bit exit status can hold, and the query itself
    // succeeds while the program runs.
    EXPECT_EQ(code, STILL_ACTIVE);

    writeFileBytes(m_root.path() / "release", "");
    // The limit of ten seconds makes a lost end of the process fail here, before the unlimited
    // wait that follows could hang.
    EXPECT_EQ(WaitForSingleObject(process.get(), 10000), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(process.get(), INFINITE), WAIT_OBJECT_0)
        << "an ended process stays signalled";
    EXPECT_TRUE(GetExitCodeProcess(process.get(), &code));
    EXPECT_EQ(code, 4u);
}

TEST_F(ShellTest, ADocumentGoesToTheDefaultApplicationWithoutAProcessToWaitFor) {
    writeFileBytes(m_work / "readme.txt", "text");
    SHELLEXECUTEINFOW info = startRequest(u"readme.txt", u"/ignored");
    ASSERT_TRUE(ShellExecuteExW(&info));
    EXPECT_EQ(info.hProcess, nullptr);
    // By the convention of ShellExecute a value above 32 means success, so this is how a caller
    // tells a handed-over document from a failure when both give no process.
    EXPECT_GT(reinterpret_cast<std::uintptr_t>(info.hInstApp), 32u);

    // Cleared first, so that the error read below can only come from the wait.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // The document arrives by its full path though the request named it relative to the folder,
    // and the request's parameters are dropped.
    EXPECT_EQ(takeRecords(m_records, 1),
              std::vector{expectedRecord("xdg-open", {(m_work / "readme.txt").string()}, m_work, "5")});
}

TEST_F(ShellTest, HandlesThatAreNoProcessCannotBeWaitedFor) {
    platform::UniqueHandle file(CreateFileW(wide(m_work / "f").c_str(), GENERIC_WRITE, 0, nullptr,
                                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file.valid());
    DWORD code = 0;
    // One handle is null and the other is valid but belongs to a file, so a check for null alone
    // would not pass.
    for (HANDLE h : {HANDLE(nullptr), file.get()}) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_FAILED);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_FALSE(GetExitCodeProcess(h, &code));
    }
}

TEST_F(ShellTest, FailedStartsReportTheReasonAndGiveNoHandle) {
    struct Case {
        std::u16string file;
        std::u16string directory;
        DWORD error;
        std::uintptr_t result;
    } const cases[] = {
        {u"absent.exe", u"", ERROR_FILE_NOT_FOUND, SE_ERR_FNF},
        {u"nowhere/setup.sh", u"", ERROR_PATH_NOT_FOUND, SE_ERR_PNF},
        {u"sh", u"/nonexistent-folder", ERROR_DIRECTORY, SE_ERR_NOASSOC}, // found on PATH, cannot run there
    };
    // Each failure is reported twice, by the last error and by a code of at most 32 in hInstApp,
    // and the two need not look alike: a bad working folder gives ERROR_DIRECTORY but
    // SE_ERR_NOASSOC.
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::toUtf8(c.file));
        SHELLEXECUTEINFOW info = startRequest(c.file, u"");
        // An empty folder in a case keeps the fixture's working folder. The pointer stays valid
        // because the cases outlive the request.
        if (!c.directory.empty())
            info.lpDirectory = c.directory.c_str();
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(ShellExecuteExW(&info));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(info.hInstApp), c.result);
        EXPECT_EQ(info.hProcess, nullptr);
    }
}

TEST_F(ShellTest, WithoutAProcessHandleTheProgramRunsDetachedAndLeavesNoChild) {
    const fs::path release = m_root.path() / "release";
    // Waiting for the release file keeps the program alive while its process and session are
    // examined.
    writeRecorder(m_work, "tool.sh", m_records, {.waitFor = release});
    SHELLEXECUTEINFOW info = startRequest(u"tool.sh", u"x");
    info.fMask = SEE_MASK_DEFAULT;
    ASSERT_TRUE(ShellExecuteExW(&info));
    EXPECT_EQ(info.hProcess, nullptr);

    // The call has returned while the program still runs, in a session of its own.
    const pid_t program = waitForStartedRecorder(m_records);
    // Must stop the test on 0: kill and getsid take 0 to mean the caller's own group and session,
    // so the checks below would examine this process instead.
    ASSERT_NE(program, 0);
    // Signal 0 sends nothing and only tells whether the process exists.
    EXPECT_EQ(::kill(program, 0), 0);
    EXPECT_NE(::getsid(program), ::getsid(0));

    writeFileBytes(release, "");
    EXPECT_EQ(takeRecords(m_records, 1), std::vector{expectedRecord("tool.sh", {"x"}, m_work, "5")});
    errno = 0;
    // With WNOHANG a running child would give 0 and an ended one its process id; only a process
    // without children gets -1 with ECHILD.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "no child, running or ended, is left to this process";
    EXPECT_EQ(errno, ECHILD);
}

// A file held open for execution is what starts under its path, whatever the path names by then:
// a script's interpreter reads it as the system's name of the descriptor, waitable or detached,
// and no other name is made for it.
TEST_F(ShellTest, AHeldFileStartsItselfWhateverThePathNamesByThen) {
    const fs::path intruderRecords = makeFolder("intruder-records");
    const fs::path tmp = makeFolder("tmp");
    ScopedEnv tmpdir("TMPDIR", tmp.string());
    for (const bool keepProcess : {true, false}) {
        SCOPED_TRACE(keepProcess ? "waitable" : "detached");
        // The script prints $0 and its arguments one to a line, because the name it was started
        // under is what matters here. It writes to a .part file and renames it, so the record
        // appears complete or not at all.
        writeScript(m_work / "setup.sh", "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > " +
                                             (m_records / "started.part").string() + "\nmv " +
                                             (m_records / "started.part").string() + " " +
                                             (m_records / "started.rec").string() + "\nexit 3\n");
        platform::UniqueHandle held(CreateFileW(wide(m_work / "setup.sh").c_str(),
                                                GENERIC_READ | GENERIC_EXECUTE, FILE_SHARE_READ, nullptr,
                                                OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(held.valid());
        writeRecorder(m_root.path(), "intruder.sh", intruderRecords, {.exitCode = 9});
        // The rename puts the intruder under the path, while the open handle still refers to the
        // first script. From here on 3 means the held script ran and 9 the intruder.
        fs::rename(m_root.path() / "intruder.sh", m_work / "setup.sh");

        SHELLEXECUTEINFOW info = startRequest(wide(m_work / "setup.sh"), u"x \"y z\"");
        if (keepProcess) {
            EXPECT_EQ(runToEnd(info), 3);
        } else {
            info.fMask = SEE_MASK_DEFAULT;
            ASSERT_TRUE(ShellExecuteExW(&info));
        }
        // The first line must be the descriptor's name with the number of the held handle, not the
        // path in the request. The quoted y z stays one argument.
        EXPECT_EQ(takeRecords(m_records, 1),
                  std::vector<std::string>{"/dev/fd/" + std::to_string(platform::fileDescriptor(held.get())) +
                                           "\nx\ny z\n"});
        // No waiting is needed, as the record of the only start in this pass has already arrived.
        EXPECT_EQ(takeRecords(intruderRecords, 0, std::chrono::milliseconds(0)), std::vector<std::string>{});
    }
    // TMPDIR points here, so a temporary copy or link left for the start would show.
    EXPECT_TRUE(fs::is_empty(tmp)) << "no name is made for the start";

    // Sharing writes or deletion holds nothing: the path is looked up as ever.
    platform::UniqueHandle shared(
        CreateFileW(wide(m_work / "setup.sh").c_str(), GENERIC_READ | GENERIC_EXECUTE,
                    FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(shared.valid());
    // The path still names the intruder from the last pass, so 9 shows that this handle did not
    // redirect the start.
    EXPECT_EQ(runToEnd(startRequest(u"setup.sh", u"")), 9);
    EXPECT_EQ(takeRecords(intruderRecords, 1).size(), 1u);
}

// Another process of the same user re-points, as fast as it can, every name it finds: the held
// script's own path and whatever lies in the folders of the temporary base. Each
// start runs the held script, never the intruder.
TEST_F(ShellTest, AHeldScriptStartsItselfWhileAnotherProcessRePointsEveryName) {
    const fs::path intruderRecords = makeFolder("intruder-records");
    const fs::path tmp = makeFolder("tmp");
    ScopedEnv tmpdir("TMPDIR", tmp.string());
    writeRecorder(m_work, "setup.sh", m_records, {.exitCode = 3});
    platform::UniqueHandle held(CreateFileW(wide(m_work / "setup.sh").c_str(), GENERIC_READ | GENERIC_EXECUTE,
                                            FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held.valid());
    writeRecorder(m_root.path(), "intruder.sh", intruderRecords, {.exitCode = 9});

    constexpr std::size_t kStarts = 20;
    std::vector<long long> codes;
    // The racer gets the script's own path and a pattern for whatever might appear inside folders
    // under the temporary base.
    NameRacer racer(m_root.path() / "intruder.sh",
                    {(tmp / "*" / "*").string(), (m_work / "setup.sh").string()});
    // Many starts give the racer many chances to hit the moment between looking up a name and
    // running it.
    for (std::size_t i = 0; i < kStarts; ++i)
        codes.push_back(runToEnd(startRequest(wide(m_work / "setup.sh"), u"x")));
    // A count of zero would mean that no name changed during the starts and the test had proved
    // nothing.
    EXPECT_GT(racer.stop(), 0) << "the racer re-pointed names meanwhile";

    // A single 9 among the twenty codes would mean the intruder ran once.
    EXPECT_EQ(codes, std::vector<long long>(kStarts, 3));
    EXPECT_EQ(takeRecords(intruderRecords, 0, std::chrono::milliseconds(0)), std::vector<std::string>{});
    EXPECT_EQ(takeRecords(m_records, kStarts),
              std::vector<std::string>(kStarts, expectedRecord("setup.sh", {"x"}, m_work, "5")));
}

// The plain call for each verb: who receives the file, or the error and nothing started.
TEST_F(ShellTest, VerbsGoToTheirHandlers) {
    writeFileBytes(m_work / "doc.txt", "text");
    writeRecorder(m_work, "tool.sh", m_records);
    // The calls below pass no folder, so the programs are expected to run in this process's own
    // current folder.
    const fs::path cwd = fs::current_path();
    const std::string doc = (m_work / "doc.txt").string(), tool = (m_work / "tool.sh").string();
    const std::string address = "https://example.invalid/a?b=1&c=2";
    // The verb is matched without regard to case, and an empty one acts as open. Rows with an
    // error leave program and argument empty, since nobody receives the file.
    struct Case {
        std::u16string verb;
        std::string file;
        std::uintptr_t error;     // 0: success
        std::string program = {}; // who receives it
        std::string argument = {};
    } const cases[] = {
        {u"open", doc, 0, "xdg-open", doc},
        {u"Open", tool, 0, "tool.sh", ""},
        {u"", address, 0, "xdg-open", address},
        {u"edit", tool, 0, "xdg-open", tool}, // a script is edited, never run
        {u"explore", m_work.string(), 0, "xdg-open", m_work.string()},
        {u"print", doc, 0, "lp", doc},
        {u"explore", doc, SE_ERR_NOASSOC},
        {u"print", m_work.string(), SE_ERR_NOASSOC},
        {u"print", address, SE_ERR_NOASSOC},
        {u"delete", doc, SE_ERR_NOASSOC},
        {u"open", (m_work / "missing.txt").string(), SE_ERR_FNF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::toUtf8(c.verb) + " " + c.file);
        const std::uintptr_t result = reinterpret_cast<std::uintptr_t>(ShellExecuteW(
            nullptr, c.verb.c_str(), platform::toWide(c.file).c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED));
        if (c.error == 0) {
            EXPECT_GT(result, 32u);
            // An empty argument in a row means none at all; a list holding one empty string would
            // be a different command line.
            const std::vector<std::string> arguments =
                c.argument.empty() ? std::vector<std::string>{} : std::vector{c.argument};
            // SW_SHOWMAXIMIZED is 3, hence the "3" in the record.
            EXPECT_EQ(takeRecords(m_records, 1), std::vector{expectedRecord(c.program, arguments, cwd, "3")});
            continue;
        }
        EXPECT_EQ(result, c.error);
        // Nothing was started: the next start is the only one recorded.
        ShellExecuteW(nullptr, u"open", platform::toWide(doc).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        // The probe passes SW_SHOWNORMAL, which is 1, so a record from the refused call would show
        // up as an extra entry or as one with "3".
        EXPECT_EQ(takeRecords(m_records, 1), std::vector{expectedRecord("xdg-open", {doc}, cwd, "1")});
    }
}

TEST_F(ShellTest, WithoutTheDesktopsHelperADocumentHasNoAssociation) {
    writeFileBytes(m_work / "doc.txt", "text");
    // Replaces the fixture's PATH with a folder that has no xdg-open, so the document exists but
    // nothing can receive it.
    ScopedEnv path("PATH", m_work.string());
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(ShellExecuteW(
                  nullptr, u"open", wide(m_work / "doc.txt").c_str(), nullptr, nullptr, SW_SHOWNORMAL)),
              static_cast<std::uintptr_t>(SE_ERR_NOASSOC));
}

} // namespace
