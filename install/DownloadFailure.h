#pragma once
// Catching the failures that leave a download, and releasing each exactly once.

#include "net/CProxyExpectedException.h"
#include "net/CSystemException.h"
#include "net/CTextException.h"
#include "platform/base/WinTypes.h"
#include "platform/ui/AfxWin.h"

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
