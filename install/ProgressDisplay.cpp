#include "install/ProgressDisplay.h"

#include "app/FennickApp.h"
#include "app/ProgressLines.h"
#include "install/MainDlg.h"

#include "platform/base/TextFormat.h"
#include "platform/base/TimeSpan.h"

#include <climits>

namespace {

// The bar's range is signed 32-bit; larger files are shown in coarser steps, so the bar stays
// proportional whatever the size.
int ShiftForBar(ULONGLONG bytesTotal) {
    int shift = 0;
    while ((bytesTotal >> shift) > static_cast<ULONGLONG>(INT_MAX))
        ++shift;
    return shift;
}

void MoveBar(CProgressCtrl& bar, ULONGLONG bytesDone, ULONGLONG bytesTotal) {
    const int shift = ShiftForBar(bytesTotal > bytesDone ? bytesTotal : bytesDone);
    const int nDone = static_cast<int>(bytesDone >> shift);
    const int nTotal = static_cast<int>(bytesTotal >> shift);
    int nLower = 0, nUpper = 0;
    bar.GetRange(nLower, nUpper);
    bar.SetRange32(nLower < nDone ? nLower : nDone, nTotal);
    bar.SetPos(nDone);
}

// Seconds left at the average rate; a download past its announced size has none left.
LONGLONG SecondsRemaining(ULONGLONG bytesDone, ULONGLONG bytesTotal, double rate) {
    const double remaining = bytesTotal > bytesDone ? static_cast<double>(bytesTotal - bytesDone) : 0.0;
    const double seconds = remaining / rate;
    return seconds >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<LONGLONG>(seconds);
}

// A quiet run shows the share of a file whose size is known, once per percent.
void TellPercent(BOOL bFirstProgress, ULONGLONG bytesDone, ULONGLONG bytesTotal) {
    static int nTold = -1;
    if (bFirstProgress)
        nTold = -1;
    if (bytesTotal == 0)
        return;
    const int nPercent =
        static_cast<int>((bytesDone >= bytesTotal ? bytesTotal : bytesDone) * 100 / bytesTotal);
    if (nPercent == nTold)
        return;
    writeDownloadProgress(nTold < 0, platform::formatString(u"%d%% of %s", nPercent,
                                                            FormatByteSize(static_cast<double>(bytesTotal))));
    nTold = nPercent;
}

} // namespace

void CMainDlg::UpdateTexts() {
    UpdateData(FALSE);
    if (theApp.m_runMode == RunMode::Quiet && m_strCurrentPrereq != m_strStepTold) {
        m_strStepTold = m_strCurrentPrereq;
        writeProgressLine(m_strCurrentPrereq);
    }
}

void DownloadProgressCallback(ULONGLONG bytesDone, ULONGLONG bytesTotal, void* context) {
    CMainDlg* pDlg = static_cast<CMainDlg*>(context);
    MoveBar(pDlg->m_progressDownload, bytesDone, bytesTotal);
    if (theApp.m_runMode == RunMode::Quiet)
        TellPercent(pDlg->m_bFirstProgress, bytesDone, bytesTotal);

    const __time64_t now = _time64(nullptr);
    if (pDlg->m_bFirstProgress) {
        pDlg->m_timeDownloadStart = now;
        pDlg->m_timeLastUpdate = now;
        pDlg->m_bFirstProgress = FALSE;
        return;
    }
    if (now - pDlg->m_timeDownloadStart < 1 || now - pDlg->m_timeLastUpdate < 1)
        return;

    const double rate =
        static_cast<double>(bytesDone / static_cast<ULONGLONG>(now - pDlg->m_timeDownloadStart));
    pDlg->m_strDownloadSpeed =
        platform::formatWithValue(theApp.GetText(u"L_DOWNLOAD_SPEED"), FormatByteSize(rate));
    // Less than a byte a second gives no estimate, and neither does a size still unknown: a
    // response without a length reports fewer bytes in total than have arrived.
    if (rate > 0 && bytesTotal >= bytesDone) {
        const CTimeSpan remaining(SecondsRemaining(bytesDone, bytesTotal, rate));
        pDlg->m_strTimeEstimate = platform::formatWithValue(theApp.GetText(u"L_ESTIMATED_TIME_REMAINING"),
                                                            remaining.Format(u"%H:%M:%S"));
    } else {
        pDlg->m_strTimeEstimate.clear();
    }

    pDlg->m_listComponents.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    pDlg->UpdateData(FALSE);
    pDlg->m_timeLastUpdate = now;
}

std::u16string FormatByteSize(double value) {
    static constexpr const char16_t* kUnits[] = {u"Byte", u"KiB", u"MiB", u"GiB", u"TiB",
                                                 u"PiB",  u"EiB", u"ZiB", u"YiB"};
    std::size_t i = 0;
    while (value >= 1024 && i + 1 < std::size(kUnits)) {
        value *= 1.0 / 1024;
        ++i;
    }
    return platform::formatString(u"%.2f %s", value, kUnits[i]);
}
