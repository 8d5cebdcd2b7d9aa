#include "checker/RunCheck.h"

#include "checker/CatalogueCheck.h"
#include "checker/CheckReport.h"
#include "checker/DescriptionCheck.h"
#include "checker/FileAccess.h"
#include "checker/SiteFileCheck.h"
#include "checker/SiteSource.h"
#include "net/DownloadToFile.h"
#include "platform/base/WideString.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/LastError.h"
#include "platform/xml/Com.h"
#include "platform/xml/XmlDocument.h"

#include <filesystem>

namespace checker {

namespace {

// The thread's component model, held for the whole run as Fennick holds it.
struct ComInitialization {
    ComInitialization() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~ComInitialization() { CoUninitialize(); }
    ComInitialization(const ComInitialization&) = delete;
    ComInitialization& operator=(const ComInitialization&) = delete;
};

// Empty when the file can be opened for reading, else why not.
std::string unreadable(const std::string& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (std::filesystem::is_directory(status))
        return "it is a folder";
    // A pipe or a device would hold the check waiting for bytes that may never come.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return "it is not a regular file";
    const std::u16string widePath = platform::toWide(path);
    platform::UniqueHandle file(openForReading(widePath));
    return file.valid() ? std::string() : platform::toUtf8(systemText(GetLastError()));
}

// A parse failure as a finding of the file as findings name it.
// consequence: what Fennick does with a file it cannot read.
void reportParseError(const platform::XmlParseError& error, const std::u16string& file,
                      const std::u16string& consequence, CheckReport& report) {
    report.error(Position{file, error.line, error.column},
                 u"not a well-formed XML document: " + error.message + u" (" + consequence + u")");
}

void checkComponent(const CatalogueComponent& entry, SiteSource& site, bool bMachine, CheckReport& report) {
    const COMPONENT& component = entry.component;
    // Fennick bounds a description as it downloads it, and so does the check.
    const SiteFile fetched = site.fetch(component.strFile, kDescriptionSizeLimit);
    const std::u16string file = site.displayName(component.strFile);
    if (fetched.strLocalPath.empty()) {
        report.error(entry.where, u"the description of component \"" + component.strName + u"\" (" + file +
                                      u") cannot be had: " + fetched.strWhy);
        return;
    }
    auto pDoc = platform::XmlDocument::create();
    if (!pDoc->load(fetched.strLocalPath)) {
        reportParseError(pDoc->parseError(), file, u"Fennick cannot read it", report);
        return;
    }
    const DescriptionContent description = checkDescription(*pDoc, file, report);
    checkSiteFiles(description, site, report);
    if (bMachine)
        noteMachineChoice(*pDoc, file, component.strName, report);
}

} // namespace

int runCheck(const CheckOptions& options, std::ostream& out, std::ostream& err) {
    if (const std::string why = unreadable(options.catalogue); !why.empty()) {
        err << "fennick-check: the catalogue " << options.catalogue << " cannot be read: " << why << '\n';
        return CHECK_CANNOT_RUN;
    }
    if (!options.siteFolder.empty() && !std::filesystem::is_directory(options.siteFolder)) {
        err << "fennick-check: the site folder " << options.siteFolder << " is not a folder\n";
        return CHECK_CANNOT_RUN;
    }

    ComInitialization com;
    CheckReport report(out);
    const std::u16string catalogue = platform::toWide(options.catalogue);
    auto pDoc = platform::XmlDocument::create();
    if (!pDoc->load(catalogue)) {
        reportParseError(pDoc->parseError(), catalogue,
                         u"Fennick cannot read it and reads Prerequisites.xml of its working folder instead",
                         report);
    } else {
        const CatalogueContent content = checkCatalogue(*pDoc, catalogue, report);
        if (options.machine)
            noteChosenSection(*pDoc, catalogue, report);
        std::unique_ptr<SiteSource> site;
        if (!options.siteFolder.empty())
            site = makeLocalSite(options.siteFolder);
        else if (options.online)
            site = makeOnlineSite(content.strBaseUri);
        for (const auto& entry : content.components)
            if (site && !entry.component.strFile.empty())
                checkComponent(entry, *site, options.machine, report);
        if (!site && !content.components.empty())
            report.note(Position{catalogue},
                        u"the descriptions were not read: name --site FOLDER or --online");
    }
    out << "fennick-check: " << options.catalogue << ": " << report.summary() << '\n';
    return report.errors() > 0 ? CHECK_PROBLEMS : CHECK_CLEAN;
}

} // namespace checker
