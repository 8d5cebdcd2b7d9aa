#pragma once
// Memory the platform hands to the caller, released with LocalFree.

#include "platform/base/WinTypes.h"

#include <cstddef>

using HLOCAL = void*;

constexpr UINT LMEM_FIXED = 0x0000;
constexpr UINT LMEM_ZEROINIT = 0x0040;

// A block of bytes; null with ERROR_NOT_ENOUGH_MEMORY when there is none.
HLOCAL LocalAlloc(UINT flags, std::size_t bytes);

// Releases a block from LocalAlloc; returns null. Null is accepted.
HLOCAL LocalFree(HLOCAL memory);

// Overwrites memory with zeros in a way the compiler keeps, for secrets about to be released.
void SecureZeroMemory(void* memory, std::size_t bytes);
