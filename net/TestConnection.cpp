// The connection test: up to three test downloads, one message about the outcome.
#include "net/TestConnection.h"

#include "app/Diagnostics.h"
#include "app/FennickApp.h"
#include "net/CProxyExpectedException.h"
#include "net/CSystemException.h"
#include "net/CTextException.h"
#include "net/DownloadToFile.h"
#include "net/DownloadTuning.h"
#include "net/FailureText.h"
#include "net/ProxySettings.h"
#include "platform/base/TextFormat.h"
#include "platform/ui/Exception.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

namespace {

// The test file lies on three servers of the product, tried in this order.
constexpr const char16_t* kTestAddresses[] = {
    u"http://" FENNICK_TEST_HOST1 u"/Ping.txt",
    u"http://" FENNICK_TEST_HOST2 u"/data/download/Ping.txt",
    u"http://" FENNICK_TEST_HOST3 u"/data/download/Ping.txt",
};
constexpr ULONGLONG kTestFileSize = 5;
// A test host that sends far more than the test file is read no further.
constexpr ULONGLONG kTestReadLimit = 4096;

// Why one test download failed, in words for standard error.
std::u16string AttemptFailure(const std::u16string& strError, BOOL bProxyRequired) {
    if (!strError.empty())
        return OneLine(strError);
    if (bProxyRequired)
        return u"a proxy demands credentials (HTTP status 407) and no proxy is configured";
    return u"the test file is not 5 bytes long";
}

} // namespace

BOOL TestUrl(std::u16string url, const ProxySettings* settings, ULONGLONG expectedSize,
             std::u16string* errorText, BOOL* proxyRequired, std::u16string* diagnosticText) {
    if (proxyRequired != nullptr)
        *proxyRequired = FALSE;
    BOOL result = FALSE;
    // No retries: the three hosts are the retries, and the answer must stay quick. A host that
    // trickles, drips its headers or never ends has its time limit, then the next one is tried.
    const DownloadOptions options{.retry = false,
                                  .readLimit = std::max(kTestReadLimit, expectedSize),
                                  .timeLimit = DownloadTuning::FromEnvironment().connectionTestLimit};
    const auto started = std::chrono::steady_clock::now();
    try {
        result = RunTakingFailureText(
            [&] { return DownloadToFile(url, settings, u"", expectedSize, nullptr, nullptr, options); },
            *errorText, 260, diagnosticText);
    } catch (CProxyExpectedException* e) {
        if (proxyRequired != nullptr)
            *proxyRequired = TRUE;
        delete e;
    }
    if (!result && std::chrono::steady_clock::now() - started >= options.timeLimit)
        Diagnose(
            platform::formatString(u"%s: no complete answer within %u ms; the test host counts as failed",
                                   url, static_cast<unsigned long long>(options.timeLimit.count())));
    return result;
}

BOOL CFennickApp::TestConnection(BOOL bShowSuccess, const ProxySettings* pSettings, BOOL* pbProxyRequired) {
    if (pbProxyRequired != nullptr)
        *pbProxyRequired = FALSE;
    std::u16string strError;

    std::optional<ProxySettings> stored;
    if (pSettings == nullptr) {
        stored.emplace();
        stored->Load();
        pSettings = &*stored;
    }

    BOOL bOk = FALSE;
    std::u16string strAttempts; // each failed attempt's address and reason, for standard error
    for (const char16_t* address : kTestAddresses) {
        std::u16string strAttemptError;
        std::u16string strAttemptDiagnostic;
        BOOL bProxyRequired = FALSE;
        bOk = TestUrl(address, pSettings, kTestFileSize, &strAttemptError, &bProxyRequired,
                      &strAttemptDiagnostic);
        if (pbProxyRequired != nullptr)
            *pbProxyRequired = bProxyRequired;
        if (!strAttemptError.empty())
            strError = strAttemptError;
        if (bOk)
            break;
        strAttempts += platform::formatString(u"; %s: %s", address,
                                              AttemptFailure(strAttemptDiagnostic, bProxyRequired));
    }
    if (!bOk)
        Diagnose(u"the connection test failed" + strAttempts);

    if (bOk && bShowSuccess)
        ShowMessage(GetText(u"TITLE"), GetText(u"I_CONNECTION_TEST_SUCCESSFUL"),
                    GetText(u"I_CONNECTION_TEST_SUCCESSFUL_DESC"), TDCBF_CLOSE_BUTTON, TD_INFORMATION_ICON);
    if (!bOk)
        ShowMessage(GetText(u"TITLE"), GetText(u"E_CONNECTION_TEST_FAILED"), strError, TDCBF_CLOSE_BUTTON,
                    TD_ERROR_ICON);
    return bOk;
}
