#pragma once
// The report of a run for the deployment tool that started it: what each component of the
// catalogue came to, the files it fetched, how the run ended. Asked for with FENNICK_REPORT=FILE;
// without it the report takes nothing and writes nothing.

#include "platform/base/WinTypes.h"
#include "platform/kernel/Time.h"

#include <optional>
#include <string>
#include <vector>

// The environment variable that names the report's file.
inline constexpr const char* kReportVariable = "FENNICK_REPORT";

class RunReport {
public:
    // What a component came to; a component the run did not get to stays NotReached.
    enum class Outcome { Present, Installed, Failed, RebootRequired, RebootInitiated, NotReached };

    // One file a component fetched, with what the download engine told about it.
    struct File {
        std::u16string address;
        ULONGLONG bytes = 0;
        std::string sha256; // of the bytes that arrived; empty when it could not be taken
        int retries = 0;
        double seconds = 0;
        // Fetched while the installer before it ran (its retries and seconds are of that download).
        bool fetchedAhead = false;
    };

    // Active when FENNICK_REPORT names a file; the run starts now.
    void Start();
    bool Active() const { return !m_path.empty(); }

    // The catalogue the run read (or would have read) and its components in order; the first call
    // counts, a later one changes nothing.
    void SetCatalogue(const std::u16string& path, const std::vector<std::u16string>& components);
    bool HasCatalogue() const { return m_catalogue.has_value(); }

    // The component at index is now the one the run is at; what follows belongs to it.
    void StartComponent(int index);
    void AddFile(File file);
    // The installer of the current component ended: its status (eight bits, as it came) and what
    // that means for the component.
    void InstallerEnded(std::optional<DWORD> status, Outcome outcome);
    // The current component is done with this outcome, unless its installer asked for a reboot,
    // which stays what it came to; no component is current after it.
    void EndComponent(Outcome outcome);

    // An error message the user was shown: the last one of a component is its failure, the last
    // one outside any component the run's.
    void MessageShown(const std::u16string& mainInstruction, const std::u16string& content);
    // Why the run ended where it could show no message (no display).
    void SetRunFailure(const std::u16string& text);
    // The messages so far were overcome: the run went on past them (to its components, or out of
    // the proxy dialog with OK).
    void ForgetRunFailure() { m_failure.reset(); }

    // Replaces the report's file with the report of the run that ended with exitStatus: written
    // beside it, flushed and renamed into place, so the name never holds half a report. A file
    // that cannot be written is one line on stderr and changes nothing else.
    void Write(int exitStatus) const;

    // The report's text as Write puts it into the file, ended at endedAt (seconds since 1970).
    std::string Text(int exitStatus, __time64_t endedAt) const;

private:
    struct Component {
        std::u16string name;
        Outcome outcome = Outcome::NotReached;
        std::optional<DWORD> installerStatus = std::nullopt;
        std::optional<std::u16string> failure = std::nullopt;
        std::vector<File> files = {};
    };

    Component* Current();

    std::u16string m_path;
    __time64_t m_startedAt = 0;
    std::optional<std::u16string> m_catalogue;
    std::vector<Component> m_components;
    int m_current = -1;
    std::optional<std::u16string> m_failure;
};
