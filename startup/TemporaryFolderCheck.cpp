#include "startup/TemporaryFolderCheck.h"

#include "app/Diagnostics.h"

#include "platform/base/TextFormat.h"
#include "platform/base/WideString.h"
#include "platform/kernel/TempPath.h"

BOOL CheckTemporaryFolder(CFennickApp& app) {
    std::string strFolder;
    const std::string strProblem = platform::temporaryFolderProblem(strFolder);
    if (strProblem.empty())
        return TRUE;
    // Downloads and the trace file would land there, where another program could redirect them.
    Diagnose(u"the temporary folder " + platform::toWide(strFolder) + u" " + platform::toWide(strProblem) +
             u"; the installation stops");
    app.ShowMessage(
        app.GetText(u"TITLE"), app.GetText(u"E_TEMP_FOLDER_UNSAFE"),
        platform::formatWithValue(app.GetText(u"E_TEMP_FOLDER_UNSAFE_0"), platform::toWide(strFolder)),
        TDCBF_CLOSE_BUTTON, TD_ERROR_ICON);
    return FALSE;
}
