// Fennick's dialog templates: every control with its id, class, style, position and size in dialog
// units; the framework lays them out with the dialog font's base units.
#include "res/Dialogs.h"

#include "platform/ui/CommCtrl.h"
#include "res/Resource.h"
#include "res/Version.h"

namespace fennick::res {

namespace {

using platform::DialogItemTemplate;
using platform::DialogTemplate;

constexpr DialogItemTemplate kAboutItems[] = {
    {IDC_STATIC, u"Static", u"#129", SS_ICON, 0, 7, 7, 21, 20},
    {IDC_STATIC, u"Static", FENNICK_PRODUCT_NAME, SS_LEFT | SS_NOPREFIX, 0, 35, 7, 141, 8},
    {IDC_STATIC, u"Static", u"Version " FENNICK_VERSION_TEXT u"\r\nCopyright \u00A9 " FENNICK_COMPANY_NAME,
     SS_LEFT | SS_NOPREFIX, 0, 35, 22, 141, 16},
    {IDOK, u"Button", u"OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 0, 126, 48, 50, 14},
};

constexpr DialogItemTemplate kMainItems[] = {
    {IDC_STATIC, u"Static", u"", SS_WHITERECT, 0, 0, 0, 266, 182},
    {IDC_STATIC_MAININSTRUCTION, u"Static", u"IDC_STATIC_MAININSTRUCTION", SS_LEFT, 0, 14, 14, 238, 14},
    {IDC_LIST_COMPONENTS, WC_LISTVIEWW, u"",
     LVS_REPORT | LVS_SINGLESEL | LVS_ALIGNLEFT | LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER | WS_BORDER |
         WS_TABSTOP,
     0, 14, 42, 238, 70},
    {IDC_STATIC_CURRENT_PREREQ, u"Static", u"Static", SS_LEFT, 0, 14, 119, 238, 8},
    {IDC_PROGRESS_DOWNLOAD, PROGRESS_CLASSW, u"", 0, 0, 14, 133, 238, 8},
    {IDC_STATIC_DOWNLOAD_SPEED, u"Static", u"Static", SS_LEFT, 0, 14, 147, 238, 8},
    {IDC_STATIC_TIME_ESTIMATE, u"Static", u"Static", SS_LEFT, 0, 14, 161, 238, 8},
};

constexpr DWORD kEdit = ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

constexpr DialogItemTemplate kProxyItems[] = {
    {IDC_STATIC, u"Static", u"", SS_WHITERECT, 0, 0, 0, 322, 203},
    {IDC_STATIC_MAIN_INSTRUCTION, u"Static", u"Configure proxy settings", SS_LEFT, 0, 14, 14, 294, 14},
    {IDC_STATIC_DESCRIPTION, u"Static", u"Description", SS_LEFT, 0, 14, 35, 294, 21},
    {IDC_CHECK_USEPROXY, u"Button", u"Use proxy server", BS_AUTOCHECKBOX | WS_TABSTOP, 0, 14, 63, 294, 14},
    {IDC_STATIC_PROXY_ADDRESS, u"Static", u"Address:", SS_LEFT, 0, 21, 84, 105, 14},
    {IDC_EDIT_PROXY_ADDRESS, u"Edit", u"", kEdit, 0, 133, 84, 175, 14},
    {IDC_CHECK_AUTHENTICATION, u"Button", u"Authentication required", BS_AUTOCHECKBOX | WS_TABSTOP, 0, 21,
     105, 287, 14},
    {IDC_STATIC_USERNAME, u"Static", u"User name:", SS_LEFT, 0, 28, 126, 98, 14},
    {IDC_EDIT_USERNAME, u"Edit", u"", kEdit, 0, 133, 126, 175, 14},
    {IDC_STATIC_PASSWORD, u"Static", u"Password:", SS_LEFT, 0, 28, 147, 98, 14},
    {IDC_EDIT_PASSWORD, u"Edit", u"", kEdit | ES_PASSWORD, 0, 133, 147, 175, 14},
    {IDC_LINK_TEST, WC_LINK, u"<a>Test settings</a>", WS_TABSTOP, 0, 14, 175, 294, 14},
    {IDC_STATIC, u"Static", u"", SS_ETCHEDHORZ, 0, 0, 203, 322, 20},
    {IDC_BUTTON_OK, u"Button", u"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 203, 210, 50, 14},
    {IDC_BUTTON_CANCEL, u"Button", u"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 0, 259, 210, 50, 14},
};

} // namespace

constexpr DialogTemplate kDialogs[] = {
    {IDD_ABOUTBOX, DS_SETFONT | DS_MODALFRAME | DS_FIXEDSYS | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0,
     183, 69, u"About Fennick", 8, u"MS Shell Dlg", 400, kAboutItems},
    {IDD_FENNICK_DIALOG, DS_SETFONT | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
     WS_EX_APPWINDOW, 0, 0, 266, 182, FENNICK_PRODUCT_NAME, 9, u"Segoe UI", 400, kMainItems},
    {IDD_PROXY_DIALOG, DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0,
     322, 231, u"Proxy Configuration", 9, u"Segoe UI", 400, kProxyItems},
};

std::span<const platform::DialogTemplate> dialogTemplates() {
    return kDialogs;
}

} // namespace fennick::res
