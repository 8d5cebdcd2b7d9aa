#pragma once
// What a download does beyond the transfer of one body, across all its tries: the request each try
// sends, which answer's body it keeps, the bounds the body is held to, the digest taken as the bytes
// arrive, which failures are tried again, and what the caches on the way may answer. The download
// engine asks it at the steps of its algorithm; the tries, the resume, the bounds and the cache rules
// each have a class of their own.

#include "net/CacheRules.h"
#include "net/DownloadToFile.h"
#include "net/DownloadTuning.h"
#include "net/LocalFile.h"
#include "net/ResumePoint.h"
#include "net/RetrySchedule.h"
#include "net/TransferBounds.h"

#include "platform/crypt/FileDigest.h"
#include "platform/inet/Internet.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

// The request one try sends.
struct TransferRequest {
    std::u16string headers; // extra "Name: value" lines, each ended by CR LF; empty: none
    DWORD flags;            // the open flags
};

// What the final answer of a try is to the download.
enum class AnswerUse {
    Whole,   // the whole body: its file starts afresh
    Rest,    // the rest of the body an earlier try began: its file goes on
    Again,   // a part of another body: dropped with what came before, the whole body is asked for
    Refused, // nothing to keep: the status fails the try
};

class TransferPolicy {
public:
    TransferPolicy(const std::u16string& url, const DownloadOptions& options, LocalFile& file);
    // Tells the download's facts, when they are asked for, whichever way it ends.
    ~TransferPolicy();
    TransferPolicy(const TransferPolicy&) = delete;
    TransferPolicy& operator=(const TransferPolicy&) = delete;

    // Sets up the internet handle that the tries use.
    void Prepare(HINTERNET internet) const;
    // Runs tryOnce, and again after a failure another try may mend, as often and after the pauses
    // the schedule allows; the received bytes of the try that succeeded, else the last failure.
    ULONGLONG Run(const std::function<ULONGLONG()>& tryOnce);

    // The request that the try sends next.
    TransferRequest NextRequest();
    // What the try's final answer, of that status, is to the download. Throws for a body over the
    // bound.
    AnswerUse TakeAnswer(HINTERNET request, DWORD status);
    // The body's transfer starts (its file created or continued). Throws for a file that does not fit.
    void BeginBody();
    // The total the progress reports: the whole body's announced size, else the bytes received and
    // available.
    ULONGLONG Total(DWORD available) const;
    // Takes one block of the body, after it was written; false when the body is read as far as the
    // download reads it. Throws for a bound it breaks.
    bool TakeBlock(const BYTE* data, DWORD size);
    // The body is complete (its file flushed). False when it is not the one named but may have been
    // a cache's copy: its file is dropped, and the whole body is asked for once more, past every
    // cache. Throws for a body that is not the one named when it came past the caches.
    bool Finish();

    // The body bytes received in all, across a resume.
    ULONGLONG Received() const { return m_received; }
    // Whether the rest of the body was left unread at the read limit.
    bool LeftUnread() const { return m_leftUnread; }

private:
    const std::u16string& m_url;
    const DownloadOptions& m_options;
    LocalFile& m_file;
    const DownloadTuning m_tuning;
    RetrySchedule m_schedule;
    ResumePoint m_resume;
    TransferBounds m_bounds;
    CacheRules m_cache;

    std::chrono::steady_clock::time_point m_started;
    int m_retries = 0;
    ULONGLONG m_received = 0;
    std::optional<ULONGLONG> m_announced; // the whole body's size, when the answer gave one
    // The digest of the m_received bytes written (taken when a digest or the facts are asked for),
    // kept across a cut: a resumed file is continued through the same open handle, so these are
    // exactly the bytes it holds.
    platform::Sha256 m_digest;
    bool m_asksRest = false;     // this try's request asks for the rest of the body
    bool m_serverFailed = false; // this try's answer was a failure that another try may mend
    bool m_leftUnread = false;
};
