// Every kind of handle refuses a second close: the object it named is gone, and the handle is
// never followed to it again.
#include "DialogDriver.h"
#include "ScopedRegistry.h"
#include "TestResources.h"

#include "platform/base/WideString.h"
#include "platform/inet/Internet.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/KernelObject.h"
#include "platform/kernel/LastError.h"
#include "platform/registry/Registry.h"
#include "platform/registry/Transaction.h"
#include "platform/shell/Process.h"
#include "platform/shell/ShellApi.h"
#include "platform/ui/AfxWin.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// What a handle may need: a folder for files and a registry of the test's own.
struct Scratch {
    testsupport::TempFolder folder;
    testsupport::ScopedRegistry registry;
};

// One kind of handle: how to make one, how to close it, and the error a second close leaves.
struct HandleKind {
    const char* name;
    // Returns null when nothing could be made, whatever the underlying call uses to say so. The
    // test relies on that for its single check.
    std::function<void*(const Scratch&)> make;
    std::function<bool(void*)> close; // true when the close succeeded
    DWORD error;
};

void PrintTo(const HandleKind& c, std::ostream* os) {
    *os << c.name;
}

bool closeKernel(void* handle) {
    return CloseHandle(handle) != FALSE;
}

void* makeFile(const Scratch& scratch) {
    const std::u16string path = platform::toWide((scratch.folder.path() / "f.txt").string());
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Files report failure with INVALID_HANDLE_VALUE, which is not null, so it is translated here.
    return file == INVALID_HANDLE_VALUE ? nullptr : file;
}

void* makeProcess(const Scratch&) {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // This flag asks for the process handle to be left open for the caller. Without it there would
    // be nothing to close.
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = u"open";
    info.lpFile = u"/bin/true";
    info.nShow = SW_SHOW;
    ShellExecuteExW(&info);
    // Waits until the program has ended, so the closes are tested on a finished process. The
    // handle is null if the launch failed.
    if (info.hProcess != nullptr)
        WaitForSingleObject(info.hProcess, INFINITE);
    return info.hProcess;
}

void* makeKey(const Scratch&) {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\LiveHandles", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    return key;
}

void* makeTransaction(const Scratch&) {
    HANDLE transaction = CreateTransaction(nullptr, nullptr, 0, 0, 0, 0, nullptr);
    return transaction == INVALID_HANDLE_VALUE ? nullptr : transaction;
}

bool closeKey(void* key) {
    // Registry calls return their error and do not promise to set the last error. It is copied
    // there so that the shared test can compare all kinds in the same way.
    const LSTATUS status = RegCloseKey(static_cast<HKEY>(key));
    SetLastError(static_cast<DWORD>(status));
    return status == ERROR_SUCCESS;
}

void* makeSession(const Scratch&) {
    return InternetOpenW(u"Tarvena Fennick", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
}

bool closeInternet(void* handle) {
    return InternetCloseHandle(handle) != FALSE;
}

void* makeBrush(const Scratch&) {
    return CreateSolidBrush(RGB(1, 2, 3));
}

bool closeGdi(void* object) {
    return DeleteObject(static_cast<HGDIOBJ>(object)) != FALSE;
}

// A window lives while its dialog runs; its end is its close, and a call on it afterwards is the
// second close.
void* makeWindow(const Scratch&) {
    uitest::registerTestResources();
    testsupport::DialogDriver driver;
    HWND seen = nullptr;
    // The step is queued before DoModal, which does not return until the dialog ends. It notes the
    // window and posts OK, so the handle returned is already dead; it stays null if no window
    // appeared.
    driver.then([&](HWND hwnd) {
        seen = hwnd;
        testsupport::postCommand(hwnd, IDOK);
    });
    CDialog dlg(uitest::IDD_TEST_SMALL);
    dlg.DoModal();
    return seen;
}

bool closeWindow(void* hwnd) {
    return PostMessageW(static_cast<HWND>(hwnd), WM_CLOSE, 0, 0) != FALSE;
}

class LiveHandles : public testing::TestWithParam<HandleKind> {};

TEST_P(LiveHandles, ASecondCloseFailsWithInvalidHandle) {
    const HandleKind& kind = GetParam();
    // Made before the handle and destroyed after the test's last check, so the folder and the
    // registry outlive both closes.
    const Scratch scratch;
    void* handle = kind.make(scratch);
    ASSERT_NE(handle, nullptr);
    // The window's maker has already ended it, so the first close is skipped for this kind and the
    // call below counts as the second.
    if (kind.error != ERROR_INVALID_WINDOW_HANDLE) {
        EXPECT_TRUE(kind.close(handle)) << "the first close succeeds";
    }
    // Cleared so that the code compared below comes from the refused close and not from making or
    // closing the handle before.
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(kind.close(handle)) << "the second close is refused";
    EXPECT_EQ(GetLastError(), kind.error);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LiveHandles,
    testing::Values(HandleKind{"File", makeFile, closeKernel, ERROR_INVALID_HANDLE},
                    HandleKind{"Process", makeProcess, closeKernel, ERROR_INVALID_HANDLE},
                    HandleKind{"RegistryKey", makeKey, closeKey, ERROR_INVALID_HANDLE},
                    HandleKind{"Transaction", makeTransaction, closeKernel, ERROR_INVALID_HANDLE},
                    HandleKind{"InternetSession", makeSession, closeInternet, ERROR_INVALID_HANDLE},
                    HandleKind{"Brush", makeBrush, closeGdi, ERROR_INVALID_HANDLE},
                    HandleKind{"Window", makeWindow, closeWindow, ERROR_INVALID_WINDOW_HANDLE}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LiveHandles, AHandleThatWasNeverMadeIsRefused) {
    // The address of a local is neither null nor a handle that was given out. It must be refused
    // by looking it up, without treating the memory behind it as an object.
    int notAnObject = 0;
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(CloseHandle(&notAnObject));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(InternetCloseHandle(&notAnObject));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // The registry call gives its error as the return value, so that is compared and not the last
    // error.
    EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(&notAnObject)), static_cast<LSTATUS>(ERROR_INVALID_HANDLE));
}

} // namespace
