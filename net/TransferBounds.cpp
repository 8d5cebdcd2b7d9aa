#include "net/TransferBounds.h"

#include "app/BuiltInTexts.h"
#include "net/CSystemException.h"
#include "net/CTextException.h"

#include "platform/base/TextFormat.h"
#include "platform/base/WideString.h"
#include "platform/kernel/InternetErrors.h"
#include "platform/kernel/LastError.h"

namespace {

// The free space is looked at again after this many bytes are written.
constexpr ULONGLONG kSpaceCheckInterval = 256 * 1024;

std::u16string NumberText(ULONGLONG value) {
    return platform::toWide(std::to_string(value));
}

} // namespace

void TransferBounds::Announce(ULONGLONG announced) {
    m_announced = announced;
    if (m_maxBodySize != 0 && announced > m_maxBodySize)
        FailTooLarge();
}

void TransferBounds::Begin(ULONGLONG received) {
    CheckFreeSpace(received);
    m_nextSpaceCheck = received + kSpaceCheckInterval;
    m_windowStart = Clock::now();
    m_bytesAtWindowStart = received;
}

void TransferBounds::Check(ULONGLONG received) {
    if (m_maxBodySize != 0 && received > m_maxBodySize)
        FailTooLarge();
    if (received >= m_nextSpaceCheck) {
        CheckFreeSpace(received);
        m_nextSpaceCheck = received + kSpaceCheckInterval;
    }
    const auto now = Clock::now();
    const ULONGLONG limit = m_tuning.lowSpeedLimit;
    const auto window = m_tuning.lowSpeedTime;
    if (!m_watchSpeed || limit == 0 || window.count() <= 0 || now - m_windowStart < window)
        return;
    const double seconds = std::chrono::duration<double>(now - m_windowStart).count();
    const bool slow =
        static_cast<double>(received - m_bytesAtWindowStart) < static_cast<double>(limit) * seconds;
    m_windowStart = now;
    m_bytesAtWindowStart = received;
    if (slow) {
        m_tooSlow = true;
        SetLastError(ERROR_INTERNET_TIMEOUT);
        throw new CSystemException(u"InternetReadFile");
    }
}

std::u16string TransferBounds::SpeedLimitText() const {
    return platform::formatString(u"less than %u bytes a second over %u ms",
                                  static_cast<unsigned long long>(m_tuning.lowSpeedLimit),
                                  static_cast<unsigned long long>(m_tuning.lowSpeedTime.count()));
}

// The file's file system keeps the reserve, with room for what is still to come.
void TransferBounds::CheckFreeSpace(ULONGLONG received) {
    const std::optional<ULONGLONG> available = m_file.FreeBytes();
    if (!available)
        return;
    const ULONGLONG remaining = m_announced > received ? m_announced - received : 0;
    const ULONGLONG needed = remaining + m_tuning.diskReserve;
    if (*available >= needed)
        return;
    const auto text = [&](const std::u16string& format) {
        return platform::formatWithValue(platform::formatWithValue(format, NumberText(needed)),
                                         NumberText(*available));
    };
    FailLeavingNothing(u"WriteFile", text(TableText(u"E_NOT_ENOUGH_DISK_SPACE")),
                       text(EnglishText(u"E_NOT_ENOUGH_DISK_SPACE")));
}

void TransferBounds::FailTooLarge() {
    const std::u16string limit = NumberText(m_maxBodySize);
    FailLeavingNothing(u"InternetReadFile",
                       platform::formatWithValue(TableText(u"E_DOWNLOAD_TOO_LARGE"), limit),
                       platform::formatWithValue(EnglishText(u"E_DOWNLOAD_TOO_LARGE"), limit));
}

// A download over a bound takes back what it wrote.
void TransferBounds::FailLeavingNothing(const char16_t* operation, const std::u16string& text,
                                        const std::u16string& english) {
    m_file.Discard();
    throw new CTextException(operation, text, std::u16string(operation) + u": " + english);
}
