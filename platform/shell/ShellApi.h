#pragma once
// The shell's execute operations: a verb carried out on a file, document, folder or address.
// Programs start from an argument vector, never through a shell command line.

#include "platform/base/WinTypes.h"

#include <functional>

constexpr ULONG SEE_MASK_DEFAULT = 0x00000000;
constexpr ULONG SEE_MASK_NOCLOSEPROCESS = 0x00000040;
constexpr ULONG SEE_MASK_NOASYNC = 0x00000100;
constexpr ULONG SEE_MASK_FLAG_NO_UI = 0x00000400;
constexpr ULONG SEE_MASK_NOZONECHECKS = 0x00800000;

// Error results of ShellExecuteW (at most 32); anything greater means success.
constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_PNF = 3;
constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int SE_ERR_OOM = 8;
constexpr int SE_ERR_NOASSOC = 31;

struct SHELLEXECUTEINFOW {
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    LPCWSTR lpVerb;
    LPCWSTR lpFile;
    LPCWSTR lpParameters;
    LPCWSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp;
    void* lpIDList;
    LPCWSTR lpClass;
    void* hkeyClass;
    DWORD dwHotKey;
    union {
        HANDLE hIcon;
        HANDLE hMonitor;
    };
    HANDLE hProcess;
};

// Carries out lpVerb ("open" when null or empty; also "edit", "explore", "print") on lpFile,
// which is looked for in lpDirectory first (the working folder when none is given), then on PATH.
// A path that this process holds for execution (CreateFileW with GENERIC_EXECUTE, sharing neither
// writes nor deletion) is not looked up: that open file itself starts, whatever the path names by
// now. A held script's interpreter inherits the descriptor and reads the held file as "/dev/fd/N".
// A program (ELF or "#!" script with its run bit) opened starts with lpDirectory as its working
// folder and lpParameters split by the platform's command-line rules; with SEE_MASK_NOCLOSEPROCESS
// it is a child whose handle comes back in hProcess (close it with CloseHandle), otherwise it runs
// detached. Documents, folders and addresses go to the desktop's default application, files to
// print to the print system; these give no process handle. nShow reaches the started program in
// the environment variable FENNICK_SHOW_COMMAND. FALSE with the last error set on failure
// (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_NO_ASSOCIATION for a verb the file does not
// offer, ...), hInstApp then holds the matching result of ShellExecuteW.
BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info);

// ShellExecuteExW without a process handle: programs always run detached. Returns a value
// greater than 32 on success, else an error result (SE_ERR_FNF, SE_ERR_NOASSOC, ...).
HINSTANCE ShellExecuteW(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters,
                        LPCWSTR lpDirectory, int nShowCmd);

namespace platform::testing {

using ShellExecuteHandler = std::function<HINSTANCE(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile,
                                                    LPCWSTR lpParameters, LPCWSTR lpDirectory, int nShowCmd)>;

// Lets a test take every ShellExecuteW call; an empty function restores the real shell.
void setShellExecuteHandler(ShellExecuteHandler handler);

using BeforeExecuteHook = std::function<void(const SHELLEXECUTEINFOW& info)>;

// Lets a test act at the moment a ShellExecuteExW call arrives, before the shell looks at the
// file (to replace it, for instance); an empty function ends that.
void setBeforeExecuteHook(BeforeExecuteHook hook);

} // namespace platform::testing
