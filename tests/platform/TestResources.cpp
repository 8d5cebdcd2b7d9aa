/*
 * Builds the dialogs, the string and the bitmap that the UI tests load, and registers them with
 * the platform as one module. The dialog and string tables are compile-time constants, while the
 * bitmap's bytes are composed in memory on the first registration. The registering function holds
 * everything in static objects, so the call in each test's set-up finds the work already done.
 */
#include "TestResources.h"

#include "platform/ui/CommCtrl.h"
#include "platform/ui/Resources.h"

#include <vector>

namespace uitest {

namespace {

using platform::DialogItemTemplate;

// The order counts: the tests read controls by index, expecting the main instruction at 1, the
// list at 2 and ten entries in all.
constexpr DialogItemTemplate kTestItems[] = {
    {IDC_STATIC, u"Static", u"", SS_WHITERECT, 0, 0, 0, 266, 182},
    {IDC_MAIN, u"Static", u"Main instruction", SS_LEFT, 0, 14, 14, 238, 14},
    {IDC_LIST, WC_LISTVIEWW, u"", LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER | WS_BORDER | WS_TABSTOP, 0,
     14, 42, 238, 70},
    {IDC_STEP, u"Static", u"Template text", SS_LEFT, 0, 14, 119, 238, 8},
    {IDC_PROGRESS, PROGRESS_CLASSW, u"", 0, 0, 14, 133, 238, 8},
    {IDC_EDIT, u"Edit", u"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 14, 147, 100, 12},
    {IDC_PASSWORD, u"Edit", u"", ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0, 120, 147, 100, 12},
    {IDC_CHECK, u"Button", u"&Check", BS_AUTOCHECKBOX | WS_TABSTOP, 0, 14, 161, 80, 10},
    {IDC_LINK, WC_LINK, u"<a>Test settings</a>", WS_TABSTOP, 0, 100, 161, 80, 10},
    {IDC_DEFAULT, u"Button", u"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 200, 161, 50, 14},
};

constexpr DialogItemTemplate kSmallItems[] = {
    {IDC_STATIC, u"Static", u"Small dialog", SS_LEFT, 0, 7, 7, 100, 8},
    {IDOK, u"Button", u"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 60, 20, 50, 14},
};

constexpr platform::DialogTemplate kDialogs[] = {
    {IDD_TEST, DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0, 0, 0, 266, 182,
     u"Test dialog", 9, u"DejaVu Sans", 400, kTestItems},
    {IDD_TEST_SMALL, DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 120, 40,
     u"Small dialog", 8, u"MS Shell Dlg", 400, kSmallItems},
};

constexpr platform::StringResource kStrings[] = {{IDS_TEST, u"&About the test..."}};

// A 24-bit bottom-up BMP: the left 16 x 16 red, the right 16 x 16 blue, one black pixel top left.
std::vector<unsigned char> stripBitmap() {
    // BMP rows are padded to four bytes; 32 * 3 = 96 already is a multiple, so no padding is
    // written.
    constexpr int width = 32, height = 16, row = width * 3;
    // 54 bytes of headers and 16 rows of 96 make 1590; fields not set below stay zero.
    std::vector<unsigned char> bmp(54 + row * height, 0);
    auto put32 = [&bmp](std::size_t at, unsigned value) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, static_cast<unsigned>(bmp.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    bmp[26] = 1;
    bmp[28] = 24;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows are stored from the bottom up, so y = 0 lands in the last one: the black pixel
            // starts at 54 + 15 * 96 = 1494.
            unsigned char* p = &bmp[54 + (height - 1 - y) * row + x * 3]; // blue, green, red
            const bool black = x == 0 && y == 0;
            p[0] = black ? 0 : (x < 16 ? 0 : 255);
            p[1] = 0;
            p[2] = black ? 0 : (x < 16 ? 255 : 0);
        }
    return bmp;
}

} // namespace

void registerTestResources() {
    // Each static is initialised from the one before it, so their order must stay.
    static const std::vector<unsigned char> strip = stripBitmap();
    static const platform::BitmapResource bitmaps[] = {{IDB_STRIP, strip}};
    static const platform::ResourceModule module{kDialogs, {}, bitmaps, kStrings, nullptr};
    // The comma expression turns the call into an initialiser, which the language runs once even
    // with concurrent callers.
    static const bool registered = (platform::registerResources(module), true);
    (void)registered;
}

} // namespace uitest
