#pragma once
// The component object model's per-thread initialisation, which the XML document requires.

#include "platform/base/WinTypes.h"

constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);

// S_OK for the first initialisation on the thread, S_FALSE for each further one.
HRESULT CoInitializeEx(void* reserved, DWORD coInit);
HRESULT CoInitialize(void* reserved);

// Releases one initialisation of the calling thread.
void CoUninitialize();

namespace platform {

// True while the calling thread holds at least one initialisation.
bool comInitialized();

} // namespace platform
