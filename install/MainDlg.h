#pragma once
// The main window: the component list with a status image each, the current step, a progress bar,
// the download rate and the time left. The installation sequence runs inside it and ends it.

#include "catalogue/COMPONENT.h"
#include "platform/kernel/Time.h"
#include "platform/ui/AfxWin.h"
#include "res/Resource.h"

#include <list>
#include <memory>
#include <string>

class CPrerequisite;
class DownloadAhead;
struct DownloadFacts;

class CMainDlg : public CDialog {
public:
    CMainDlg();
    ~CMainDlg() override;

    enum { IDD = IDD_FENNICK_DIALOG };

    // The start message the dialog posts to itself once it is initialised.
    static constexpr UINT WM_START_INSTALLATION = WM_USER + 1;

    // The download address: base and file with backslashes turned into "/", one "/" between them.
    static std::u16string CombineUri(std::u16string base, std::u16string file);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;

    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

    DECLARE_MESSAGE_MAP()

    // Reads the catalogue named by the command line (or "Prerequisites.xml") into the component
    // list and the base address; FALSE after telling the user and ending the dialog with IDABORT.
    BOOL ParseConfig();

    // The status images and one item per component.
    void InitListView();

    // Runs every component in turn; ends the dialog with IDOK when all went through.
    void Begin();

    // Description, conditions, files, installer, clean-up for one component; FALSE when it failed
    // (the dialog has then been ended with IDABORT).
    BOOL ProcessComponent(COMPONENT component, int nIndex);

    // Downloads fileName from the base address into the temporary folder and returns the local
    // path. A failure has been shown to the user and leaves as the engine's exception pointer.
    // With strSha256 (64 lower-case hexadecimal digits), a file of another digest is such a failure.
    std::u16string DownloadFile(std::u16string baseAddress, std::u16string fileName, BOOL bShowProgress,
                                const std::u16string& strSha256 = u"");

    // Pushes the member texts into their labels; a quiet run also tells each new step on stderr.
    void UpdateTexts();

    // The local path of a downloaded file: the temporary folder joined with fileName (leading "/"
    // staying inside it); empty when the name starts with a backslash or a drive, has a ".." part,
    // names the trace file or does not fit the platform's path buffer.
    static std::u16string TemporaryFilePath(const std::u16string& fileName);

private:
    void SetStatusImage(int nIndex, int nImage);
    // Downloads one file of a component onto the removal list; FALSE (the failure released) when
    // it failed, with whatever it left behind on the list as well.
    BOOL DownloadForComponent(const std::u16string& strFile, BOOL bShowProgress,
                              std::list<std::u16string>& removal, const std::u16string& strSha256 = u"");
    // The description downloaded from strFile to strLocalPath; null, with the download-failure
    // message shown, when it does not load.
    std::unique_ptr<CPrerequisite> LoadDescription(const std::u16string& strFile,
                                                   const std::u16string& strLocalPath);
    // Verifies, starts and waits for the installer of component nIndex and judges its exit code.
    BOOL RunInstaller(const CPrerequisite& prerequisite, int nIndex);
    // Waits for the installer of component nIndex; meanwhile the next one downloads ahead, when the
    // run does so. The wait's result, with the wait's last error.
    DWORD WaitForInstaller(HANDLE hProcess, int nIndex);
    // The local path of fileName fetched ahead and now in place; empty when the run does not
    // download ahead or did not fetch it.
    // facts receives what the engine told of its download, for the report.
    std::u16string TakeFetchedAhead(const std::u16string& fileName, BOOL bShowProgress,
                                    const std::u16string& strSha256, DownloadFacts& facts);
    // The digest a file entry names for the run entry (the entry downloaded last under its name);
    // empty when none does.
    static std::u16string RunEntryDigest(const CPrerequisite& prerequisite, const WCHAR* szTempPath);

protected:
    friend void DownloadProgressCallback(ULONGLONG bytesDone, ULONGLONG bytesTotal, void* context);

public:
    HICON m_hIcon;
    CFont m_fontMainInstruction;
    CListCtrl m_listComponents;
    std::u16string m_strCurrentPrereq;
    std::u16string m_strComponentName; // the component in the sequence, for the diagnostics
    CProgressCtrl m_progressDownload;
    std::u16string m_strDownloadSpeed;
    std::u16string m_strTimeEstimate;
    std::unique_ptr<std::list<COMPONENT>> m_pComponents;
    std::u16string m_strBaseUri;
    BOOL m_bDownloadAhead = FALSE; // the catalogue asks for downloads ahead
    CImageList m_imageList;
    CBitmap m_bmpInProgress;
    CBitmap m_bmpDone;
    BOOL m_bFirstProgress;
    __time64_t m_timeDownloadStart;
    __time64_t m_timeLastUpdate;

private:
    CBrush m_brushWhite;
    std::u16string m_strStepTold;                    // the step a quiet run told last
    std::unique_ptr<DownloadAhead> m_pDownloadAhead; // while a run downloads ahead
};
