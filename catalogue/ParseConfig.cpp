// Reading the catalogue: the base address and the component list of the main dialog.
#include "app/Diagnostics.h"
#include "app/FennickApp.h"
#include "app/WriteLog.h"
#include "catalogue/ReadCatalogue.h"
#include "install/MainDlg.h"

#include "platform/base/TextFormat.h"
#include "platform/kernel/Files.h"
#include "platform/xml/Com.h"
#include "platform/xml/XmlDocument.h"

#include <vector>

BOOL CMainDlg::ParseConfig() {
    WriteLog(u"CMainDlg::ParseConfig", u"(Step 1)", u"");
    const std::u16string strConfig = theApp.m_lpCmdLine;

    // The model stays initialised: the description loader relies on it later.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    auto pDoc = platform::XmlDocument::create();
    const bool bLoaded = pDoc && pDoc->load(strConfig);
    // A catalogue that is there but broken is worth a word: the fallback would hide it.
    if (pDoc && !bLoaded && !strConfig.empty() &&
        GetFileAttributesW(strConfig.c_str()) != INVALID_FILE_ATTRIBUTES)
        Diagnose(u"the catalogue " + ParseErrorText(pDoc->parseError()) +
                 u"; reading Prerequisites.xml instead");
    if (!pDoc || (!bLoaded && !pDoc->load(u"Prerequisites.xml"))) {
        const std::u16string strMessage =
            platform::formatWithValue(theApp.GetText(u"E_FILE_NOT_FOUND_TERMINATING"), strConfig);
        theApp.ShowMessage(theApp.GetText(u"TITLE"), theApp.GetText(u"E_FILE_NOT_FOUND"), strMessage,
                           TDCBF_CLOSE_BUTTON, TD_ERROR_ICON);
        WriteLog(u"CMainDlg::ParseConfig", u"(Step 1)", strMessage);
        EndDialog(IDABORT);
        return FALSE;
    }

    WriteLog(u"CMainDlg::ParseConfig", u"(Step 2a)", u"");
    m_strBaseUri = ReadBaseUri(*pDoc);
    m_bDownloadAhead = ReadDownloadAhead(*pDoc) ? TRUE : FALSE;

    WriteLog(u"CMainDlg::ParseConfig", u"(Step 2b)", u"");
    const auto elements = pDoc->getElementsByTagName(u"component");
    for (long i = 0; i < elements.length(); ++i)
        m_pComponents->push_back(ReadComponent(elements.item(i)));
    pDoc.reset();

    if (theApp.m_report.Active()) {
        std::vector<std::u16string> names;
        for (const COMPONENT& component : *m_pComponents)
            names.push_back(component.strName);
        theApp.m_report.SetCatalogue(bLoaded ? strConfig : u"Prerequisites.xml", names);
    }

    WriteLog(u"CMainDlg::ParseConfig", u"(End)", u"");
    return TRUE;
}
