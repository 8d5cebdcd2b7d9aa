/*
 * Turns the arguments of TaskDialog and MessageBoxW into one MessageRequest and runs it as a modal
 * window. Both check the owner, then work out the buttons, the cancel result and the icon name,
 * and hand the request to runMessage. There an installed answerer settles the result without a
 * window; otherwise the backend creates the window, and the modal loop runs until the backend
 * reports a result. A result of 0 from runMessage means that no button was obtained: TaskDialog
 * reports it as E_FAIL, MessageBoxW returns it.
 */
#include "platform/ui/core/MessageWindow.h"

#include "platform/kernel/Language.h"
#include "platform/kernel/LastError.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/core/GdiObjects.h"
#include "platform/ui/core/MessageLoop.h"

#include <algorithm>

namespace platform::ui {

namespace {

using platform::testing::ShownMessage;

struct MessageRequest {
    ShownMessage shown;
    std::vector<int> buttons; // results, each the standard button of its kind
    // A position in buttons, not a button id.
    int defaultIndex = 0;
    int cancelResult = 0; // 0: the window cannot be cancelled
    std::u16string icon;  // "warning", "error", "information", "shield", ""
};

std::function<int(const ShownMessage&)>& answerer() {
    static std::function<int(const ShownMessage&)> a;
    return a;
}

// A point is 1/72 inch: at 96 dpi, 9 points give 12 pixels and 12 points give 16.
int fontPixels(int points) {
    return MulDiv(points, screenDpi(), 72);
}

MessageLook lookOf(const MessageRequest& request) {
    MessageLook look;
    look.owner = request.shown.owner;
    look.title = request.shown.title;
    look.task = request.shown.form == ShownMessage::Form::TaskDialog;
    look.mainInstruction = look.task && !request.shown.mainInstruction.empty();
    // With a main instruction the content moves to informativeText; without one, and in a message
    // box, the content is the main text.
    look.text = look.mainInstruction ? request.shown.mainInstruction : request.shown.content;
    if (look.mainInstruction)
        look.informativeText = request.shown.content;
    look.icon = request.icon;
    look.buttons = request.buttons;
    look.defaultIndex = request.defaultIndex;
    look.cancelResult = request.cancelResult;
    look.textPixels = fontPixels(9);
    look.mainPixels = fontPixels(12);
    return look;
}

// Shows the message modally in the framework's loop; its result, 0 when it could not run.
int runMessage(const MessageRequest& request) {
    WindowBackend* backend = ensureApplication();
    selectTranslations();
    if (answerer()) {
        // Called through a copy, so the answerer may replace itself while it runs. Its value is
        // returned unchecked; both callers treat 0 and negative values as failure.
        const auto answer = answerer();
        return answer(request.shown);
    }
    // Without a display nobody could answer the window.
    if (backend == nullptr)
        return 0;
    // The window object comes first because the backend creates its widget for an existing handle.
    // The widget must be set before showAndExpose, which otherwise just marks the window visible.
    HWND hwnd = registerWindow(WindowKind::MessageBox, request.shown.owner);
    hwnd->windowClass = u"#32770";
    hwnd->style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    hwnd->text = request.shown.title;
    hwnd->widget = backend->createMessageWindow(hwnd, lookOf(request));
    showAndExpose(hwnd);
    // Runs before the loop starts, so messages the hook posts are waiting in the queue when it
    // does.
    announceModalWindow(hwnd);
    std::optional<int> result;
    // The loop asks the backend again before each message; the answer that ends the loop is left
    // in result.
    const bool completed = runModalLoop(
        hwnd, [backend, hwnd, &result] { return (result = backend->messageResult(hwnd)).has_value(); });
    // The result has been copied out by now, so the window can go whether the loop completed or
    // expired.
    destroyWindow(hwnd);
    return completed ? result.value_or(0) : 0;
}
// Compares pointer values and does not read the string, since the standard icons are resource ids
// cast to pointers. Any other icon gives an empty name.
std::u16string taskIconName(LPCWSTR icon) {
    if (icon == TD_WARNING_ICON)
        return u"warning";
    if (icon == TD_ERROR_ICON)
        return u"error";
    if (icon == TD_INFORMATION_ICON)
        return u"information";
    if (icon == TD_SHIELD_ICON)
        return u"shield";
    return u"";
}

std::u16string boxIconName(UINT type) {
    // The mask removes the button and default-button bits that share the same value.
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
        return u"error";
    case MB_ICONWARNING:
        return u"warning";
    case MB_ICONINFORMATION:
        return u"information";
    case MB_ICONQUESTION:
        return u"question";
    default:
        return u"";
    }
}

bool has(const std::vector<int>& buttons, int result) {
    return std::find(buttons.begin(), buttons.end(), result) != buttons.end();
}

// Escape and the close box: Cancel when offered, else Close, else the only OK button.
int taskCancelResult(const std::vector<int>& buttons) {
    if (has(buttons, IDCANCEL))
        return IDCANCEL;
    if (has(buttons, IDCLOSE))
        return IDCLOSE;
    if (buttons.size() == 1 && buttons.front() == IDOK)
        return IDOK;
    // Yes and No alone, for example, end here: the window cannot be cancelled and needs a button.
    return 0;
}

} // namespace

LRESULT messageWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!hasWidget(hwnd))
        return 0;
    switch (message) {
    case WM_COMMAND:
    case WM_CLOSE:
        // The window is not destroyed here; runMessage does that once messageResult has a value.
        loadedBackend()->messageCommand(hwnd, message, wParam);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are reserved for the platform: 0xF063 still counts
        // as SC_CLOSE, 0xF060.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            return messageWindowProc(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(hwnd->text.size());
    default:
        (void)lParam;
        return 0;
    }
}

void setMessageAnswerer(std::function<int(const platform::testing::ShownMessage&)> a) {
    // An empty function removes the answerer, and messages open windows again.
    answerer() = std::move(a);
}

} // namespace platform::ui

using platform::ui::MessageRequest;

HRESULT TaskDialog(HWND hwndOwner, HINSTANCE, LPCWSTR windowTitle, LPCWSTR mainInstruction, LPCWSTR content,
                   TASKDIALOG_COMMON_BUTTON_FLAGS commonButtons, LPCWSTR icon, int* button) {
    if (hwndOwner != nullptr && !platform::ui::isLiveWindow(hwndOwner))
        return E_INVALIDARG;
    platform::ui::WindowBackend* backend = platform::ui::ensureApplication();
    // A resource id in place of a string is not a readable address; like null, it becomes empty
    // text.
    auto text = [](LPCWSTR p) {
        return p != nullptr && !IS_INTRESOURCE(p) ? std::u16string(p) : std::u16string();
    };
    MessageRequest request;
    // Just a null title falls back to the application's name; a title given as a resource id stays
    // empty.
    request.shown = {platform::testing::ShownMessage::Form::TaskDialog,
                     hwndOwner,
                     windowTitle != nullptr ? text(windowTitle)
                     : backend != nullptr   ? backend->applicationName()
                                            : std::u16string(),
                     text(mainInstruction),
                     text(content),
                     commonButtons,
                     icon,
                     0};
    using namespace platform::ui;
    // The table fixes the button order whatever the flag values are. Cancel with Yes gives {IDYES,
    // IDCANCEL}; defaultIndex stays 0, so Yes is the default and Escape gives IDCANCEL.
    const std::pair<TASKDIALOG_COMMON_BUTTON_FLAGS, int> order[] = {
        {TDCBF_OK_BUTTON, IDOK},       {TDCBF_YES_BUTTON, IDYES},       {TDCBF_NO_BUTTON, IDNO},
        {TDCBF_RETRY_BUTTON, IDRETRY}, {TDCBF_CANCEL_BUTTON, IDCANCEL}, {TDCBF_CLOSE_BUTTON, IDCLOSE}};
    for (const auto& [flag, result] : order)
        if (commonButtons & flag)
            request.buttons.push_back(result);
    if (request.buttons.empty())
        request.buttons.push_back(IDOK); // a task dialog always has a button
    // Worked out after the fallback above, so a dialog without button flags can be cancelled with
    // IDOK.
    request.cancelResult = taskCancelResult(request.buttons);
    request.icon = taskIconName(icon);
    const int result = runMessage(request);
    // On failure *button is left untouched.
    if (result <= 0)
        return E_FAIL;
    if (button != nullptr)
        *button = result;
    return S_OK;
}

int MessageBoxW(HWND hWndOwner, LPCWSTR text, LPCWSTR caption, UINT uType) {
    using namespace platform::ui;
    if (hWndOwner != nullptr && !isLiveWindow(hWndOwner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    MessageRequest request;
    // Three button sets are accepted; any other type fails before a window is made.
    switch (uType & MB_TYPEMASK) {
    case MB_OK:
        request.buttons = {IDOK};
        request.cancelResult = IDOK;
        break;
    case MB_OKCANCEL:
        request.buttons = {IDOK, IDCANCEL};
        request.cancelResult = IDCANCEL;
        break;
    case MB_YESNO:
        // cancelResult stays 0, so this box cannot be cancelled.
        request.buttons = {IDYES, IDNO};
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The default-button field counts from 0 in steps of 0x100: MB_DEFBUTTON2 gives 1.
    // MB_DEFBUTTON3 gives 2, which is cut to 1 for two buttons, so the index stays inside the
    // list.
    request.defaultIndex = std::min<int>(static_cast<int>((uType & MB_DEFMASK) >> 8),
                                         static_cast<int>(request.buttons.size()) - 1);
    request.icon = boxIconName(uType);
    // The text goes in as content with an empty main instruction, which is where lookOf takes it
    // from. A null caption becomes "Error", while an empty one stays empty.
    request.shown = {platform::testing::ShownMessage::Form::MessageBox,
                     hWndOwner,
                     caption != nullptr ? std::u16string(caption) : std::u16string(u"Error"),
                     u"",
                     text != nullptr ? std::u16string(text) : std::u16string(),
                     0,
                     nullptr,
                     uType};
    const int result = runMessage(request);
    // A negative answer from the answerer is reported as 0, the failure value.
    return result > 0 ? result : 0;
}
