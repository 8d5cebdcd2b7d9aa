// The installation sequence: every component in turn, each through description, decision,
// files, installer and clean-up.
#include "app/BuiltInTexts.h"
#include "app/Diagnostics.h"
#include "app/FennickApp.h"
#include "app/ProgressLines.h"
#include "app/WriteLog.h"
#include "catalogue/CPrerequisite.h"
#include "catalogue/LoadPrerequisite.h"
#include "install/DownloadAhead.h"
#include "install/DownloadFailure.h"
#include "install/DownloadNames.h"
#include "install/MainDlg.h"
#include "install/VerifySignature.h"
#include "net/DigestMismatch.h"

#include "platform/base/TextFormat.h"
#include "platform/base/WideString.h"
#include "platform/crypt/FileDigest.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/FormatMessage.h"
#include "platform/kernel/Language.h"
#include "platform/kernel/LastError.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/SearchPath.h"
#include "platform/kernel/TempPath.h"
#include "platform/kernel/TrustErrors.h"
#include "platform/shell/Process.h"
#include "platform/shell/RebootRequest.h"
#include "platform/shell/ShellApi.h"

#include <cstdio>
#include <iterator>
#include <memory>

namespace {

constexpr DWORD ERROR_SUCCESS_REBOOT_INITIATED = 1641;
constexpr DWORD ERROR_SUCCESS_REBOOT_REQUIRED = 3010;

void Trace(const char16_t* step) {
    WriteLog(u"CMainDlg::ProcessComponent", step, u"");
}

// The file the shell will start for the run entry: in the temporary folder first, else where
// the shell's own search finds it.
std::u16string ResolveRunEntry(const std::u16string& strRun, const WCHAR* szTempPath) {
    WCHAR szPath[MAX_PATH] = {0};
    if (!strRun.empty() && PathCombineW(szPath, szTempPath, strRun.c_str()) != nullptr &&
        GetFileAttributesW(szPath) != INVALID_FILE_ATTRIBUTES)
        return szPath;
    if (!strRun.empty() && SearchPathW(nullptr, strRun.c_str(), nullptr, MAX_PATH, szPath, nullptr) != 0)
        return szPath;
    return strRun;
}

// Opens the installer once, for reading and running, sharing neither writes nor deletion: while
// the handle is held the file cannot change under the name, so the file whose signature is checked
// is the file that starts.
HANDLE OpenRunEntry(const std::u16string& strFile) {
    return CreateFileW(strFile.c_str(), GENERIC_READ | GENERIC_EXECUTE, FILE_SHARE_READ, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Whether the open run entry holds the bytes its file entry names; read from the handle that then
// starts, so no other file can take its place in between. Told as a failed download when not.
bool RunEntryHasItsDigest(const std::u16string& strRunFile, HANDLE hFile, const std::u16string& strExpected) {
    if (strExpected.empty())
        return true;
    const std::string digest = platform::sha256Hex(hFile);
    const std::u16string strActual(digest.begin(), digest.end());
    if (strActual == strExpected)
        return true;
    std::unique_ptr<CTextException> pFailure(DigestMismatch(strRunFile, strExpected, strActual));
    ShowDownloadFailure(pFailure->GetMessageText());
    return false;
}

void ShowInstallationError(const std::u16string& strContent) {
    theApp.ShowMessage(theApp.GetText(u"TITLE"), theApp.GetText(u"E_INSTALLATION_ERROR"), strContent,
                       TDCBF_CANCEL_BUTTON, TD_ERROR_ICON);
}

// What an installer that ended with another code than 0 means for its component.
RunReport::Outcome FailedInstallerOutcome(DWORD dwExitCode) {
    if (dwExitCode == ERROR_SUCCESS_REBOOT_INITIATED)
        return RunReport::Outcome::RebootInitiated;
    if (dwExitCode == ERROR_SUCCESS_REBOOT_REQUIRED)
        return RunReport::Outcome::RebootRequired;
    return RunReport::Outcome::Failed;
}

// Tells the report, when there is one, how the installer ended: its status as it came, and what
// that means for its component.
void ReportInstallerEnd(HANDLE hProcess, RunReport::Outcome outcome) {
    if (theApp.m_report.Active())
        theApp.m_report.InstallerEnded(platform::processEndStatus(hProcess), outcome);
}

// The system's text for the code in the user's language (dwLanguageId 0) or another; empty when
// it has none.
std::u16string SystemText(DWORD dwError, DWORD dwLanguageId = 0) {
    WCHAR szSystemText[1024] = {0};
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, dwError, dwLanguageId,
                   szSystemText, 1024, nullptr);
    return szSystemText;
}

// How the installer ended, for standard error: its process's own status and, where that differs,
// the code it counts as ("ended with status 194 (counted as 3010: reboot required)").
std::u16string InstallerEnding(HANDLE process, DWORD dwExitCode) {
    const std::optional<DWORD> status = platform::processEndStatus(process);
    if (!status || *status == dwExitCode)
        return platform::formatString(u"ended with status %u", dwExitCode);
    const DWORD dwStatus = *status;
    if (dwStatus == 0 && dwExitCode == ERROR_SUCCESS_REBOOT_REQUIRED)
        return u"ended with status 0 and asked for a reboot (" +
               platform::toWide(platform::rebootRequiredFlagPath()) + u")";
    const char16_t* meaning = dwExitCode == ERROR_SUCCESS_REBOOT_REQUIRED    ? u": reboot required"
                              : dwExitCode == ERROR_SUCCESS_REBOOT_INITIATED ? u": reboot started"
                                                                             : u"";
    return platform::formatString(u"ended with status %u (counted as %u%s)", dwStatus, dwExitCode, meaning);
}

// The text of a step. A quiet run shows no window: its steps are read on stderr, where a key the
// catalogue's section lacks takes the built-in text rather than its name.
std::u16string StepText(const char16_t* key) {
    return theApp.m_runMode == RunMode::Quiet ? theApp.GetStepText(key) : theApp.GetText(key);
}

// The installation-error message with the system's text for the code.
void ShowInstallationError(DWORD dwError) {
    const std::u16string strSystemText = SystemText(dwError);
    const std::u16string strError = theApp.GetText(u"E_INSTALL_COMPONENT_ERROR");
    ShowInstallationError(
        strSystemText.empty() ? strError : platform::formatString(u"%s\n\n%s", strError, strSystemText));
}

} // namespace

void CMainDlg::Begin() {
    // The run got past every message before its components.
    theApp.m_report.ForgetRunFailure();
    // Only a run that asks for it downloads ahead; any other is the sequence as it always was.
    if (DownloadAhead::Wanted(m_bDownloadAhead == TRUE))
        m_pDownloadAhead = std::make_unique<DownloadAhead>(m_strBaseUri);
    BOOL bFailed = FALSE;
    int nIndex = 0;
    for (const COMPONENT& component : *m_pComponents) {
        if (!ProcessComponent(component, nIndex++)) {
            bFailed = TRUE;
            break;
        }
    }
    // The run is over: a download ahead under way stops, and nothing fetched ahead stays.
    m_pDownloadAhead.reset();
    WriteLog(u"CMainDlg::Begin", u"", u"");
    if (!bFailed)
        EndDialog(IDOK);
}

void CMainDlg::SetStatusImage(int nIndex, int nImage) {
    m_listComponents.SetItem(nIndex, 0, LVIF_IMAGE, nullptr, nImage, 0, 0, 0);
    // Only the item changed: the rest of the list need not be painted again.
    RECT rcItem{};
    if (m_listComponents.GetItemRect(nIndex, &rcItem, LVIR_BOUNDS))
        m_listComponents.RedrawWindow(&rcItem, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

BOOL CMainDlg::DownloadForComponent(const std::u16string& strFile, BOOL bShowProgress,
                                    std::list<std::u16string>& removal, const std::u16string& strSha256) {
    BOOL bOk = CatchDownloadFailure(
        [&] { removal.push_back(DownloadFile(m_strBaseUri, strFile, bShowProgress, strSha256)); });
    // A failed download may have left part of its file behind; it goes with the others.
    if (!bOk) {
        const std::u16string strPartial = TemporaryFilePath(strFile);
        if (!strPartial.empty())
            removal.push_back(strPartial);
    }
    return bOk;
}

std::unique_ptr<CPrerequisite> CMainDlg::LoadDescription(const std::u16string& strFile,
                                                         const std::u16string& strLocalPath) {
    std::u16string strLoadError;
    DESCRIPTION_FAULT fault;
    std::unique_ptr<CPrerequisite> pPrerequisite = LoadPrerequisite(strLocalPath, &strLoadError, &fault);
    if (strLoadError.empty() && fault.textKey.empty())
        return pPrerequisite;
    const std::u16string strAddress = DownloadAddress(m_strBaseUri, strFile);
    if (!strLoadError.empty())
        // A description that does not load is a failed download, never a component "present".
        ReportDownloadFailure(
            strAddress, platform::formatWithValue(theApp.GetText(u"E_DESCRIPTION_UNREADABLE_0"), strFile),
            u"the description could not be read: " + strLoadError);
    else
        // A description with a fault of its own fails as its download would.
        ReportDownloadFailure(strAddress, platform::formatWithValue(TableText(fault.textKey), strFile),
                              u"the description does not load: " + fault.strDetail);
    return nullptr;
}

std::u16string CMainDlg::RunEntryDigest(const CPrerequisite& prerequisite, const WCHAR* szTempPath) {
    WCHAR szRun[MAX_PATH] = {0};
    const bool joined = !prerequisite.m_strRun.empty() &&
                        PathCombineW(szRun, szTempPath, prerequisite.m_strRun.c_str()) != nullptr;
    std::u16string strDigest;
    for (const auto& pFile : *prerequisite.m_pFiles)
        if (pFile->m_strFile == prerequisite.m_strRun ||
            (joined && TemporaryFilePath(pFile->m_strFile) == szRun))
            strDigest = pFile->m_strSha256;
    return strDigest;
}

DWORD CMainDlg::WaitForInstaller(HANDLE hProcess, int nIndex) {
    const bool bNextAhead = m_pDownloadAhead && nIndex + 1 < static_cast<int>(m_pComponents->size());
    if (bNextAhead) {
        const COMPONENT& next = *std::next(m_pComponents->begin(), nIndex + 1);
        if (theApp.m_runMode == RunMode::Quiet)
            writeProgressLine(u"downloading ahead: " + next.strName);
        m_pDownloadAhead->InstallerStarted(next, nIndex + 1);
    }
    const DWORD dwWait = WaitForSingleObject(hProcess, INFINITE);
    const DWORD dwError = GetLastError();
    if (bNextAhead)
        m_pDownloadAhead->InstallerEnded();
    SetLastError(dwError);
    return dwWait;
}

BOOL CMainDlg::RunInstaller(const CPrerequisite& prerequisite, int nIndex) {
    WCHAR szTempPath[MAX_PATH] = {0};
    GetTempPathW(MAX_PATH, szTempPath);

    // The run entry is looked up once; the open file is checked and then started by its full path.
    const std::u16string strRunFile = ResolveRunEntry(prerequisite.m_strRun, szTempPath);
    platform::UniqueHandle runFile(OpenRunEntry(strRunFile));
    if (runFile.valid() &&
        !RunEntryHasItsDigest(strRunFile, runFile.get(), RunEntryDigest(prerequisite, szTempPath)))
        return FALSE;
    const LONG trust =
        runFile.valid() ? VerifySignature(strRunFile, runFile.get()) : static_cast<LONG>(GetLastError());
    if (trust != 0) {
        const std::u16string strWeakDigest = trust == NTE_BAD_ALGID ? WeakSignatureDigest(strRunFile) : u"";
        Diagnose(
            u"the signature of " + strRunFile +
            (strWeakDigest.empty() ? u"" : u" rests on the digest algorithm " + strWeakDigest + u" and") +
            u" was refused: " +
            SystemText(static_cast<DWORD>(trust), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)));
        ShowInstallationError(static_cast<DWORD>(trust));
        return FALSE;
    }

    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOZONECHECKS;
    info.hwnd = nullptr;
    info.lpVerb = u"open";
    info.lpFile = strRunFile.c_str();
    info.lpParameters = prerequisite.m_strCmdLine.c_str();
    info.lpDirectory = szTempPath;
    info.nShow = SW_SHOW;
    if (!ShellExecuteExW(&info))
        Diagnose(u"the installer " + strRunFile + u" could not be started: " +
                 SystemText(GetLastError(), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)));

    platform::UniqueHandle process(info.hProcess);
    if (info.hProcess == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
    } else if (WaitForInstaller(process.get(), nIndex) == WAIT_OBJECT_0) {
        DWORD dwExitCode = 0;
        if (!GetExitCodeProcess(process.get(), &dwExitCode) || dwExitCode == 0) {
            ReportInstallerEnd(process.get(), RunReport::Outcome::Installed);
            return TRUE;
        }
        Diagnose(platform::formatString(u"the installer of %s, %s, %s", m_strComponentName, strRunFile,
                                        InstallerEnding(process.get(), dwExitCode)));
        ReportInstallerEnd(process.get(), FailedInstallerOutcome(dwExitCode));
        if (dwExitCode == ERROR_SUCCESS_REBOOT_INITIATED || dwExitCode == ERROR_SUCCESS_REBOOT_REQUIRED) {
            theApp.m_bRebootRequested = TRUE;
            ShowInstallationError(theApp.GetText(u"W_REBOOT_REQUIRED_TERMINATING"));
        }
        return FALSE;
    }
    ShowInstallationError(GetLastError());
    return FALSE;
}

BOOL CMainDlg::ProcessComponent(COMPONENT component, int nIndex) {
    Trace(u"(Start)");
    theApp.m_report.StartComponent(nIndex);
    BOOL bPresent = FALSE;
    m_strComponentName = component.strName;
    SetStatusImage(nIndex, 0);
    m_strCurrentPrereq =
        platform::formatWithValue(StepText(u"L_INITIALISING_COMPONENT_0"), component.strName);
    UpdateTexts();
    BOOL bResult = TRUE;
    std::list<std::u16string> removal;

    // Step 1: the description.
    Trace(u"(Step 1)");
    std::unique_ptr<CPrerequisite> pPrerequisite;
    if (DownloadForComponent(component.strFile, FALSE, removal))
        pPrerequisite = LoadDescription(component.strFile, removal.back());
    if (!pPrerequisite) {
        bResult = FALSE;
    } else {
        // Step 2: present already?
        Trace(u"(Step 2)");
        bPresent = pPrerequisite->CheckConditions();
        if (!bPresent) {
            // Step 3: the files. A file that cannot be fetched fails the component, so no
            // installer ever runs without the files it needs.
            Trace(u"(Step 3)");
            m_strCurrentPrereq = platform::formatWithValue(StepText(u"L_DOWNLOADING_0"), component.strName);
            UpdateTexts();
            for (const auto& pFile : *pPrerequisite->m_pFiles) {
                if (!DownloadForComponent(pFile->m_strFile, TRUE, removal, pFile->m_strSha256)) {
                    bResult = FALSE;
                    break;
                }
            }

            // Step 4: the installer.
            Trace(u"(Step 4)");
            m_progressDownload.SetPos(0);
            m_strDownloadSpeed.clear();
            m_strTimeEstimate.clear();
            UpdateTexts();
            if (bResult) {
                m_strCurrentPrereq =
                    platform::formatWithValue(StepText(u"L_INSTALLING_0"), component.strName);
                UpdateTexts();
                bResult = RunInstaller(*pPrerequisite, nIndex);
            }
        }
    }

    // Step 5: clean-up, in every case.
    Trace(u"(Step 5)");
    m_strCurrentPrereq = StepText(u"L_REMOVING_TEMP_FILES");
    UpdateTexts();
    while (!removal.empty()) {
        // Only a file this run made goes; one of the same name that it did not make (a download
        // failed before it began to write, or something else put it there since) stays.
        if (platform::createdByThisProcess(removal.front()))
            DeleteFileW(removal.front().c_str());
        removal.pop_front();
    }
    // So do the files fetched ahead for it that it did not take (it was present, or failed first).
    if (m_pDownloadAhead)
        m_pDownloadAhead->Release(nIndex);

    // Step 6: the end.
    Trace(u"(Step 6)");
    SetStatusImage(nIndex, 1);
    Trace(u"(End)");
    theApp.m_report.EndComponent(!bResult   ? RunReport::Outcome::Failed
                                 : bPresent ? RunReport::Outcome::Present
                                            : RunReport::Outcome::Installed);
    if (!bResult)
        EndDialog(IDABORT);
    return bResult;
}
