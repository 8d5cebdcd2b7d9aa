#pragma once
// A web site of components for one test: the fixture server serving a folder of the test's own
// under /files/, and a test authority, trusted in a machine folder, whose signer signs the
// installers put there. Catalogues written here name the site as their base address.

#include "FixtureServer.h"
#include "RecordingProgram.h"
#include "ScopedEnv.h"
#include "TestAuthority.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// A component of a catalogue: its name and its description file.
using CatalogueEntry = std::pair<std::string, std::string>;

class ComponentSite {
public:
    // Starts the server and trusts the authority in machineFolder. routes: request paths answered
    // as other paths of the server (a file of the site that is really a cut or slow /bytes/N).
    explicit ComponentSite(const std::filesystem::path& machineFolder,
                           std::vector<std::pair<std::string, std::string>> routes = {});

    // The base address of the site's files: "http://127.0.0.1:<port>/files".
    std::string baseUri() const { return m_server.url("/files"); }
    const FixtureServer& server() const { return m_server; }

    // Writes a file of the site (folders made as needed).
    void put(const std::string& name, const std::string& bytes) const;

    // Puts a recorder (see writeRecorder) at name and, when signed, its signature at name + ".p7s".
    void putInstaller(const std::string& name, const std::filesystem::path& recordFolder,
                      const RecorderOptions& options = {}, bool withSignature = true) const;

    // The site's file at name.
    std::filesystem::path file(const std::string& name) const { return m_root.path() / name; }

    const TestSigner& signer() const { return m_signer; }

private:
    TempFolder m_root;
    FixtureServer m_server;
    TestAuthority m_authority;
    TestSigner m_signer;
};

// Writes a catalogue at path whose components element has baseUri and lists the entries in order.
void writeCatalogue(const std::filesystem::path& path, const std::string& baseUri,
                    const std::vector<CatalogueEntry>& entries);

} // namespace testsupport
