#include "net/RetrySchedule.h"

#include "app/Diagnostics.h"

#include "platform/base/TextFormat.h"
#include "platform/inet/Internet.h"
#include "platform/kernel/InternetErrors.h"

#include <condition_variable>
#include <mutex>

std::chrono::milliseconds RetrySchedule::PauseBefore(int retry) const {
    return m_tuning.retryPause * (1 << (retry - 1));
}

void RetrySchedule::Announce(const std::u16string& url, const std::u16string& failure,
                             const std::u16string& detail, int retry) const {
    const auto pause = PauseBefore(retry);
    std::u16string line = url + u": " + OneLine(failure);
    if (!detail.empty())
        line += u" (" + detail + u")";
    line += platform::formatString(u"; retry %d of %d in %u ms", retry, kMaxRetries,
                                   static_cast<unsigned long long>(pause.count()));
    Diagnose(line);
    // A stop of the download (see DownloadOptions::stop) ends the pause, and the next try fails at once.
    std::mutex mutex;
    std::condition_variable_any woken;
    std::unique_lock<std::mutex> lock(mutex);
    woken.wait_for(lock, platform::currentInternetStop(), pause, [] { return false; });
}

bool RetrySchedule::IsTransient(const CSystemException& failure) {
    const std::u16string& operation = failure.m_strOperation;
    if (operation != u"InternetOpenUrl" && operation != u"HttpSendRequest" &&
        operation != u"InternetQueryDataAvailable" && operation != u"InternetReadFile")
        return false;
    switch (failure.m_dwError) {
    case ERROR_INTERNET_TIMEOUT:
    case ERROR_INTERNET_CANNOT_CONNECT:
    case ERROR_INTERNET_CONNECTION_ABORTED:
    case ERROR_INTERNET_CONNECTION_RESET:
    case ERROR_HTTP_INVALID_SERVER_RESPONSE:
        return true;
    default:
        return false;
    }
}
