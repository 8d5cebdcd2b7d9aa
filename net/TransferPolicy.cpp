#include "net/TransferPolicy.h"

#include "net/CSystemException.h"
#include "net/CTextException.h"
#include "net/DigestMismatch.h"

#include "app/Diagnostics.h"
#include "platform/base/TextFormat.h"

#include <chrono>

namespace {

std::optional<ULONGLONG> ContentLength(HINTERNET request) {
    ULONGLONG length = 0;
    DWORD size = sizeof length;
    if (HttpQueryInfoW(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER64, &length, &size,
                       nullptr))
        return length;
    return std::nullopt;
}

} // namespace

TransferPolicy::TransferPolicy(const std::u16string& url, const DownloadOptions& options, LocalFile& file)
    : m_url(url), m_options(options), m_file(file), m_tuning(DownloadTuning::FromEnvironment()),
      m_schedule(m_tuning, options.retry), m_bounds(options.maxBodySize, options.retry, m_tuning, file),
      m_cache(!options.sha256.empty(), m_tuning.reloadAlways), m_started(std::chrono::steady_clock::now()) {}

TransferPolicy::~TransferPolicy() {
    DownloadFacts* facts = m_options.facts;
    if (facts == nullptr)
        return;
    facts->bytes = m_received;
    facts->sha256 = m_digest.hex();
    facts->retries = m_retries;
    facts->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
}

namespace {

void SetTime(HINTERNET internet, DWORD option, std::chrono::milliseconds time) {
    DWORD milliseconds = static_cast<DWORD>(time.count());
    if (milliseconds != 0 && !InternetSetOptionW(internet, option, &milliseconds, sizeof milliseconds))
        throw new CSystemException(u"InternetSetOption");
}

} // namespace

void TransferPolicy::Prepare(HINTERNET internet) const {
    // A stall is a reason to try again, so only a download that retries looks for one: a silent
    // answer, or headers that take as long, then count as a cut connection.
    if (m_options.retry)
        SetTime(internet, INTERNET_OPTION_RECEIVE_TIMEOUT, m_tuning.stallTimeout);
    SetTime(internet, INTERNET_OPTION_TIME_LIMIT, m_options.timeLimit);
}

ULONGLONG TransferPolicy::Run(const std::function<ULONGLONG()>& tryOnce) {
    for (int retry = 1;; ++retry) {
        std::u16string failure;
        std::u16string detail;
        try {
            return tryOnce();
        } catch (CSystemException* e) {
            if (!m_schedule.Allows(retry) || !RetrySchedule::IsTransient(*e))
                throw;
            failure = e->GetDiagnosticText();
            if (m_bounds.TooSlow())
                detail = m_bounds.SpeedLimitText();
            delete e;
        } catch (CTextException* e) {
            if (!m_schedule.Allows(retry) || !m_serverFailed)
                throw;
            failure = e->GetDiagnosticText();
            delete e;
        }
        m_schedule.Announce(m_url, failure, detail, retry);
        ++m_retries;
    }
}

TransferRequest TransferPolicy::NextRequest() {
    m_serverFailed = false;
    m_leftUnread = false;
    m_bounds.NewTry();
    // After a cut, the request asks for the rest of the body.
    m_asksRest = m_resume.CanResume(m_received);
    return {m_cache.Headers() + (m_asksRest ? m_resume.Headers(m_received) : u""), m_cache.Flags()};
}

AnswerUse TransferPolicy::TakeAnswer(HINTERNET request, DWORD status) {
    const std::optional<ULONGLONG> length = ContentLength(request);
    if (m_asksRest && status == 206) {
        m_announced = m_resume.RestOf(request, m_received, length);
        if (m_announced) {
            m_bounds.Announce(*m_announced);
            return AnswerUse::Rest;
        }
        // Its bytes are not spliced onto the ones that came: the whole body is asked for at once.
        Diagnose(platform::formatString(u"%s: the answer to the request for the rest from byte %u is part of "
                                        u"another version of the file, or another part; the whole file is "
                                        u"fetched again",
                                        m_url, static_cast<unsigned long long>(m_received)));
        m_resume.Forget();
        m_file.Discard();
        m_received = 0;
        m_digest.reset();
        return AnswerUse::Again;
    }
    if (status != 200) {
        // A server that breaks a resumed answer gets the next try without a range.
        if (m_asksRest)
            m_resume.Forget();
        m_serverFailed = status / 100 == 5 || m_asksRest;
        return AnswerUse::Refused;
    }
    m_received = 0;
    m_digest.reset();
    m_resume.Begin(request, length);
    m_announced = length;
    m_bounds.Announce(m_announced.value_or(0));
    return AnswerUse::Whole;
}

void TransferPolicy::BeginBody() {
    m_bounds.Begin(m_received);
}

ULONGLONG TransferPolicy::Total(DWORD available) const {
    return m_announced ? *m_announced : m_received + available;
}

bool TransferPolicy::TakeBlock(const BYTE* data, DWORD size) {
    // One pass: the digest is taken from the block as it is written.
    if (!m_options.sha256.empty() || m_options.facts != nullptr)
        m_digest.update(data, size);
    m_received += size;
    m_bounds.Check(m_received);
    m_leftUnread = m_options.readLimit != 0 && m_received > m_options.readLimit;
    return !m_leftUnread;
}

bool TransferPolicy::Finish() {
    if (m_options.sha256.empty())
        return true;
    const std::string digest = m_digest.hex();
    const std::u16string actual(digest.begin(), digest.end());
    if (actual == m_options.sha256)
        return true;
    // A whole body that is not the one named is not kept.
    m_file.Discard();
    if (m_cache.ReloadAfterMismatch(m_url)) {
        // The server's own copy is one more try.
        m_resume.Forget();
        m_received = 0;
        m_digest.reset();
        ++m_retries;
        return false;
    }
    throw DigestMismatch(m_url, m_options.sha256, actual);
}
