#include "startup/TemporaryFolderCheck.h"

#include "platform/base/TextFormat.h"
#include "platform/base/WideString.h"
#include "platform/kernel/TempPath.h"

#include <cstdio>

BOOL CheckTemporaryFolder(CFennickApp& app) {
    std::string strFolder;
    const std::string strProblem = platform::temporaryFolderProblem(strFolder);
    if (strProblem.empty())
        return TRUE;
    // Downloads and the trace file would land there, where another program could redirect them.
    std::fprintf(stderr, "Fennick: the temporary folder %s %s; the installation stops\n", strFolder.c_str(),
                 strProblem.c_str());
    app.ShowMessage(
        app.GetText(u"TITLE"), app.GetText(u"E_TEMP_FOLDER_UNSAFE"),
        platform::formatWithValue(app.GetText(u"E_TEMP_FOLDER_UNSAFE_0"), platform::toWide(strFolder)),
        TDCBF_CLOSE_BUTTON, TD_ERROR_ICON);
    return FALSE;
}
