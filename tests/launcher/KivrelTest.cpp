// The real Kivrel program with recording helpers first on PATH.
#include "RecordingProgram.h"
#include "RunProgram.h"
#include "ScopedEnv.h"

#include "res/Version.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

// Starts the real Kivrel binary in a work folder of its own and checks what it prints and which
// helper program it starts. The recorders in the bin folder take the place of xdg-open and lp, and
// each start they see becomes a record that a test collects with takeRecords and compares with
// expectedRecord. Two of the tests where nothing may start end with a valid print: exactly one
// record then shows that the earlier runs left none. Failures show in the output alone, since the
// exit code stays 0.
class Kivrel : public testing::Test {
protected:
    Kivrel() {
        for (const fs::path& folder : {m_bin, m_records, m_work})
            fs::create_directory(folder);
        writeRecorder(m_bin, "xdg-open", m_records);
        writeRecorder(m_bin, "lp", m_records);
    }

    // Runs Kivrel in the work folder; it must end by itself, exit with 0 and print what is expected
    // (nothing for a start that works, a line on standard error for each failure).
    void run(const std::vector<std::string>& arguments, const std::string& expectedOutput = "") {
        // The bin folder goes in front, so that a bare xdg-open or lp finds the recorder before a
        // real program of the machine; the rest of PATH stays for whatever else is needed.
        const ProgramRun result = runProgram(KIVREL_PATH, arguments, m_work,
                                             {"PATH=" + m_bin.string() + ":" + std::getenv("PATH")});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.output, expectedOutput);
    }

    fs::path file(const std::string& name, const std::string& text = "text") {
        writeFileBytes(m_work / name, text);
        return m_work / name;
    }

    // Must stay the first member: the folders below are built from its path, and members are
    // initialised in the order of their declaration.
    TempFolder m_root;
    fs::path m_bin = m_root.path() / "bin", m_records = m_root.path() / "records",
             m_work = m_root.path() / "work";
};

TEST_F(Kivrel, OpensADocumentWithTheDesktopsDefaultApplication) {
    const fs::path doc = file("report.pdf");
    run({"open", doc.string()});
    // The last argument is the show state as a number: SW_SHOWNORMAL is 1, also taken when no
    // state is given, SW_SHOWMINIMIZED is 2 and SW_SHOWMAXIMIZED is 3.
    EXPECT_EQ(takeRecords(m_records, 1),
              std::vector{expectedRecord("xdg-open", {doc.string()}, m_work, "1")});
}

TEST_F(Kivrel, PassesAFileNameWithShellCharactersAsOneArgument) {
    const fs::path doc = file("a b \"c\" ; $(touch pwned) `touch pwned2` 'd' & x.txt");
    run({"open", doc.string(), "SW_SHOWMAXIMIZED"});
    EXPECT_EQ(takeRecords(m_records, 1),
              std::vector{expectedRecord("xdg-open", {doc.string()}, m_work, "3")});
    // Had a shell read the name, either touch would have left its file here, because Kivrel runs
    // in the work folder.
    EXPECT_FALSE(fs::exists(m_work / "pwned"));
    EXPECT_FALSE(fs::exists(m_work / "pwned2"));
}

TEST_F(Kivrel, StartsAnExecutableScriptDetachedAndDoesNotWaitForIt) {
    const fs::path release = m_root.path() / "release";
    writeRecorder(m_work, "tool.sh", m_records, {.waitFor = release});

    run({"open", (m_work / "tool.sh").string(), "SW_SHOWMINIMIZED"});

    // Kivrel has ended while the script still waits for its release.
    const pid_t script = waitForStartedRecorder(m_records);
    ASSERT_NE(script, 0) << "the script was not started";
    // Signal 0 delivers nothing; it just tells whether the process exists.
    EXPECT_EQ(::kill(script, 0), 0) << "the script is still running";
    EXPECT_NE(::getsid(script), ::getsid(0)) << "the script runs in a session of its own";
    // The recorder writes its record after the release, so with no waiting time there is nothing
    // to take yet.
    EXPECT_TRUE(takeRecords(m_records, 0, std::chrono::milliseconds(0)).empty());

    writeFileBytes(release, "");
    EXPECT_EQ(takeRecords(m_records, 1), std::vector{expectedRecord("tool.sh", {}, m_work, "2")});
}

TEST_F(Kivrel, StartsNothingForMissingArgumentsFilesOrVerbsAndSaysWhy) {
    const fs::path doc = file("doc.txt");
    const std::string usage =
        "Kivrel: missing arguments: a verb and a file are needed\n"
        "Kivrel: usage: Kivrel VERB FILE [SW_SHOWNORMAL|SW_SHOWMAXIMIZED|SW_SHOWMINIMIZED]\n";
    run({}, usage);
    run({"open"}, usage);
    const std::string missing = (m_work / "missing.txt").string();
    // The message repeats the file as it was typed: the full path here, the bare relative name in
    // the next run.
    run({"open", missing}, "Kivrel: " + missing + ": the file was not found\n");
    run({"print", "missing.txt"}, "Kivrel: missing.txt: the file was not found\n");
    run({"frobnicate", doc.string()},
        "Kivrel: " + doc.string() +
            ": nothing carries out the verb \"frobnicate\" on it (the file does not "
            "offer that verb, or no program is associated with it)\n");
    // Only the next start leaves a record.
    run({"print", "doc.txt"});
    // The relative doc.txt reaches lp as a full path below the work folder.
    EXPECT_EQ(takeRecords(m_records, 1), std::vector{expectedRecord("lp", {doc.string()}, m_work, "1")});
}

TEST_F(Kivrel, AnswersHelpAndVersionAloneAndStartsNothing) {
    for (const auto& [argument, expectedStart] :
         {std::pair<std::string, std::string>{"--help", "Usage: Kivrel VERB FILE"},
          std::pair<std::string, std::string>{"--version", "Kivrel " FENNICK_VERSION "\n"}}) {
        const ProgramRun result = runProgram(KIVREL_PATH, {argument}, m_work, {"PATH=" + m_bin.string()});
        EXPECT_EQ(result.exitCode, 0);
        // Compares just the beginning, as the help text goes on after its first line; this is also
        // why run(), which wants the whole output, is not used.
        EXPECT_EQ(result.output.substr(0, expectedStart.size()), expectedStart) << result.output;
    }
    // Followed by a file, the word is a verb like any unknown one: nothing starts, one line says so.
    const fs::path doc = file("doc.txt");
    run({"--help", doc.string()},
        "Kivrel: " + doc.string() +
            ": nothing carries out the verb \"--help\" on it (the file does not offer "
            "that verb, or no program is associated with it)\n");
    run({"print", "doc.txt"});
    EXPECT_EQ(takeRecords(m_records, 1), std::vector{expectedRecord("lp", {doc.string()}, m_work, "1")});
}

} // namespace

namespace {

// Without a desktop default application, a document has no program to open it.
TEST_F(Kivrel, SaysSoWhenNoProgramIsAssociated) {
    const fs::path doc = file("notes.odt");
    // PATH holds the work folder alone, where there is no xdg-open, so run() with its recorders
    // would not do.
    const ProgramRun result =
        runProgram(KIVREL_PATH, {"open", doc.string()}, m_work, {"PATH=" + m_work.string()});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output,
              "Kivrel: " + doc.string() +
                  ": nothing carries out the verb \"open\" on it (the file does not offer that verb, "
                  "or no program is associated with it)\n");
}

} // namespace
