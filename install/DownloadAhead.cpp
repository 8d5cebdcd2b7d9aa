/*
 * Fetches the next component's files on a worker thread while an installer runs, then hands each
 * to the sequence by moving it into place. InstallerStarted makes the folder and starts the
 * worker; Fetch gets the description and then the files it lists through FetchFile, which enters
 * each finished one in m_ready, and Take removes the entry. m_lock guards the index, the installer
 * flag, the ready map and the progress state, which both threads use. m_strFolder has no lock: it
 * changes only while no worker runs. A failure here shows the user nothing, and the sequence then
 * downloads the file itself.
 */
#include "install/DownloadAhead.h"

#include "app/Diagnostics.h"
#include "app/FennickApp.h"
#include "app/WriteLog.h"
#include "catalogue/LoadPrerequisite.h"
#include "install/DownloadNames.h"
#include "net/CProxyExpectedException.h"
#include "net/CSystemException.h"
#include "net/CTextException.h"
#include "net/DownloadToFile.h"

#include "platform/crypt/FileDigest.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/TempPath.h"
#include "platform/ui/AfxWin.h"
#include "platform/xml/Com.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

// The folder of the downloads ahead, in the temporary folder.
constexpr const char16_t* kFolderName = u"Fennick.ahead";

void Trace(const char16_t* method, const std::u16string& fileName, const std::u16string& outcome) {
    WriteLog(method, fileName, outcome);
}

// Runs download; empty when it went through, else what failed, in one line (the failure released).
template <class Download> std::u16string FailureOf(Download download) {
    try {
        download();
        return u"";
    } catch (CSystemException* e) {
        const std::u16string text = e->GetMessageText();
        delete e;
        return OneLine(text);
    } catch (CTextException* e) {
        const std::u16string text = e->GetMessageText();
        delete e;
        return OneLine(text);
    } catch (CProxyExpectedException* e) {
        delete e;
        return u"a proxy demands credentials (HTTP status 407) and no proxy is configured";
    } catch (CException* e) {
        WCHAR szMessage[1024] = {0};
        e->GetErrorMessage(szMessage, 1024);
        e->Delete();
        return OneLine(szMessage);
    }
}

// Removes a file this run made; one it did not make stays.
void DeleteOwnFile(const std::u16string& strPath) {
    if (!strPath.empty() && platform::createdByThisProcess(strPath))
        DeleteFileW(strPath.c_str());
}

// Without an expected digest any file passes, unopened. Otherwise the comparison is exact, so the
// expected text must use the same letter case as sha256Hex writes. A file that cannot be opened
// counts as a mismatch.
bool HasDigest(const std::u16string& strPath, const std::u16string& strSha256) {
    if (strSha256.empty())
        return true;
    platform::UniqueHandle file(CreateFileW(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        return false;
    const std::string digest = platform::sha256Hex(file.get());
    return std::u16string(digest.begin(), digest.end()) == strSha256;
}

} // namespace

bool DownloadAhead::Wanted(bool bCatalogueAsks) {
    const char* forced = std::getenv("FENNICK_DOWNLOAD_AHEAD");
    if (forced != nullptr && std::strcmp(forced, "1") == 0)
        return true;
    if (forced != nullptr && std::strcmp(forced, "0") == 0)
        return false;
    return bCatalogueAsks;
}

DownloadAhead::DownloadAhead(std::u16string strBaseUri) : m_strBaseUri(std::move(strBaseUri)) {}

DownloadAhead::~DownloadAhead() {
    Stop();
}

void DownloadAhead::InstallerStarted(const COMPONENT& component, int nIndex) {
    // The previous worker must have ended before m_strFolder is set anew, since it reads the
    // folder without a lock.
    Stop();
    WCHAR szFolder[MAX_PATH] = {0};
    const DWORD length = GetTempPathW(MAX_PATH, szFolder);
    if (length == 0 || length >= MAX_PATH || PathCombineW(szFolder, szFolder, kFolderName) == nullptr)
        return;
    // A folder left by a run that was killed serves again, emptied of what that run fetched (no
    // later run would take it, and the folder could never be removed); anything else of the name
    // fetches nothing.
    const bool bMade = CreateDirectoryW(szFolder, nullptr) != FALSE;
    const DWORD attributes = GetFileAttributesW(szFolder);
    if (!bMade && (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))) {
        Trace(u"DownloadAhead::Fetch", component.strFile, u"not fetched: the folder cannot be made");
        return;
    }
    if (!bMade)
        platform::removeFilesIn(szFolder);
    m_strFolder = std::u16string(szFolder) + u"/";
    {
        // Set before the worker starts, as FetchFile refuses every file while m_bInstallerRunning
        // is false.
        const std::lock_guard<std::mutex> held(m_lock);
        m_nIndex = nIndex;
        m_bInstallerRunning = true;
    }
    m_worker = std::jthread([this, component](std::stop_token stop) { Fetch(stop, component); });
}

void DownloadAhead::InstallerEnded() {
    const std::lock_guard<std::mutex> held(m_lock);
    // FetchFile reads this flag before each file, so the loop in Fetch breaks off at its next
    // name; files already in m_ready can still be taken.
    m_bInstallerRunning = false;
}

void DownloadAhead::Fetch(std::stop_token stop, COMPONENT component) {
    // The description loader needs the component model on its thread.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // The description lands in m_ready like the other files, to be taken first at the component's
    // turn. It has no digest to check, only a size limit. The loop below ends at the first file
    // that fails.
    const std::u16string strDescription = FetchFile(stop, component.strFile, kDescriptionSizeLimit, u"");
    if (!strDescription.empty()) {
        std::u16string strLoadError;
        DESCRIPTION_FAULT fault;
        const auto pPrerequisite = LoadPrerequisite(strDescription, &strLoadError, &fault);
        // A description that does not load fails at its turn, with the messages of its own.
        if (!strLoadError.empty() || !fault.textKey.empty())
            Trace(u"DownloadAhead::Fetch", component.strFile,
                  u"no files fetched: the description does not load");
        else
            for (const auto& pFile : *pPrerequisite->m_pFiles)
                if (FetchFile(stop, pFile->m_strFile, 0, pFile->m_strSha256).empty())
                    break;
    }
    // pPrerequisite has gone with the block above, so the description is released before the
    // component model closes on this thread.
    CoUninitialize();
}

std::u16string DownloadAhead::FetchFile(const std::stop_token& stop, const std::u16string& fileName,
                                        ULONGLONG maxBodySize, const std::u16string& strSha256) {
    const std::u16string strPath = FolderPath(fileName);
    {
        // The check and the mark in m_strUnderWay share one hold of the lock, so no new file can
        // begin once InstallerEnded has returned.
        const std::lock_guard<std::mutex> held(m_lock);
        if (stop.stop_requested() || !m_bInstallerRunning)
            return u"";
        // A name listed twice is fetched once.
        for (const auto& [name, fetched] : m_ready)
            if (fetched.strPath == strPath && !strPath.empty())
                return strPath;
        m_strUnderWay = fileName;
        m_bytesDone = m_bytesTotal = 0;
    }
    // Stands as the failure when strPath is empty and no download is tried; otherwise FailureOf
    // replaces it.
    std::u16string strFailure = u"the name does not stay in the temporary folder";
    DownloadFacts facts;
    if (!strPath.empty())
        strFailure = FailureOf([&] {
            DownloadToFile(DownloadAddress(m_strBaseUri, fileName), nullptr, strPath, 0, OnProgress, this,
                           {.maxBodySize = maxBodySize,
                            .sha256 = strSha256,
                            .facts = theApp.m_report.Active() ? &facts : nullptr,
                            .stop = stop});
        });
    if (!strFailure.empty())
        DeleteOwnFile(strPath);
    // Told before the file is offered, so the trace has it before the turn that takes it.
    Trace(u"DownloadAhead::Fetch", fileName,
          strFailure.empty()      ? u"complete"
          : stop.stop_requested() ? u"cancelled"
                                  : u"failed: " + strFailure);
    {
        // Clearing the mark and entering the file happen under one lock; otherwise Take could see
        // neither and report the file as not fetched.
        const std::lock_guard<std::mutex> held(m_lock);
        m_strUnderWay.clear();
        if (strFailure.empty())
            m_ready[fileName] = {strPath, facts};
    }
    m_changed.notify_all();
    return strFailure.empty() ? strPath : u"";
}

void DownloadAhead::OnProgress(ULONGLONG bytesDone, ULONGLONG bytesTotal, void* context) {
    auto* self = static_cast<DownloadAhead*>(context);
    const std::lock_guard<std::mutex> held(self->m_lock);
    self->m_bytesDone = bytesDone;
    self->m_bytesTotal = bytesTotal;
}

std::u16string DownloadAhead::Take(const std::u16string& fileName, const std::u16string& strLocalPath,
                                   const std::u16string& strSha256, const Progress& progress,
                                   DownloadFacts* pFacts) {
    std::u16string strFetched;
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // m_changed is signalled only when a fetch ends, so the 100 ms limit is what lets progress
        // be told meanwhile. An empty name never waits, as it would match the idle m_strUnderWay.
        while (m_strUnderWay == fileName && !fileName.empty()) {
            m_changed.wait_for(lock, std::chrono::milliseconds(100));
            if (progress && m_strUnderWay == fileName) {
                const ULONGLONG done = m_bytesDone, total = m_bytesTotal;
                // The lock is let go during the callback so the worker can go on reporting bytes
                // or finish; the loop then tests the name afresh.
                lock.unlock();
                progress(done, total);
                lock.lock();
            }
        }
        const auto ready = m_ready.find(fileName);
        if (ready == m_ready.end())
            return u"";
        strFetched = ready->second.strPath;
        // Filled before the checks below, so the facts count only when a path is returned.
        if (pFacts != nullptr)
            *pFacts = ready->second.facts;
        // With its entry gone, Stop no longer deletes the file, so every way out from here must
        // move or delete it.
        m_ready.erase(ready);
    }
    if (strLocalPath.empty()) {
        DeleteOwnFile(strFetched);
        return u"";
    }
    // The file is checked as any download is, and fetched again when it is not the one named.
    if (!HasDigest(strFetched, strSha256)) {
        Trace(u"DownloadAhead::Take", fileName, u"its digest differs: fetched again");
        DeleteOwnFile(strFetched);
        return u"";
    }
    if (!MoveFileExW(strFetched.c_str(), strLocalPath.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        Trace(u"DownloadAhead::Take", fileName, u"it cannot be moved: fetched again");
        DeleteOwnFile(strFetched);
        return u"";
    }
    return strLocalPath;
}

void DownloadAhead::Release(int nIndex) {
    bool bFetchedForIt = false;
    {
        const std::lock_guard<std::mutex> held(m_lock);
        // While component 2 installs, m_nIndex is 3: Release(2) leaves that download running and
        // Release(3) ends it. If component 3 ran an installer with component 4 after it, m_nIndex
        // is already 4 and Release(3) does nothing.
        bFetchedForIt = m_nIndex == nIndex;
    }
    // Stop takes m_lock itself and waits for the worker, which needs it too, so it is called with
    // the lock free.
    if (bFetchedForIt)
        Stop();
}

void DownloadAhead::Stop() {
    // The download under way ends at once and takes its partial file with it.
    if (m_worker.joinable()) {
        m_worker.request_stop();
        m_worker.join();
    }
    std::map<std::u16string, Fetched> unused;
    {
        const std::lock_guard<std::mutex> held(m_lock);
        // Swapped out so that the files are deleted and traced without holding the lock.
        unused.swap(m_ready);
        m_nIndex = -1;
        m_bInstallerRunning = false;
    }
    for (const auto& [fileName, fetched] : unused) {
        DeleteOwnFile(fetched.strPath);
        Trace(u"DownloadAhead::Release", fileName, u"deleted unused");
    }
    // RemoveDirectoryW removes only an empty folder, so the files go first.
    if (!m_strFolder.empty())
        RemoveDirectoryW(m_strFolder.c_str());
    m_strFolder.clear();
}

std::u16string DownloadAhead::FolderPath(const std::u16string& fileName) const {
    return m_strFolder.empty() ? u"" : JoinedInFolder(m_strFolder.c_str(), fileName);
}
