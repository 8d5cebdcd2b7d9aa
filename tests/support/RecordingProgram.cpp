#include "RecordingProgram.h"

#include "ScopedEnv.h"

#include <thread>

namespace fs = std::filesystem;

namespace testsupport {

namespace {

// Test folders hold no single quotes, so a path quoted this way is one word for sh.
std::string quoted(const fs::path& path) {
    std::string text(1, '\'');
    text += path.string();
    text += '\'';
    return text;
}

std::size_t countRecords(const fs::path& folder) {
    std::size_t n = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".rec")
            ++n;
    return n;
}

template <class Condition> bool waitUntil(Condition condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace

void writeScript(const fs::path& path, const std::string& text) {
    writeFileBytes(path, text);
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
}

void writeRecorder(const fs::path& folder, const std::string& name, const fs::path& recordFolder,
                   const RecorderOptions& options) {
    std::string text = "#!/bin/sh\nrec=" + quoted(recordFolder) + "/$$\n";
    if (options.waitFor) {
        text += ": > \"$rec.started\"\n"
                "i=0\n"
                "while [ ! -e " +
                quoted(*options.waitFor) + " ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i+1)); done\n";
    }
    // A script started from an open file reads it as "/dev/fd/N": the name recorded is then the
    // name of the file that descriptor is.
    text += "name=${0##*/}\n"
            "case $0 in /dev/fd/*) name=$(readlink \"/proc/$$/fd/$name\"); name=${name% (deleted)}; "
            "name=${name##*/};; esac\n"
            "{\n"
            "  printf 'program=%s\\n' \"$name\"\n"
            "  for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done\n"
            "  printf 'cwd=%s\\n' \"$(pwd -P)\"\n"
            "  printf 'show=%s\\n' \"${FENNICK_SHOW_COMMAND-unset}\"\n"
            "} > \"$rec.part\" && mv \"$rec.part\" \"$rec.rec\"\n"
            "exit " +
            std::to_string(options.exitCode) + "\n";
    writeScript(folder / name, text);
}

std::vector<std::string> takeRecords(const fs::path& recordFolder, std::size_t count,
                                     std::chrono::milliseconds limit) {
    waitUntil([&] { return countRecords(recordFolder) >= count; }, limit);
    std::vector<std::string> records;
    for (const auto& entry : fs::directory_iterator(recordFolder)) {
        if (entry.path().extension() != ".rec")
            continue;
        records.push_back(readFileBytes(entry.path()));
        fs::remove(entry.path());
    }
    return records;
}

int waitForStartedRecorder(const fs::path& recordFolder, std::chrono::milliseconds limit) {
    int pid = 0;
    waitUntil(
        [&] {
            for (const auto& entry : fs::directory_iterator(recordFolder))
                if (entry.path().extension() == ".started")
                    pid = std::stoi(entry.path().stem().string());
            return pid != 0;
        },
        limit);
    return pid;
}

std::string expectedRecord(const std::string& program, const std::vector<std::string>& arguments,
                           const fs::path& workingFolder, const std::string& show) {
    std::string record = "program=" + program + "\n";
    for (const std::string& argument : arguments)
        record += "arg=" + argument + "\n";
    return record + "cwd=" + fs::canonical(workingFolder).string() + "\nshow=" + show + "\n";
}

} // namespace testsupport
