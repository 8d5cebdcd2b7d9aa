#pragma once
// Identifiers of Fennick's resources and of the controls of its dialog templates.

#include "platform/base/WinTypes.h"

// Dialog templates, icon, bitmaps and the string of the system menu.
constexpr UINT IDD_ABOUTBOX = 100;
constexpr UINT IDS_ABOUTBOX = 101;
constexpr UINT IDD_FENNICK_DIALOG = 102;
constexpr UINT IDR_MAINFRAME = 129;
constexpr UINT IDB_IN_PROGRESS = 133;
constexpr UINT IDB_DONE = 134;
constexpr UINT IDD_PROXY_DIALOG = 137;

// The system-menu command of the About box.
constexpr UINT IDM_ABOUTBOX = 0x0010;

// Controls of the main dialog (102).
constexpr int IDC_LIST_COMPONENTS = 1001;
constexpr int IDC_STATIC_CURRENT_PREREQ = 1002;
constexpr int IDC_STATIC_DOWNLOAD_SPEED = 1003;
constexpr int IDC_PROGRESS_DOWNLOAD = 1004;
constexpr int IDC_STATIC_TIME_ESTIMATE = 1005;
constexpr int IDC_STATIC_MAININSTRUCTION = 1006;

// Controls of the proxy dialog (137).
constexpr int IDC_STATIC_MAIN_INSTRUCTION = 1006;
constexpr int IDC_STATIC_DESCRIPTION = 1007;
constexpr int IDC_CHECK_USEPROXY = 1008;
constexpr int IDC_STATIC_PROXY_ADDRESS = 1009;
constexpr int IDC_EDIT_PROXY_ADDRESS = 1010;
constexpr int IDC_CHECK_AUTHENTICATION = 1011;
constexpr int IDC_STATIC_USERNAME = 1012;
constexpr int IDC_EDIT_USERNAME = 1013;
constexpr int IDC_STATIC_PASSWORD = 1014;
constexpr int IDC_EDIT_PASSWORD = 1015;
constexpr int IDC_LINK_TEST = 1016;
constexpr int IDC_BUTTON_OK = 1019;
constexpr int IDC_BUTTON_CANCEL = 1020;
