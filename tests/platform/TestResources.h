#pragma once
// A resource module for the framework's tests: a test dialog with every kind of control, a small
// second dialog, a strip bitmap of two 16 x 16 images and a string.

#include "platform/base/WinTypes.h"

namespace uitest {

constexpr UINT IDD_TEST = 900;
constexpr UINT IDD_TEST_SMALL = 901;
constexpr UINT IDB_STRIP = 950; // 32 x 16: a red and a blue image
constexpr UINT IDS_TEST = 960;

constexpr int IDC_MAIN = 1006;
constexpr int IDC_STEP = 1002;
constexpr int IDC_LIST = 1001;
constexpr int IDC_PROGRESS = 1004;
constexpr int IDC_EDIT = 1010;
constexpr int IDC_PASSWORD = 1015;
constexpr int IDC_CHECK = 1008;
constexpr int IDC_LINK = 1016;
constexpr int IDC_DEFAULT = 1019;

// Registers the module once.
void registerTestResources();

} // namespace uitest
