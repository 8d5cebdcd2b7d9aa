#pragma once
// Downloads of the next component while an installer runs, so the network works while the window
// waits: the component's description and the files this machine takes from it (language, system
// version, architecture; its conditions are read only at its turn, as the installer running may
// change what they find). They land in a folder of their own in the temporary folder, where
// neither the running installer nor the clean-up of its component can meet them, and the sequence
// takes them at the component's turn. One component ahead at most.

#include "catalogue/COMPONENT.h"
#include "net/DownloadToFile.h"
#include "platform/base/WinTypes.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

class DownloadAhead {
public:
    // The bytes of the download under way so far and its announced total.
    using Progress = std::function<void(ULONGLONG bytesDone, ULONGLONG bytesTotal)>;

    // Whether a run downloads ahead: FENNICK_DOWNLOAD_AHEAD=1 or =0 decides, else the catalogue.
    static bool Wanted(bool bCatalogueAsks);

    explicit DownloadAhead(std::u16string strBaseUri);
    // Stops what runs (its partial file removed) and deletes every file fetched ahead and not taken.
    ~DownloadAhead();
    DownloadAhead(const DownloadAhead&) = delete;
    DownloadAhead& operator=(const DownloadAhead&) = delete;

    // An installer has started: component nIndex (the next one) begins to download, in the background.
    void InstallerStarted(const COMPONENT& component, int nIndex);
    // The installer has ended: no further download starts; the one under way runs to its end.
    void InstallerEnded();

    // At the turn of the component fetched ahead: strLocalPath (where the sequence's download of
    // fileName would write) now holding the file fetched ahead, or empty when there is none, its
    // digest is not strSha256 or it cannot be moved there (the sequence then downloads it itself).
    // Waits while it is still being fetched, telling progress (when given) how far it has come.
    // pFacts, when given, receives what the download engine told of the file's download.
    std::u16string Take(const std::u16string& fileName, const std::u16string& strLocalPath,
                        const std::u16string& strSha256, const Progress& progress,
                        DownloadFacts* pFacts = nullptr);

    // The turn of component nIndex is over: what was fetched for it and not taken is deleted.
    void Release(int nIndex);

private:
    void Fetch(std::stop_token stop, COMPONENT component);
    // Downloads fileName into the folder; its path there, empty when it failed, was stopped or may
    // not start.
    std::u16string FetchFile(const std::stop_token& stop, const std::u16string& fileName,
                             ULONGLONG maxBodySize, const std::u16string& strSha256);
    static void OnProgress(ULONGLONG bytesDone, ULONGLONG bytesTotal, void* context);
    // Stops the worker, waits for it, and deletes what it fetched that was not taken.
    void Stop();
    std::u16string FolderPath(const std::u16string& fileName) const;

    const std::u16string m_strBaseUri;
    std::u16string m_strFolder; // ends in "/"; empty until made

    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_nIndex = -1;                // the component fetched ahead
    bool m_bInstallerRunning = false; // new downloads may start
    struct Fetched {
        std::u16string strPath; // in the folder
        DownloadFacts facts;    // taken only for a run's report
    };
    std::map<std::u16string, Fetched> m_ready; // by file name
    std::u16string m_strUnderWay;              // the file being fetched; empty for none
    ULONGLONG m_bytesDone = 0;
    ULONGLONG m_bytesTotal = 0;

    std::jthread m_worker; // last: it ends before the members it uses go
};
