#pragma once
// The download engine: one address into one local file, directly or through a proxy.

#include "platform/base/WinTypes.h"

#include <chrono>
#include <stop_token>
#include <string>

class ProxySettings;

// Called after every block with the bytes received so far, the announced total and the context.
using DOWNLOAD_PROGRESS_CALLBACK = void (*)(ULONGLONG bytesDone, ULONGLONG bytesTotal, void* context);

// What one download did, for a report of the run. Filled when the download ends, also when it fails.
struct DownloadFacts {
    // The body bytes that arrived for the file as it stands (a resumed part counted once).
    ULONGLONG bytes = 0;
    // Their SHA-256 digest, 64 lower-case hexadecimal digits; empty when it could not be taken.
    std::string sha256;
    // The tries after the first.
    int retries = 0;
    // From the first request to the end, pauses between tries included.
    double seconds = 0;
};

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
    // Where to tell what the download did; null: nowhere (and no digest is taken without sha256).
    DownloadFacts* facts = nullptr;
    // The most body bytes read: the rest of a longer body is left unread and the result is FALSE,
    // as for a wrong size. 0: the whole body.
    ULONGLONG readLimit = 0;
    // The most time a request may take, from its opening to the end of its body; past it the try
    // fails as a time-out. 0: none.
    std::chrono::milliseconds timeLimit{0};
    // A request to stop ends the download at once, also in a pause between tries, with the
    // failure of the call it stopped (ERROR_INTERNET_OPERATION_CANCELLED); what was written stays.
    std::stop_token stop = {};
};

// The bound of a component description: ample for any, small enough to hold in memory.
constexpr ULONGLONG kDescriptionSizeLimit = 16ull << 20;

// Fetches url with a GET and writes the body to localPath (only counts it when localPath is
// empty). settings null: the stored settings. TRUE when the status was 200 and the body complete
// and, with expectedSize not 0, exactly expectedSize bytes long; FALSE only for a size mismatch
// (a body beyond the read limit among them).
// Every other outcome throws a pointer to CSystemException, CTextException or
// CProxyExpectedException (the last try's failure), after everything the engine held has been
// released. A body over the bound, or one the temporary folder has no room for, leaves no file, and
// so does one whose digest is not the one named (a CTextException from DigestMismatch).
BOOL DownloadToFile(std::u16string url, const ProxySettings* settings, std::u16string localPath,
                    ULONGLONG expectedSize, DOWNLOAD_PROGRESS_CALLBACK callback, void* context,
                    const DownloadOptions& options = {});
