#pragma once
// The stored proxy settings: a plain record, loaded from and saved to the machine-wide registry
// key "SOFTWARE\Zentrova AG\Proxy". The password is kept only in its protected form.

#include "platform/base/WinTypes.h"

#include <string>

class ProxySettings {
public:
    // No proxy, an empty address, no credentials.
    ProxySettings();

    // Resets the record, then fills it from the store. TRUE when a key could be opened, whatever it held.
    BOOL Load();

    // Writes all five values as one change of the store. FALSE, with nothing written, without the
    // right to change the machine's settings, when a write fails (a full disk, a read-only store)
    // or when the password cannot be protected.
    BOOL Save();

    BOOL m_bUseProxy;            // connect through the proxy at m_strAddress
    std::u16string m_strAddress; // the proxy list, never ending in "/" after Load
    BOOL m_bUseCredentials;      // the proxy needs the user name and password
    std::u16string m_strUserName;
    std::u16string m_strPassword; // never traced, shown or stored in the clear
};
