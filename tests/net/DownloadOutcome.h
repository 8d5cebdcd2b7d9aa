#pragma once
// One call of the download engine turned into a value: its result, or the failure it threw, and the
// progress it reported.

#include "net/CProxyExpectedException.h"
#include "net/CSystemException.h"
#include "net/CTextException.h"
#include "net/DownloadToFile.h"
#include "net/ProxySettings.h"
#include "platform/base/WideString.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// What one download came to: its result, or the failure it threw.
struct Outcome {
    enum Kind { Result, Text, System, ProxyExpected } kind = Result;
    BOOL result = FALSE;
    std::u16string operation;
    std::u16string message;
    DWORD error = 0;
};

struct Progress {
    std::vector<std::pair<ULONGLONG, ULONGLONG>> calls;
};

inline void recordProgress(ULONGLONG done, ULONGLONG total, void* context) {
    static_cast<Progress*>(context)->calls.emplace_back(done, total);
}

inline Outcome download(const std::string& url, const ProxySettings& settings,
                        const std::filesystem::path& local, ULONGLONG expectedSize = 0,
                        Progress* progress = nullptr, const DownloadOptions& options = {}) {
    Outcome o;
    try {
        o.result = DownloadToFile(platform::toWide(url), &settings, platform::toWide(local.string()),
                                  expectedSize, progress ? recordProgress : nullptr, progress, options);
    } catch (CTextException* e) {
        std::unique_ptr<CTextException> owned(e);
        o = {Outcome::Text, FALSE, e->m_strOperation, e->GetMessageText(), 0};
    } catch (CSystemException* e) {
        std::unique_ptr<CSystemException> owned(e);
        o = {Outcome::System, FALSE, e->m_strOperation, e->GetMessageText(), e->m_dwError};
    } catch (CProxyExpectedException* e) {
        delete e;
        o.kind = Outcome::ProxyExpected;
    }
    return o;
}

inline ProxySettings direct() {
    return ProxySettings();
}

} // namespace testsupport
