// The file download step: address, local path, stored proxy settings, the engine, and the
// message when it fails.
#include "app/BuiltInTexts.h"
#include "app/Diagnostics.h"
#include "app/FennickApp.h"
#include "app/WriteLog.h"
#include "install/DownloadAhead.h"
#include "install/DownloadFailure.h"
#include "install/DownloadNames.h"
#include "install/MainDlg.h"
#include "install/ProgressDisplay.h"
#include "net/CProxyExpectedException.h"
#include "net/CSystemException.h"
#include "net/CTextException.h"
#include "net/DownloadToFile.h"
#include "net/ProxySettings.h"

#include "platform/base/CaseCompare.h"
#include "platform/base/TextFormat.h"
#include "platform/kernel/LastError.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/TempPath.h"

#include <algorithm>
#include <utility>

namespace {

// The name's path in the temporary folder: one look at the folder and one join a download. Empty
// when the name would leave the folder, the path does not fit the platform's buffer, or it is the
// trace file's (*pbTraceFile then set).
std::u16string TemporaryPathOf(const std::u16string& fileName, bool* pbTraceFile) {
    *pbTraceFile = false;
    WCHAR szTemp[MAX_PATH] = {0};
    const DWORD length = GetTempPathW(MAX_PATH, szTemp);
    if (length == 0 || length >= MAX_PATH)
        return u"";
    std::u16string strPath = JoinedInFolder(szTemp, fileName);
    if (IsTraceFileIn(szTemp, strPath)) {
        *pbTraceFile = true;
        return u"";
    }
    return strPath;
}

// Runs the engine; the report, when there is one, gets what the engine told about the file, also
// when the download failed.
BOOL DownloadReported(const std::u16string& strAddress, const ProxySettings& settings,
                      const std::u16string& strLocalPath, DOWNLOAD_PROGRESS_CALLBACK callback, void* context,
                      DownloadOptions options) {
    if (!theApp.m_report.Active())
        return DownloadToFile(strAddress, &settings, strLocalPath, 0, callback, context, options);
    DownloadFacts facts;
    options.facts = &facts;
    const auto report = [&] {
        theApp.m_report.AddFile({strAddress, facts.bytes, facts.sha256, facts.retries, facts.seconds});
    };
    try {
        const BOOL bOk = DownloadToFile(strAddress, &settings, strLocalPath, 0, callback, context, options);
        report();
        return bOk;
    } catch (...) {
        report();
        throw;
    }
}

} // namespace

void ShowDownloadFailure(const std::u16string& strContent) {
    theApp.ShowMessage(theApp.GetText(u"TITLE"), theApp.GetText(u"E_DOWNLOAD_FAILED"), strContent,
                       TDCBF_CLOSE_BUTTON, TD_ERROR_ICON);
}

void ReportDownloadFailure(const std::u16string& strAddress, const std::u16string& strContent,
                           const std::u16string& strDetail) {
    Diagnose(u"download of " + strAddress + u" failed: " + (strDetail.empty() ? strContent : strDetail));
    ShowDownloadFailure(strContent);
}

std::u16string CMainDlg::TemporaryFilePath(const std::u16string& fileName) {
    bool bTraceFile = false;
    return TemporaryPathOf(fileName, &bTraceFile);
}

std::u16string CMainDlg::CombineUri(std::u16string base, std::u16string file) {
    const auto [joinedBase, joinedFile] = JoinedAddressParts(std::move(base), std::move(file));
    WriteLog(u"CMainDlg::CombineUri", joinedBase + u", " + joinedFile, joinedBase + joinedFile);
    return joinedBase + joinedFile;
}

std::u16string CMainDlg::TakeFetchedAhead(const std::u16string& fileName, BOOL bShowProgress,
                                          const std::u16string& strSha256, DownloadFacts& facts) {
    if (!m_pDownloadAhead)
        return u"";
    // A file still on its way shows its progress as the download step's own would.
    m_bFirstProgress = TRUE;
    DownloadAhead::Progress progress;
    if (bShowProgress)
        progress = [this](ULONGLONG bytesDone, ULONGLONG bytesTotal) {
            DownloadProgressCallback(bytesDone, bytesTotal, this);
        };
    return m_pDownloadAhead->Take(fileName, TemporaryFilePath(fileName), strSha256, progress, &facts);
}

std::u16string CMainDlg::DownloadFile(std::u16string baseAddress, std::u16string fileName, BOOL bShowProgress,
                                      const std::u16string& strSha256) {
    DownloadFacts aheadFacts;
    const std::u16string strFetchedAhead = TakeFetchedAhead(fileName, bShowProgress, strSha256, aheadFacts);
    WriteLog(u"CMainDlg::DownloadFile", baseAddress + u" " + fileName,
             strFetchedAhead.empty() ? u"" : u"already there: fetched ahead");
    BOOL bOk = FALSE;
    std::u16string strLocalPath;
    const std::u16string strAddress = CombineUri(baseAddress, fileName);
    if (!strFetchedAhead.empty()) {
        if (theApp.m_report.Active())
            theApp.m_report.AddFile({strAddress, aheadFacts.bytes, aheadFacts.sha256, aheadFacts.retries,
                                     aheadFacts.seconds, true});
        return strFetchedAhead;
    }
    try {
        bool bTraceFile = false;
        strLocalPath = TemporaryPathOf(fileName, &bTraceFile);
        // The trace file's name and a name that would leave the temporary folder are refused
        // before anything is written or fetched, the latter as the platform refuses an invalid name.
        if (bTraceFile)
            throw new CTextException(
                u"", platform::formatWithValue(theApp.GetText(u"E_RESERVED_FILE_NAME_0"), fileName),
                platform::formatWithValue(EnglishText(u"E_RESERVED_FILE_NAME_0"), fileName));
        if (strLocalPath.empty()) {
            SetLastError(ERROR_INVALID_NAME);
            throw new CSystemException(u"CreateFile");
        }
        ProxySettings settings;
        settings.Load();
        m_bFirstProgress = TRUE;
        // A description is read whole into memory later, so its size is bounded.
        bOk = DownloadReported(
            strAddress, settings, strLocalPath, bShowProgress ? DownloadProgressCallback : nullptr, this,
            {.maxBodySize = bShowProgress ? 0 : kDescriptionSizeLimit, .sha256 = strSha256});
    } catch (CSystemException* e) {
        ReportDownloadFailure(strAddress, e->GetMessageText(), e->GetDiagnosticText());
        throw;
    } catch (CTextException* e) {
        ReportDownloadFailure(strAddress, e->GetMessageText(), e->GetDiagnosticText());
        throw;
    } catch (CProxyExpectedException*) {
        // The user learns why the run ends; the failure passes on unchanged.
        ReportDownloadFailure(strAddress, theApp.GetText(u"E_PROXY_CREDENTIALS_REQUIRED"),
                              u"a proxy demands credentials (HTTP status 407) and no proxy is configured");
        throw;
    } catch (CException* e) {
        WCHAR szMessage[1024] = {0};
        e->GetErrorMessage(szMessage, 1024);
        ReportDownloadFailure(strAddress, szMessage);
        throw;
    }
    if (!bOk) {
        ReportDownloadFailure(strAddress, theApp.GetText(u"E_UNKNOWN_DOWNLOAD_ERROR_DESC"),
                              EnglishText(u"E_UNKNOWN_DOWNLOAD_ERROR_DESC"));
        throw new CTextException(u"", theApp.GetText(u"E_UNKNOWN_DOWNLOAD_ERROR_DESC"));
    }
    return strLocalPath;
}
