#include "platform/shell/ShellApi.h"

#include "platform/base/CaseCompare.h"
#include "platform/base/WideString.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/LastError.h"
#include "platform/shell/CommandLine.h"
#include "platform/shell/ProcessObject.h"
#include "platform/shell/RebootRequest.h"
#include "platform/shell/ShellTarget.h"
#include "platform/shell/Spawn.h"

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::ShellTarget;
using platform::TargetKind;

enum class Verb { Open, Edit, Explore, Print };

std::optional<Verb> verbOf(LPCWSTR verb) {
    if (verb == nullptr || *verb == 0 || _wcsicmp(verb, u"open") == 0)
        return Verb::Open;
    if (_wcsicmp(verb, u"edit") == 0)
        return Verb::Edit;
    if (_wcsicmp(verb, u"explore") == 0)
        return Verb::Explore;
    if (_wcsicmp(verb, u"print") == 0)
        return Verb::Print;
    return std::nullopt;
}

// Who carries out a verb on a kind of target.
enum class Handler { None, Program, DefaultApplication, PrintSystem };

Handler handlerFor(Verb verb, TargetKind kind) {
    switch (verb) {
    case Verb::Open:
        return kind == TargetKind::Program ? Handler::Program : Handler::DefaultApplication;
    // Editing never runs a program: a script opens as the document it is.
    case Verb::Edit:
        return kind == TargetKind::Program || kind == TargetKind::Document ? Handler::DefaultApplication
                                                                           : Handler::None;
    case Verb::Explore:
        return kind == TargetKind::Folder ? Handler::DefaultApplication : Handler::None;
    case Verb::Print:
        return kind == TargetKind::Program || kind == TargetKind::Document ? Handler::PrintSystem
                                                                           : Handler::None;
    }
    return Handler::None;
}

std::u16string textOf(LPCWSTR text) {
    return text != nullptr ? std::u16string(text) : std::u16string();
}

std::vector<std::string> programArguments(const ShellTarget& target, LPCWSTR parameters) {
    std::vector<std::string> arguments{target.location};
    for (const std::u16string& argument : platform::splitCommandLine(textOf(parameters)))
        arguments.push_back(platform::toUtf8(argument));
    return arguments;
}

// The helper program gets the target as its one argument, never as part of a command text.
std::optional<platform::SpawnRequest> helperRequest(const char* helper, const ShellTarget& target) {
    const auto program = platform::findProgramOnPath(helper);
    if (!program) {
        SetLastError(ERROR_NO_ASSOCIATION);
        return std::nullopt;
    }
    return platform::SpawnRequest{*program, {*program, target.location}, {}, SW_SHOWNORMAL};
}

// The start request for a handler on a resolved target; nullopt with the last error set.
std::optional<platform::SpawnRequest> startRequest(Handler handler, const ShellTarget& target,
                                                   const SHELLEXECUTEINFOW& info) {
    std::optional<platform::SpawnRequest> request;
    switch (handler) {
    case Handler::None:
        SetLastError(ERROR_NO_ASSOCIATION);
        return std::nullopt;
    case Handler::Program:
        request = platform::SpawnRequest{target.location, programArguments(target, info.lpParameters), {}, 0};
        request->programDescriptor = target.descriptor;
        request->programIsScript = target.descriptor >= 0 && platform::startsLikeAScript(target.descriptor);
        break;
    case Handler::DefaultApplication:
        request = helperRequest("xdg-open", target);
        break;
    case Handler::PrintSystem:
        request = helperRequest("lp", target);
        break;
    }
    if (request) {
        request->workingFolder = platform::nativePath(textOf(info.lpDirectory));
        request->showCommand = info.nShow;
    }
    return request;
}

// Starts the request; a program asked for with SEE_MASK_NOCLOSEPROCESS becomes a waitable child.
bool start(const platform::SpawnRequest& request, bool keepProcess, SHELLEXECUTEINFOW& info) {
    if (!keepProcess)
        return platform::spawnDetached(request);
    // Looked at before the start, so a flag the child makes at once still counts as its own.
    const bool rebootFlagBefore = platform::rebootRequiredFlagExists();
    const auto pid = platform::spawnChild(request);
    if (!pid)
        return false;
    info.hProcess = platform::makeHandle(std::make_unique<platform::ProcessObject>(*pid, rebootFlagBefore));
    return true;
}

// A caller that keeps the process handle is starting an installer, and a file it has just
// downloaded has no run bit yet. Like the platform, which runs a program by what it is, the shell
// then gives a program file that this process made itself its owner's run bit. Any other file
// keeps its mode, owner and bytes; a program among them without its run bit is not started (access
// denied, as the system would say), nor handed on as a document. False with the last error set.
bool makeOwnProgramRunnable(platform::ShellTarget& target) {
    if (target.kind != TargetKind::Document)
        return true;
    // A held file is judged and changed through its descriptor, so the file that runs is the one held.
    platform::UniqueHandle opened;
    if (target.descriptor < 0)
        opened.reset(CreateFileW(platform::toWide(target.location).c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    const int fd = target.descriptor >= 0 ? target.descriptor : platform::fileDescriptor(opened.get());
    struct stat st {};
    if (fd < 0 || !platform::startsLikeAProgram(fd) || ::fstat(fd, &st) != 0)
        return true; // a document, or nothing that could run
    if (!platform::createdByThisProcess(platform::toWide(target.location), fd)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    if (::fchmod(fd, (st.st_mode & 07777) | S_IXUSR) != 0) {
        platform::setLastErrorFromErrno();
        return false;
    }
    target.kind = TargetKind::Program;
    return true;
}

bool execute(SHELLEXECUTEINFOW& info) {
    const auto verb = verbOf(info.lpVerb);
    auto target = platform::resolveShellTarget(textOf(info.lpFile), textOf(info.lpDirectory));
    if (!target)
        return false;
    if (verb == Verb::Open && (info.fMask & SEE_MASK_NOCLOSEPROCESS) && !makeOwnProgramRunnable(*target))
        return false;
    if (!verb) {
        SetLastError(ERROR_NO_ASSOCIATION);
        return false;
    }
    const Handler handler = handlerFor(*verb, target->kind);
    const auto request = startRequest(handler, *target, info);
    if (!request)
        return false;
    const bool keepProcess = (info.fMask & SEE_MASK_NOCLOSEPROCESS) && handler == Handler::Program;
    return start(*request, keepProcess, info);
}

// The shell's result for a call: above 32 on success, else the error as the shell numbers it
// (the platform's codes up to 32 are the same numbers).
HINSTANCE instanceResult(bool succeeded, DWORD error) {
    DWORD result = SE_ERR_NOASSOC;
    if (succeeded)
        result = 33;
    else if (error == ERROR_BAD_EXE_FORMAT)
        result = ERROR_BAD_FORMAT;
    else if (error != ERROR_SUCCESS && error <= 32)
        result = error;
    return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(result));
}

platform::testing::ShellExecuteHandler& shellExecuteHandler() {
    static platform::testing::ShellExecuteHandler handler;
    return handler;
}

platform::testing::BeforeExecuteHook& beforeExecuteHook() {
    static platform::testing::BeforeExecuteHook hook;
    return hook;
}

} // namespace

BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info) {
    if (info == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (beforeExecuteHook())
        beforeExecuteHook()(*info);
    info->hProcess = nullptr;
    const bool succeeded = execute(*info);
    info->hInstApp = instanceResult(succeeded, GetLastError());
    return succeeded ? TRUE : FALSE;
}

HINSTANCE ShellExecuteW(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters,
                        LPCWSTR lpDirectory, int nShowCmd) {
    if (shellExecuteHandler())
        return shellExecuteHandler()(hwnd, lpOperation, lpFile, lpParameters, lpDirectory, nShowCmd);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_DEFAULT;
    info.hwnd = hwnd;
    info.lpVerb = lpOperation;
    info.lpFile = lpFile;
    info.lpParameters = lpParameters;
    info.lpDirectory = lpDirectory;
    info.nShow = nShowCmd;
    ShellExecuteExW(&info);
    return info.hInstApp;
}

namespace platform::testing {
void setShellExecuteHandler(ShellExecuteHandler handler) {
    shellExecuteHandler() = std::move(handler);
}
void setBeforeExecuteHook(BeforeExecuteHook hook) {
    beforeExecuteHook() = std::move(hook);
}
} // namespace platform::testing
