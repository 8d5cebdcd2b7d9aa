#include "ComponentSite.h"

namespace fs = std::filesystem;

namespace testsupport {

namespace {

FixtureOptions siteOptions(const fs::path& root, std::vector<std::pair<std::string, std::string>> routes) {
    FixtureOptions options;
    options.root = root;
    options.routes = std::move(routes);
    return options;
}

} // namespace

ComponentSite::ComponentSite(const fs::path& machineFolder,
                             std::vector<std::pair<std::string, std::string>> routes)
    : m_server(siteOptions(m_root.path(), std::move(routes))), m_signer(m_authority.issueSigner()) {
    m_authority.trustIn(machineFolder);
}

void ComponentSite::put(const std::string& name, const std::string& bytes) const {
    fs::create_directories(file(name).parent_path());
    writeFileBytes(file(name), bytes);
}

void ComponentSite::putInstaller(const std::string& name, const fs::path& recordFolder,
                                 const RecorderOptions& options, bool withSignature) const {
    fs::create_directories(file(name).parent_path());
    writeRecorder(file(name).parent_path(), file(name).filename().string(), recordFolder, options);
    if (withSignature)
        m_signer.sign(file(name));
}

void writeCatalogue(const fs::path& path, const std::string& baseUri,
                    const std::vector<CatalogueEntry>& entries) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<prerequisites>\n  <components baseUri=\"" + baseUri +
        "\">\n";
    for (const auto& [name, description] : entries)
        text += "    <component name=\"" + name + "\">" + description + "</component>\n";
    text += "  </components>\n</prerequisites>\n";
    writeFileBytes(path, text);
}

} // namespace testsupport
