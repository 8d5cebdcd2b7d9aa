#include "net/ProxySettings.h"

#include "net/EncodedText.h"
#include "platform/base/CaseCompare.h"
#include "platform/crypt/Crypt.h"
#include "platform/kernel/LocalMemory.h"
#include "platform/registry/Registry.h"
#include "platform/registry/Transaction.h"

#include <vector>

namespace {

constexpr const WCHAR* kKeyPaths[] = {u"SOFTWARE\\Wow6432Node\\Zentrova AG\\Proxy",
                                      u"SOFTWARE\\Zentrova AG\\Proxy"};
constexpr DWORD kStringBufferSize = 260;
constexpr std::size_t kMaxStringLength = 129; // what the buffer holds with a terminator

// A string value read into a zero-filled buffer of 260 bytes; FALSE when it cannot be read or is
// longer than 129 characters. No stored terminator is relied on.
BOOL readString(HKEY hKey, const WCHAR* pszName, std::u16string& strText) {
    BYTE buffer[kStringBufferSize] = {0};
    DWORD dwSize = sizeof buffer;
    if (RegQueryValueExW(hKey, pszName, nullptr, nullptr, buffer, &dwSize) != ERROR_SUCCESS)
        return FALSE;
    const auto* text = reinterpret_cast<const WCHAR*>(buffer);
    std::size_t nLength = 0;
    while (nLength < dwSize / sizeof(WCHAR) && text[nLength] != 0)
        ++nLength;
    if (nLength > kMaxStringLength)
        return FALSE;
    strText.assign(text, nLength);
    return TRUE;
}

// An on/off value: on when the text is "true" in any case. FALSE when the value is absent.
BOOL readSwitch(HKEY hKey, const WCHAR* pszName, BOOL& bOn) {
    std::u16string strText;
    if (!readString(hKey, pszName, strText))
        return FALSE;
    bOn = _wcsicmp(strText, u"true") == 0 ? TRUE : FALSE;
    return TRUE;
}

// As RegCreateKeyW, within the transaction.
LONG createKey(const WCHAR* pszPath, HANDLE hTransaction, platform::UniqueHKey& key) {
    return RegCreateKeyTransactedW(HKEY_LOCAL_MACHINE, pszPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                   KEY_ALL_ACCESS, nullptr, key.put(), nullptr, hTransaction, nullptr);
}

// The password of a binary value: the protected UTF-16 text turned back; empty when it cannot be.
std::u16string unprotectPassword(std::vector<BYTE>& blob) {
    DATA_BLOB in{static_cast<DWORD>(blob.size()), blob.data()};
    DATA_BLOB out{0, nullptr};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return std::u16string();
    std::u16string strPassword(out.cbData / sizeof(WCHAR), u'\0');
    for (std::size_t i = 0; i < strPassword.size(); ++i)
        strPassword[i] = static_cast<WCHAR>(out.pbData[2 * i] | (out.pbData[2 * i + 1] << 8));
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return strPassword;
}

// "Password": a binary value in the protected form, read at its full size, or a string value in
// the encoded text form. FALSE when absent or of another type.
BOOL readPassword(HKEY hKey, std::u16string& strPassword) {
    DWORD dwType = REG_NONE;
    DWORD dwSize = 0;
    if (RegQueryValueExW(hKey, u"Password", nullptr, &dwType, nullptr, &dwSize) != ERROR_SUCCESS)
        return FALSE;
    if (dwType == REG_SZ) {
        std::u16string strEncoded;
        if (!readString(hKey, u"Password", strEncoded))
            return FALSE;
        strPassword = decodeText(strEncoded);
        return TRUE;
    }
    if (dwType != REG_BINARY)
        return FALSE;
    std::vector<BYTE> blob(dwSize);
    if (RegQueryValueExW(hKey, u"Password", nullptr, &dwType, blob.data(), &dwSize) != ERROR_SUCCESS)
        return FALSE;
    blob.resize(dwSize);
    strPassword = unprotectPassword(blob);
    return TRUE;
}

// A string value of twice the number of characters, without a terminator. FALSE when it
// could not be written.
BOOL writeString(HKEY hKey, const WCHAR* pszName, const std::u16string& strText) {
    return RegSetValueExW(hKey, pszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(strText.data()),
                          static_cast<DWORD>(strText.size() * sizeof(WCHAR))) == ERROR_SUCCESS;
}

// The password in the protected form as a binary value. FALSE when the protection or the write
// fails: the password is never stored in the clear, nor silently dropped.
BOOL writeProtectedPassword(HKEY hKey, const std::u16string& strPassword) {
    std::vector<BYTE> plain;
    for (WCHAR c : strPassword) {
        plain.push_back(static_cast<BYTE>(c & 0xFF));
        plain.push_back(static_cast<BYTE>(c >> 8));
    }
    DATA_BLOB in{static_cast<DWORD>(plain.size()), plain.data()};
    DATA_BLOB out{0, nullptr};
    const BOOL bProtected = CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr,
                                             CRYPTPROTECT_LOCAL_MACHINE | CRYPTPROTECT_UI_FORBIDDEN, &out);
    SecureZeroMemory(plain.data(), plain.size());
    if (!bProtected)
        return FALSE;
    const BOOL bWritten =
        RegSetValueExW(hKey, u"Password", 0, REG_BINARY, out.pbData, out.cbData) == ERROR_SUCCESS;
    LocalFree(out.pbData);
    return bWritten;
}

} // namespace

ProxySettings::ProxySettings() : m_bUseProxy(FALSE), m_bUseCredentials(FALSE) {}

BOOL ProxySettings::Load() {
    *this = ProxySettings();
    platform::UniqueHKey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKeyPaths[0], 0, KEY_READ, key.put()) != ERROR_SUCCESS &&
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKeyPaths[1], 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return FALSE;

    // Each missing switch leaves the fields behind it at their new-record values.
    if (readSwitch(key.get(), u"UseProxy", m_bUseProxy) && m_bUseProxy) {
        if (readString(key.get(), u"Address", m_strAddress))
            while (!m_strAddress.empty() && m_strAddress.back() == u'/')
                m_strAddress.pop_back();
        if (readSwitch(key.get(), u"UseCredentials", m_bUseCredentials) && m_bUseCredentials) {
            std::u16string strEncoded;
            if (readString(key.get(), u"Username", strEncoded))
                m_strUserName = decodeText(strEncoded);
            readPassword(key.get(), m_strPassword);
        }
    }
    key.reset();
    return TRUE;
}

BOOL ProxySettings::Save() {
    // The five values are one change of the store: all of them are written, or none.
    platform::UniqueHandle transaction(CreateTransaction(nullptr, nullptr, 0, 0, 0, 0, nullptr));
    if (!transaction.valid())
        return FALSE;
    platform::UniqueHKey key;
    if (RegOpenKeyTransactedW(HKEY_LOCAL_MACHINE, kKeyPaths[0], 0, KEY_WRITE, key.put(), transaction.get(),
                              nullptr) != ERROR_SUCCESS &&
        RegOpenKeyTransactedW(HKEY_LOCAL_MACHINE, kKeyPaths[1], 0, KEY_WRITE, key.put(), transaction.get(),
                              nullptr) != ERROR_SUCCESS &&
        createKey(kKeyPaths[0], transaction.get(), key) != ERROR_SUCCESS &&
        createKey(kKeyPaths[1], transaction.get(), key) != ERROR_SUCCESS)
        return FALSE;

    const BOOL bCredentials = m_bUseProxy && m_bUseCredentials;
    const BOOL bWritten =
        writeString(key.get(), u"UseProxy", m_bUseProxy ? u"True" : u"False") &&
        writeString(key.get(), u"Address", m_bUseProxy ? m_strAddress : u"") &&
        writeString(key.get(), u"UseCredentials", bCredentials ? u"True" : u"False") &&
        writeString(key.get(), u"Username", bCredentials ? encodeText(m_strUserName) : u"") &&
        (bCredentials && !m_strPassword.empty() ? writeProtectedPassword(key.get(), m_strPassword)
                                                : writeString(key.get(), u"Password", u""));
    key.reset();
    // Closing the transaction without the commit drops whatever was written into it.
    return bWritten && CommitTransaction(transaction.get());
}
