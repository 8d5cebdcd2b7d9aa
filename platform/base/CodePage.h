#pragma once
// Conversions between wide text and the bytes of a code page. The thread's ANSI code page is
// UTF-8, as on a Linux desktop, so every character has a form; unpaired surrogates become the
// code page's default character.

#include "platform/base/WinTypes.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_UTF8 = 65001;

// Wide text to code-page bytes. count -1 takes text up to and including its terminator. With
// size 0 returns the bytes needed; otherwise writes at most size bytes and returns how many,
// 0 with ERROR_INSUFFICIENT_BUFFER when they do not fit. usedDefault, when given, tells whether
// a character had to be replaced.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int count, LPSTR buffer, int size,
                        LPCSTR defaultChar, LPBOOL usedDefault);

// Code-page bytes to wide text, with the same rules for count and size (counted in characters).
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR bytes, int count, LPWSTR buffer, int size);
