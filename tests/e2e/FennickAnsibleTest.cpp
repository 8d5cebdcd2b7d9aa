// The Ansible role of contrib/ansible run as an administrator runs it: ansible-playbook on this
// machine (-i localhost, -c local) against the demo site, with its own home, configuration and
// temporary folders so that nothing of the real home is touched. What ansible tells (through a JSON
// stdout callback of the fixtures) is read for changed, ok and failed; what the reboot handler did,
// from its recorder.
#include "DemoSite.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;
using e2e::DemoSite;
using nlohmann::json;
using testsupport::ProgramRun;

namespace {

const fs::path kSource = FENNICK_SOURCE_DIR;

// A demo machine, and ansible set up in private folders beside it.
class AnsibleMachine {
public:
    // m_site is complete before this body runs, so the server is already up and the catalogue
    // already holds its address. The folders made here lie beside the demo's own, under the same
    // root.
    explicit AnsibleMachine(const std::map<std::string, std::string>& endings = {}) : m_site(endings) {
        for (const char* folder : {"run", "home", "ansible-tmp", "ansible-local", "ansible-remote"}) {
            fs::create_directories(root() / folder);
            // Folders are created subject to the umask; replacing the permissions makes them
            // exactly 0700, as a runtime directory such as "run" is required to be.
            fs::permissions(root() / folder, fs::perms::owner_all, fs::perm_options::replace);
        }
        // ANSIBLE_CONFIG points to this empty file, which keeps ansible from looking for a
        // configuration in the working folder, the home or /etc.
        testsupport::writeFileBytes(root() / "ansible.cfg", "");
        // The catalogue as an address, too: the role fetches it first.
        fs::copy_file(m_site.catalogue(), root() / "site" / "Prerequisites.xml");
    }

    fs::path root() const { return m_site.catalogue().parent_path(); }
    fs::path report() const { return root() / "report" / "last-run.json"; }
    fs::path rebootRecord() const { return root() / "rebooted"; }
    std::string catalogueAddress() const { return m_site.server().url("/files/Prerequisites.xml"); }
    std::string cataloguePath() const { return m_site.catalogue().string(); }

    // Runs the test playbook with the role's variables; ansible's json output, parsed.
    json play(json variables, std::string& errors, int& exitCode) const {
        // Fennick's machine: the demo's folders, the demo server as the proxy for the test hosts.
        variables["fennick_binary"] = FENNICK_BIN;
        // variables is a copy, so the caller's json stays as it was and can be used for a second
        // play.
        variables["fennick_report"] = report().string();
        variables["fennick_catalogue_dest"] = (root() / "cache" / "Prerequisites.xml").string();
        // This environment is for the Fennick that the role starts. It goes through the role's
        // variables, apart from the overrides below, which are for ansible itself; XDG_CONFIG_HOME
        // and TMPDIR differ between the two.
        json environment = {{"TMPDIR", (root() / "tmp").string()},
                            {"FENNICK_MACHINE_DIR", (root() / "machine").string()},
                            {"XDG_CONFIG_HOME", (root() / "config").string()},
                            {"XDG_RUNTIME_DIR", (root() / "run").string()},
                            {"FENNICK_REBOOT_REQUIRED_FILE", m_site.rebootFlag().string()},
                            {"LC_ALL", "en_US.UTF-8"},
                            {"http_proxy", "http://" + m_site.server().address()},
                            {"no_proxy", ""}};
        // The test's entries are merged over the machine's: a given http_proxy replaces the demo
        // server's address and the other entries stay. An empty object changes nothing.
        if (variables.contains("fennick_environment"))
            environment.update(variables["fennick_environment"]);
        variables["fennick_environment"] = environment;
        fs::create_directories(root() / "report");
        // Passing the variables as a JSON file keeps their types, so a command given as a list
        // reaches the role as a list.
        const fs::path variablesFile = root() / "variables.json";
        testsupport::writeFileBytes(variablesFile, variables.dump());

        const fs::path home = root() / "home";
        // The names without '=' at the end are proxy variables to be taken out, so that ansible
        // does not pick up the proxy settings of the real user.
        const std::vector<std::string> overrides = {
            "HOME=" + home.string(),
            "XDG_CONFIG_HOME=" + (home / ".config").string(),
            "XDG_CACHE_HOME=" + (home / ".cache").string(),
            "XDG_DATA_HOME=" + (home / ".local" / "share").string(),
            "XDG_RUNTIME_DIR=" + (root() / "run").string(),
            "TMPDIR=" + (root() / "ansible-tmp").string(),
            "ANSIBLE_CONFIG=" + (root() / "ansible.cfg").string(),
            "ANSIBLE_HOME=" + (home / ".ansible").string(),
            "ANSIBLE_LOCAL_TEMP=" + (root() / "ansible-local").string(),
            "ANSIBLE_REMOTE_TEMP=" + (root() / "ansible-remote").string(),
            "ANSIBLE_ROLES_PATH=" + (kSource / "contrib" / "ansible" / "roles").string(),
            "ANSIBLE_CALLBACK_PLUGINS=" +
                (kSource / "tests" / "fixtures" / "ansible" / "callback_plugins").string(),
            "ANSIBLE_STDOUT_CALLBACK=json_results",
            "ANSIBLE_PYTHON_INTERPRETER=/usr/bin/python3",
            "ANSIBLE_NOCOLOR=1",
            "ANSIBLE_RETRY_FILES_ENABLED=0",
            "http_proxy",
            "https_proxy",
            "HTTP_PROXY",
            "HTTPS_PROXY",
            "all_proxy",
            "no_proxy"};
        // The comma after localhost makes ansible read it as a list of hosts and not as the path
        // of an inventory file. Errors are collected apart from the output, which has to stay pure
        // JSON.
        const ProgramRun run = testsupport::runProgramApart(
            "/usr/bin/ansible-playbook",
            {"-i", "localhost,", "-c", "local", "-e", "@" + variablesFile.string(),
             (kSource / "tests" / "fixtures" / "ansible" / "fennick.yml").string()},
            root(), overrides, errors, std::chrono::seconds(180));
        // A non-zero exit code is no error here, since a failed play still prints its results and
        // the tests judge them. Only output that does not parse throws, with both streams in the
        // message.
        exitCode = run.exitCode;
        if (!json::accept(run.output))
            throw std::runtime_error("ansible-playbook ended with " + std::to_string(run.exitCode) +
                                     " without its json output: " + run.output + errors);
        return json::parse(run.output);
    }

    const DemoSite& site() const { return m_site; }

private:
    DemoSite m_site;
};

// What ansible told of one play on localhost.
struct Play {
    // Stays -1 until the play has ended.
    int exitCode = -1;
    json stats;                        // changed, ok, failures, ...
    // Keyed by bare name, so of two tasks with the same name the later result is kept.
    std::map<std::string, json> tasks; // task name -> its result on localhost
    std::string errors;

    // A task that is not in the output makes at() throw, whereas a result without "changed" counts
    // as unchanged.
    bool changed(const std::string& task) const { return tasks.at(task).value("changed", false); }
    // False both for a task that ansible skipped and for one it never listed, such as a handler
    // that was not notified.
    bool ran(const std::string& task) const {
        return tasks.contains(task) && !tasks.at(task).value("skipped", false);
    }
};

Play play(const AnsibleMachine& machine, const json& variables) {
    Play result;
    const json output = machine.play(variables, result.errors, result.exitCode);
    result.stats = output["stats"]["localhost"];
    // A role's tasks are named "<role> : <task>".
    for (const json& task : output["plays"][0]["tasks"]) {
        // Cuts the name after the first " : ", three characters long, so that the tests can use a
        // task's own name without its role; a name without the separator is kept whole.
        const std::string name = task["task"]["name"];
        const auto role = name.find(" : ");
        result.tasks[role == std::string::npos ? name : name.substr(role + 3)] = task["hosts"]["localhost"];
    }
    return result;
}

// These have to match the names in the role exactly. After a renaming there, an EXPECT_FALSE on
// ran() would still pass, because an unknown task counts as not run.
const char* const kReportTask = "Report what was installed";
const char* const kFailTask = "Fail with the report's failure";
const char* const kRebootTask = "Ask for the reboot an installer needs";
const char* const kRebootHandler = "Run the reboot command";

std::string describe(const Play& p) {
    return "exit " + std::to_string(p.exitCode) + ", stats " + p.stats.dump() + "\n" + p.errors;
}

} // namespace

// The demo has three components, and its runtime is recorded as present, so the first play
// installs two. The second play uses the same machine and has to leave everything as it is.
TEST(FennickAnsibleRole, InstallsAsAChangeThenFindsEverythingPresent) {
    AnsibleMachine machine;
    const json variables = {{"fennick_catalogue", machine.catalogueAddress()}};

    const Play first = play(machine, variables);
    EXPECT_EQ(first.exitCode, 0) << describe(first);
    EXPECT_EQ(first.stats["failures"], 0) << describe(first);
    EXPECT_TRUE(first.changed(kReportTask)) << describe(first);
    EXPECT_FALSE(first.ran(kFailTask));
    EXPECT_FALSE(first.ran(kRebootTask));
    EXPECT_EQ(machine.site().installed().size(), 2u) << "fonts and data installed";

    const Play second = play(machine, variables);
    EXPECT_EQ(second.exitCode, 0) << describe(second);
    EXPECT_EQ(second.stats["changed"], 0) << describe(second) << "all present: nothing changed";
    EXPECT_EQ(second.stats["failures"], 0);
    // Shows that tasks did run; a play that did nothing would also report zero changes and zero
    // failures.
    EXPECT_GT(second.stats["ok"].get<int>(), 0);
    EXPECT_FALSE(second.changed(kReportTask));
    // The log is kept across both plays, so a repeated installer would raise the count above 2.
    EXPECT_EQ(machine.site().installed().size(), 2u) << "no installer ran again";
}

// An exit status keeps only the low byte, so the scripts' 3010 arrives as 3010 - 11 * 256 = 194.
TEST(FennickAnsibleRole, ARebootRequestNotifiesTheHandlerOrFailsAsConfigured) {
    // Both installers ask for a reboot: the first run stops at the fonts, the second at the data.
    AnsibleMachine machine({{"fonts", "exit 3010"}, {"data", "exit 3010"}});
    // The command only creates a file: its presence shows that the handler ran, and the test
    // machine is not rebooted.
    const std::vector<std::string> recorder = {"/usr/bin/touch", machine.rebootRecord().string()};

    const Play notified = play(machine, {{"fennick_catalogue", machine.cataloguePath()},
                                         {"fennick_on_reboot", "notify"},
                                         {"fennick_reboot_command", recorder}});
    EXPECT_EQ(notified.exitCode, 0) << describe(notified);
    EXPECT_TRUE(notified.changed(kRebootTask)) << describe(notified);
    EXPECT_TRUE(notified.ran(kRebootHandler)) << describe(notified);
    EXPECT_TRUE(fs::exists(machine.rebootRecord())) << "the handler ran its command";
    EXPECT_NE(notified.tasks.at(kRebootTask)["msg"].get<std::string>().find("requires a reboot"),
              std::string::npos)
        << notified.tasks.at(kRebootTask);

    // Without this the file from the first play would still be there, and the check at the end
    // could not tell whether the second play had run the command.
    fs::remove(machine.rebootRecord());
    const Play failed = play(machine, {{"fennick_catalogue", machine.cataloguePath()},
                                       {"fennick_on_reboot", "fail"},
                                       {"fennick_reboot_command", recorder}});
    EXPECT_NE(failed.exitCode, 0) << describe(failed);
    EXPECT_EQ(failed.stats["failures"], 1) << describe(failed);
    EXPECT_TRUE(failed.ran(kFailTask));
    EXPECT_NE(failed.tasks.at(kFailTask)["msg"].get<std::string>().find("requires a reboot"),
              std::string::npos)
        << failed.tasks.at(kFailTask);
    EXPECT_FALSE(fs::exists(machine.rebootRecord())) << "no reboot when the host fails";
    // One record from each play: the fonts in the first, the data in the second.
    EXPECT_EQ(machine.site().installed().size(), 2u);
}

// The first case ends its script with 1603, which arrives as 1603 - 6 * 256 = 67, the status the
// message names. The second points the proxy at a loopback port that refuses connections, so the
// connection test cannot succeed.
TEST(FennickAnsibleRole, FailsWithTheFailureTheReportTells) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> endings;
        json environment;
        std::string message; // how the failure's text starts
    } const cases[] = {
        {"installer failed",
         {{"fonts", "exit 1603"}},
         json::object(),
         "Zentrova Fonts 2.1: its installer ended with status 67"},
        {"connection test failed",
         {},
         {{"http_proxy", "http://127.0.0.1:" + std::to_string(testsupport::refusingLoopbackPort())}},
         "Connection Test Failed: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a machine of its own, so nothing installed or reported in one case can
        // affect the next.
        AnsibleMachine machine(c.endings);
        const Play p = play(machine, {{"fennick_catalogue", machine.cataloguePath()},
                                      {"fennick_environment", c.environment}});
        EXPECT_NE(p.exitCode, 0) << describe(p);
        EXPECT_EQ(p.stats["failures"], 1) << describe(p);
        // This has to be an ASSERT, because the next check reads the task with at(), which throws
        // if it is absent.
        ASSERT_TRUE(p.ran(kFailTask)) << describe(p);
        // rfind with position 0 can match only at the start, so this is a prefix test; the rest of
        // the message may vary.
        EXPECT_EQ(p.tasks.at(kFailTask)["msg"].get<std::string>().rfind(c.message, 0), 0u)
            << p.tasks.at(kFailTask);
    }
}
