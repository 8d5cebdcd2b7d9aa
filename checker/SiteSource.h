#pragma once
// Where the checked files come from: a local copy of the site, or the site itself.

#include "platform/base/WinTypes.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace checker {

// A file of the site as the check reads it.
struct SiteFile {
    std::u16string strLocalPath; // where its bytes lie; empty when it could not be had
    std::u16string strWhy;       // why not, on one line
};

class SiteSource {
public:
    virtual ~SiteSource() = default;

    // The file that Fennick would download for name (as a catalogue or description writes it);
    // with a sizeLimit (0: none), a longer file cannot be had, as Fennick's download of it fails.
    virtual SiteFile fetch(const std::u16string& name, ULONGLONG sizeLimit = 0) = 0;

    // How findings name that file: its local path or its address.
    virtual std::u16string displayName(const std::u16string& name) const = 0;
};

// The part of name below the base address, with "/" as separator and no leading "/"; none when a
// ".." segment would climb above it.
std::optional<std::u16string> siteRelativeName(const std::u16string& name);

// A copy of the site in a local folder: name lies at folder/<relative name>.
std::unique_ptr<SiteSource> makeLocalSite(const std::filesystem::path& folder);

// The site itself, downloaded through the download engine with the stored proxy settings into a
// folder of its own in Fennick's temporary folder, removed with the source.
std::unique_ptr<SiteSource> makeOnlineSite(const std::u16string& baseUri);

} // namespace checker
