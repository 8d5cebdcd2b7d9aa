#include "checker/SiteSource.h"

#include "app/BuiltInTexts.h"
#include "checker/FileAccess.h"
#include "install/DownloadNames.h"

#include "net/CProxyExpectedException.h"
#include "net/CSystemException.h"
#include "net/CTextException.h"
#include "net/DownloadToFile.h"
#include "net/FailureText.h"
#include "net/ProxySettings.h"
#include "platform/base/TextFormat.h"
#include "platform/base/WideString.h"
#include "platform/kernel/LastError.h"
#include "platform/kernel/TempPath.h"

#include <algorithm>
#include <map>
#include <random>
#include <system_error>

namespace checker {

namespace {

namespace fs = std::filesystem;

fs::path toPath(const std::u16string& text) {
    return fs::path(platform::toUtf8(text));
}

std::u16string fromPath(const fs::path& path) {
    return platform::toWide(path.string());
}

// What Fennick's download says of a file over the limit.
std::u16string tooLargeText(ULONGLONG sizeLimit) {
    return platform::formatWithValue(TableText(u"E_DOWNLOAD_TOO_LARGE"),
                                     platform::toWide(std::to_string(sizeLimit)));
}

class LocalSite : public SiteSource {
public:
    explicit LocalSite(fs::path folder) : m_folder(std::move(folder)) {}

    SiteFile fetch(const std::u16string& name, ULONGLONG sizeLimit) override {
        const auto relative = siteRelativeName(name);
        if (!relative)
            return {u"", u"the name climbs out of the site folder"};
        const fs::path path = m_folder / toPath(*relative);
        std::error_code ec;
        if (!fs::is_regular_file(path, ec))
            return {u"", fs::exists(path, ec) ? u"not a file" : u"no such file in the site folder"};
        if (sizeLimit != 0 && fs::file_size(path, ec) > sizeLimit)
            return {u"", tooLargeText(sizeLimit)};
        return {fromPath(path), u""};
    }

    std::u16string displayName(const std::u16string& name) const override {
        const auto relative = siteRelativeName(name);
        return fromPath(m_folder / toPath(relative ? *relative : name));
    }

private:
    fs::path m_folder;
};

// Downloads each name once, into a private folder of its own.
class OnlineSite : public SiteSource {
public:
    explicit OnlineSite(std::u16string baseUri) : m_baseUri(std::move(baseUri)) {
        WCHAR szTemp[MAX_PATH] = {0};
        const DWORD length = GetTempPathW(MAX_PATH, szTemp);
        if (length == 0 || length >= MAX_PATH) {
            m_strFolderError = systemText(GetLastError());
            return;
        }
        // A folder no other run takes, so two checks at once keep their downloads apart.
        std::random_device random;
        std::error_code ec;
        for (int i = 0; i < 16 && m_folder.empty(); ++i) {
            const fs::path candidate = toPath(szTemp) / ("fennick-check-" + std::to_string(random()));
            if (fs::create_directory(candidate, ec))
                m_folder = candidate;
        }
        if (m_folder.empty())
            m_strFolderError = platform::toWide(ec ? ec.message() : "no free name");
    }

    ~OnlineSite() override {
        std::error_code ec;
        if (!m_folder.empty())
            fs::remove_all(m_folder, ec);
    }

    SiteFile fetch(const std::u16string& name, ULONGLONG sizeLimit) override {
        const auto key = std::make_pair(name, sizeLimit);
        if (const auto it = m_fetched.find(key); it != m_fetched.end())
            return it->second;
        return m_fetched[key] = download(name, sizeLimit);
    }

    std::u16string displayName(const std::u16string& name) const override {
        return DownloadAddress(m_baseUri, name);
    }

private:
    SiteFile download(const std::u16string& name, ULONGLONG sizeLimit) {
        if (m_folder.empty())
            return {u"", u"no folder for the downloads: " + m_strFolderError};
        const auto relative = siteRelativeName(name);
        if (!relative)
            return {u"", u"the name climbs above the base address"};
        const fs::path local = m_folder / toPath(*relative);
        std::error_code ec;
        fs::create_directories(local.parent_path(), ec);
        ProxySettings settings;
        settings.Load();
        std::u16string text, english;
        try {
            const auto fetch = [&] {
                return DownloadToFile(DownloadAddress(m_baseUri, name), &settings, fromPath(local), 0,
                                      nullptr, nullptr, {.maxBodySize = sizeLimit});
            };
            // The checker's findings are English, as Fennick's lines on standard error are.
            if (RunTakingFailureText(fetch, text, 1024, &english))
                return {fromPath(local), u""};
            return {u"", english};
        } catch (CProxyExpectedException* e) {
            delete e;
            return {u"", u"a proxy demands credentials; store them with Fennick /proxy"};
        }
    }

    std::u16string m_baseUri;
    fs::path m_folder;
    std::u16string m_strFolderError;
    std::map<std::pair<std::u16string, ULONGLONG>, SiteFile> m_fetched;
};

} // namespace

std::optional<std::u16string> siteRelativeName(const std::u16string& name) {
    std::u16string relative = name;
    std::replace(relative.begin(), relative.end(), u'\\', u'/');
    const std::size_t first = relative.find_first_not_of(u'/');
    relative.erase(0, first == std::u16string::npos ? relative.size() : first);
    std::size_t start = 0;
    while (start <= relative.size()) {
        const std::size_t end = std::min(relative.find(u'/', start), relative.size());
        if (relative.compare(start, end - start, u"..") == 0)
            return std::nullopt;
        start = end + 1;
    }
    return relative;
}

std::unique_ptr<SiteSource> makeLocalSite(const std::filesystem::path& folder) {
    return std::make_unique<LocalSite>(folder);
}

std::unique_ptr<SiteSource> makeOnlineSite(const std::u16string& baseUri) {
    return std::make_unique<OnlineSite>(baseUri);
}

} // namespace checker
