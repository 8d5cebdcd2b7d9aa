#pragma once
// Catching the failures that leave a download, and releasing each exactly once; telling the user
// and standard error about one.

#include "net/CProxyExpectedException.h"
#include "net/CSystemException.h"
#include "net/CTextException.h"
#include "platform/base/WinTypes.h"
#include "platform/ui/AfxWin.h"

#include <string>

// The download-failure message, with strContent as its content.
void ShowDownloadFailure(const std::u16string& strContent);

// The download-failure message with content, and a line on standard error naming the address
// with strDetail (the content when there is no detail).
void ReportDownloadFailure(const std::u16string& strAddress, const std::u16string& strContent,
                           const std::u16string& strDetail = {});

// Runs download; FALSE when it threw one of the download failures, which is then released.
template <class Download> BOOL CatchDownloadFailure(Download download) {
    try {
        download();
        return TRUE;
    } catch (CSystemException* e) {
        delete e;
    } catch (CTextException* e) {
        delete e;
    } catch (CProxyExpectedException* e) {
        delete e;
    } catch (CException* e) {
        e->Delete();
    }
    return FALSE;
}
