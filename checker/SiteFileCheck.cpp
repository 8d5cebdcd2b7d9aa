#include "checker/SiteFileCheck.h"

#include "catalogue/LoadPrerequisite.h"
#include "checker/FileAccess.h"
#include "install/VerifySignature.h"

#include "platform/crypt/FileDigest.h"
#include "platform/kernel/KernelObject.h"
#include "platform/trust/SignatureCheck.h"

#include <set>

namespace checker {

namespace {

std::u16string signerNames(const std::u16string& signaturePath) {
    platform::UniqueHandle signature(openForReading(signaturePath));
    return signature.valid() ? platform::detachedSignerNames(signature.get()) : std::u16string();
}

std::u16string quoted(const std::u16string& text) {
    return u"\"" + text + u"\"";
}

void checkDigest(const DescribedFile& file, const std::u16string& localPath, CheckReport& report) {
    platform::UniqueHandle handle(openForReading(localPath));
    const std::string actual = handle.valid() ? platform::sha256Hex(handle.get()) : std::string();
    if (actual.empty()) {
        report.error(file.where, u"file " + quoted(file.strName) + u" could not be read for its digest");
        return;
    }
    const std::u16string actualText(actual.begin(), actual.end());
    if (actualText != *file.sha256)
        report.error(file.where, u"file " + quoted(file.strName) + u" has the digest " + actualText +
                                     u", not the sha256 " + *file.sha256 + u" the description names");
}

void checkSignature(const DescriptionContent& description, const std::u16string& runPath,
                    CheckReport& report) {
    const LONG trust = VerifySignature(runPath);
    const std::u16string signers = signerNames(runPath + u".p7s");
    const std::u16string run = quoted(description.strRun);
    if (trust == 0) {
        report.note(description.runWhere, u"the run entry " + run + u" is signed by " + signers +
                                              u", a trusted publisher: Fennick would start it");
        return;
    }
    report.error(description.runWhere, u"the run entry " + run + u" fails the signature check" +
                                           (signers.empty() ? u"" : u" (signed by " + signers + u")") +
                                           u": " + systemText(static_cast<unsigned long>(trust)));
}

} // namespace

void checkSiteFiles(const DescriptionContent& description, SiteSource& site, CheckReport& report) {
    std::set<std::u16string> seen;
    std::u16string runPath;
    for (const auto& file : description.files) {
        if (file.strName.empty() || ExceedsPathLimit(file.strName) || leavesFolder(file.strName) ||
            !seen.insert(file.strName).second)
            continue;
        const SiteFile fetched = site.fetch(file.strName);
        if (fetched.strLocalPath.empty()) {
            report.error(file.where, u"file " + quoted(file.strName) + u" is not on the site (" +
                                         site.displayName(file.strName) + u"): " + fetched.strWhy);
            continue;
        }
        if (file.sha256)
            checkDigest(file, fetched.strLocalPath, report);
        if (file.strName == description.strRun)
            runPath = fetched.strLocalPath;
    }
    if (!runPath.empty())
        checkSignature(description, runPath, report);
}

} // namespace checker
