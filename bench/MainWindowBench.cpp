// mainwindow-bench: runs the main dialog modally for a catalogue, as Fennick does after its
// connection test, and prints the dialog's result.
//
//   mainwindow-bench CATALOGUE
//
// The dialog runs on whatever display Qt is given (the benchmark script chooses offscreen). A
// message the dialog would show is printed and answered with its first button instead, so a run
// that fails ends and says why. Wall time and peak memory are measured by the caller.
#include "app/FennickApp.h"
#include "install/MainDlg.h"
#include "platform/base/WideString.h"
#include "platform/ui/UiTesting.h"

#include <cstdio>

namespace {

int answerWithFirstButton(const platform::testing::ShownMessage& message) {
    std::fprintf(stderr, "mainwindow-bench: message \"%s\": %s\n",
                 platform::toUtf8(message.mainInstruction).c_str(),
                 platform::toUtf8(message.content).c_str());
    for (const auto& [flag, id] : {std::pair{TDCBF_OK_BUTTON, IDOK}, std::pair{TDCBF_YES_BUTTON, IDYES},
                                   std::pair{TDCBF_NO_BUTTON, IDNO}, std::pair{TDCBF_CANCEL_BUTTON, IDCANCEL},
                                   std::pair{TDCBF_CLOSE_BUTTON, IDCLOSE}})
        if (message.commonButtons & flag)
            return id;
    return IDOK;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mainwindow-bench CATALOGUE\n");
        return 2;
    }
    AfxWinInit(argc, argv); // the catalogue's path becomes the raw command line
    theApp.m_pfnTaskDialog = &TaskDialog;
    theApp.LoadTexts(theApp.m_lpCmdLine);
    platform::testing::setMessageAnswerer(answerWithFirstButton);

    CMainDlg dlg;
    const INT_PTR result = dlg.DoModal();
    std::printf("result=%d\n", static_cast<int>(result));
    return result == IDOK ? 0 : 1;
}
