#pragma once
// What a download asks of the HTTP caches on its way (a proxy's, one in front of the site): a file
// pinned by its digest may come from any cache, as the digest decides whether it is the file;
// everything else is revalidated with the server, so a changed file is seen at once while an
// unchanged one crosses the server's link once per change, not once per machine. A pinned file
// whose cached copy is another file is fetched once more past every cache. With reloadAlways every
// request passes every cache by.

#include "platform/base/WinTypes.h"

#include <string>

class CacheRules {
public:
    CacheRules(bool pinned, bool reloadAlways) : m_pinned(pinned), m_reload(reloadAlways) {}

    // The open flags of the next request: with INTERNET_FLAG_RELOAD, which asks every cache for a
    // fresh answer, when the request passes the caches by.
    DWORD Flags() const;
    // The extra header lines ("Name: value" and CR LF) of the next request: a revalidation for a
    // file that is not pinned, else none.
    std::u16string Headers() const;
    // A whole body of url did not have the digest named. True when it may have been a cache's
    // copy: every request from now on passes the caches by, after one line on stderr. False when it
    // came past the caches already, so it is the server's file.
    bool ReloadAfterMismatch(const std::u16string& url);

private:
    bool m_pinned;
    bool m_reload;
};
