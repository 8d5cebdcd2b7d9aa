// Reading the catalogue: the base address and the component list of the main dialog.
#include "app/Diagnostics.h"
#include "app/FennickApp.h"
#include "app/WriteLog.h"
#include "catalogue/ReadCatalogue.h"
#include "install/MainDlg.h"

#include "platform/base/TextFormat.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/Path.h"
#include "platform/xml/Com.h"
#include "platform/xml/XmlDocument.h"

#include <vector>

namespace {

// The catalogue read when the command line names none that loads, from the working folder.
constexpr const char16_t* kDefaultCatalogue = u"Prerequisites.xml";

// Why the catalogue shown as strShown did not load: its parse error with the position, or, for a
// file that is not there or cannot be opened, "cannot be read" and the reason.
std::u16string LoadFailureText(platform::XmlParseError error, const std::u16string& strShown) {
    error.file = strShown;
    if (error.line == 0 && GetFileAttributesW(error.file.c_str()) == INVALID_FILE_ATTRIBUTES)
        return strShown + u" cannot be read: " + OneLine(error.message);
    return ParseErrorText(error);
}

// The full path of a name in the working folder, for a line that says where it was looked for.
std::u16string InWorkingFolder(const std::u16string& strName) {
    WCHAR szFolder[MAX_PATH] = {0};
    const DWORD length = GetCurrentDirectoryW(MAX_PATH, szFolder);
    WCHAR szPath[MAX_PATH] = {0};
    if (length == 0 || length >= MAX_PATH || PathCombineW(szPath, szFolder, strName.c_str()) == nullptr)
        return strName;
    return szPath;
}

} // namespace

BOOL CMainDlg::ParseConfig() {
    WriteLog(u"CMainDlg::ParseConfig", u"(Step 1)", u"");
    const std::u16string strConfig = theApp.m_lpCmdLine;

    // The model stays initialised: the description loader relies on it later.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    auto pDoc = platform::XmlDocument::create();
    const bool bLoaded = pDoc && pDoc->load(strConfig);
    // The fallback would hide why the named catalogue was not read, so it is said.
    if (pDoc && !bLoaded && !strConfig.empty())
        Diagnose(u"the catalogue " + LoadFailureText(pDoc->parseError(), strConfig) + u"; reading " +
                 kDefaultCatalogue + u" instead");
    if (!pDoc || (!bLoaded && !pDoc->load(kDefaultCatalogue))) {
        if (pDoc)
            Diagnose(u"the catalogue " +
                     LoadFailureText(pDoc->parseError(), InWorkingFolder(kDefaultCatalogue)));
        // The file that was looked for last: the named one, or the default when none was named.
        const std::u16string strNamed = strConfig.empty() ? std::u16string(kDefaultCatalogue) : strConfig;
        const std::u16string strMessage =
            platform::formatWithValue(theApp.GetText(u"E_FILE_NOT_FOUND_TERMINATING"), strNamed);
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
