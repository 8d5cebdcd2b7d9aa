#pragma once
// Test programs that the shell starts: scripts that record how they were started, and the
// bounded waits for what they leave behind.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// Writes an executable script (mode 0755) with the given text.
void writeScript(const std::filesystem::path& path, const std::string& text);

struct RecorderOptions {
    int exitCode = 0;
    // When set, the program first leaves "<pid>.started" in the record folder and waits (at most
    // ten seconds) until this file exists before it records.
    std::optional<std::filesystem::path> waitFor = std::nullopt;
};

// Writes the program folder/name that leaves one record "<pid>.rec" in recordFolder: a line
// "program=<its name>" (for a script read as "/dev/fd/N", the name of the file behind N), one
// "arg=<argument>" per argument, "cwd=<working folder>" and "show=<FENNICK_SHOW_COMMAND or unset>".
void writeRecorder(const std::filesystem::path& folder, const std::string& name,
                   const std::filesystem::path& recordFolder, const RecorderOptions& options = {});

// Waits at most limit until recordFolder holds count records, then returns the records there
// (in no particular order) and removes them.
std::vector<std::string> takeRecords(const std::filesystem::path& recordFolder, std::size_t count,
                                     std::chrono::milliseconds limit = std::chrono::seconds(10));

// Waits at most limit until a recorder with waitFor has started; its pid, or 0.
int waitForStartedRecorder(const std::filesystem::path& recordFolder,
                           std::chrono::milliseconds limit = std::chrono::seconds(10));

// The record a recorder leaves for the given program name, arguments, working folder and state.
std::string expectedRecord(const std::string& program, const std::vector<std::string>& arguments,
                           const std::filesystem::path& workingFolder, const std::string& show);

} // namespace testsupport
