#pragma once
// Files: create or open, write, read, flush, close, delete, with the platform's last-error codes.
// Both "\" and "/" separate path parts. A file opened to be written, or to be executed, is never
// reached through a symbolic link (ERROR_BAD_PATHNAME); CREATE_ALWAYS always makes a fresh file.

#include "platform/base/WinTypes.h"
#include "platform/kernel/KernelObject.h"

#include <optional>
#include <string>
#include <string_view>

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD GENERIC_EXECUTE = 0x20000000;
constexpr DWORD FILE_APPEND_DATA = 0x00000004;

constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
// Written front to back: while the file is written, its write-back starts range by range, so a
// final FlushFileBuffers finds little left and the dirty pages of one file stay bounded.
constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;

struct SECURITY_ATTRIBUTES;

union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};
using PLARGE_INTEGER = LARGE_INTEGER*;

// Opens or creates a file. Returns INVALID_HANDLE_VALUE and sets the last error on failure.
// CREATE_ALWAYS removes a file or a link of that name (never what a link points to) and creates the
// file anew; a device is opened as it is. A regular file opened in place for writing must have a
// single name. GENERIC_EXECUTE without FILE_SHARE_WRITE and FILE_SHARE_DELETE holds the file: as on the
// platform, where nobody may then change or replace it, the path names this open file for this
// process until the handle closes, and the shell starts the open file itself.
HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode, SECURITY_ATTRIBUTES* security,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);

// Writes all of the bytes (retrying short writes); appends when opened with FILE_APPEND_DATA alone,
// and then hands each call to the file at once with one write.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, void* overlapped);

// Reads up to bytesToRead bytes; 0 bytes read with TRUE means the end of the file.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, void* overlapped);

// Moves the file position (FILE_BEGIN, FILE_CURRENT, FILE_END); the new position in newPointer.
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER newPointer, DWORD moveMethod);

BOOL FlushFileBuffers(HANDLE file);

constexpr DWORD FILE_TYPE_UNKNOWN = 0x0000;
constexpr DWORD FILE_TYPE_DISK = 0x0001;
constexpr DWORD FILE_TYPE_CHAR = 0x0002;
constexpr DWORD FILE_TYPE_PIPE = 0x0003;
// What the open file is: a file on a disk (a regular file or a folder), a character device, or a
// pipe or socket; FILE_TYPE_UNKNOWN, with the last error set, for a handle that is no file.
DWORD GetFileType(HANDLE file);
BOOL DeleteFileW(LPCWSTR fileName);

// Makes a folder, closed to group and others; security must be null. ERROR_ALREADY_EXISTS when
// something has the name already.
BOOL CreateDirectoryW(LPCWSTR pathName, SECURITY_ATTRIBUTES* security);
// Removes an empty folder (never a link's target).
BOOL RemoveDirectoryW(LPCWSTR pathName);

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;

// Gives the file existing the name newName on the same file system. With MOVEFILE_REPLACE_EXISTING
// a file (or link) of that name is replaced in one step, so a reader finds the old file or the new
// one, never neither; without it an existing name fails with ERROR_ALREADY_EXISTS. With
// MOVEFILE_WRITE_THROUGH the call returns once the new name is on disk. A file this process created
// stays, under its new name, a file it created (platform::createdByThisProcess).
BOOL MoveFileExW(LPCWSTR existing, LPCWSTR newName, DWORD flags);
DWORD GetFileAttributesW(LPCWSTR fileName);
// The working folder into buffer (size units with the terminator): its length, or the size it
// needs with the terminator when buffer is too small; 0 with the last error set when it is unknown.
DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer);

namespace platform {

// The local path a platform path names: "\" becomes "/", the text becomes UTF-8.
std::string nativePath(std::u16string_view path);

// The bytes an unprivileged writer may still put on the file system of an open file (as the free
// space of its folder counts them), or nullopt when that cannot be told.
std::optional<ULONGLONG> freeBytesOf(HANDLE file);

// The file descriptor behind a file handle, or -1.
int fileDescriptor(HANDLE file);

// The descriptor of the file this process holds for execution under the native path (see
// CreateFileW), the newest such handle's; -1 when none is held. It stays valid while that handle is open.
int heldExecutableDescriptor(const std::string& path);

// True when path names a regular file that this process created (CREATE_NEW, CREATE_ALWAYS) and
// that is still the file it created.
bool createdByThisProcess(std::u16string_view path);

// True when the open file fd is the regular file this process created under path, whatever
// path names by now.
bool createdByThisProcess(std::u16string_view path, int fd);

// Removes every entry of the folder at path that is not itself a folder (files, links, pipes),
// without following a link, the folder itself included in that rule: a folder path that is a
// link is left as it is. The count of entries removed; 0 when the folder cannot be opened.
unsigned removeFilesIn(std::u16string_view path);

} // namespace platform
