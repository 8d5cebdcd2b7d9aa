#pragma once
// The download engine: one address into one local file, directly or through a proxy.

#include "platform/base/WinTypes.h"

#include <string>

class ProxySettings;

// Called after every block with the bytes received so far, the announced total and the context.
using DOWNLOAD_PROGRESS_CALLBACK = void (*)(ULONGLONG bytesDone, ULONGLONG bytesTotal, void* context);

// Fetches url with a GET and writes the body to localPath (only counts it when localPath is
// empty). settings null: the stored settings. TRUE when the status was 200 and the body complete
// and, with expectedSize not 0, exactly expectedSize bytes long; FALSE only for a size mismatch.
// Every other outcome throws a pointer to CSystemException, CTextException or
// CProxyExpectedException, after everything the engine held has been released.
BOOL DownloadToFile(std::u16string url, const ProxySettings* settings, std::u16string localPath,
                    ULONGLONG expectedSize, DOWNLOAD_PROGRESS_CALLBACK callback, void* context);
