#pragma once
// The download engine: one address into one local file, directly or through a proxy.

#include "platform/base/WinTypes.h"

#include <stop_token>
#include <string>

class ProxySettings;

// Called after every block with the bytes received so far, the announced total and the context.
using DOWNLOAD_PROGRESS_CALLBACK = void (*)(ULONGLONG bytesDone, ULONGLONG bytesTotal, void* context);

// What a caller asks of a download beyond its address and file.
struct DownloadOptions {
    // Retries a failed or cut connection, a stall and a 5xx answer (3 more tries, with growing
    // pauses), resuming a cut body where the server allows it. The connection test makes none.
    bool retry = true;
    // The most body bytes the download may take; more is a failure. 0: no bound.
    ULONGLONG maxBodySize = 0;
    // The SHA-256 digest the body must have, 64 lower-case hexadecimal digits; empty: none. It is
    // taken as the bytes arrive; a body with another one fails the download and leaves no file.
    std::u16string sha256 = {};
    // A request to stop ends the download at once, also in a pause between tries, with the
    // failure of the call it stopped (ERROR_INTERNET_OPERATION_CANCELLED); what was written stays.
    std::stop_token stop = {};
};

// The bound of a component description: ample for any, small enough to hold in memory.
constexpr ULONGLONG kDescriptionSizeLimit = 16ull << 20;

// Fetches url with a GET and writes the body to localPath (only counts it when localPath is
// empty). settings null: the stored settings. TRUE when the status was 200 and the body complete
// and, with expectedSize not 0, exactly expectedSize bytes long; FALSE only for a size mismatch.
// Every other outcome throws a pointer to CSystemException, CTextException or
// CProxyExpectedException (the last try's failure), after everything the engine held has been
// released. A body over the bound, or one the temporary folder has no room for, leaves no file, and
// so does one whose digest is not the one named (a CTextException from DigestMismatch).
BOOL DownloadToFile(std::u16string url, const ProxySettings* settings, std::u16string localPath,
                    ULONGLONG expectedSize, DOWNLOAD_PROGRESS_CALLBACK callback, void* context,
                    const DownloadOptions& options = {});
