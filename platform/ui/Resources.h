#pragma once
// The program's resources as data: dialog templates (positions and sizes in dialog units), icons
// and bitmaps (encoded image files embedded in the program), strings and the version record. A
// program registers its resource module once; the framework looks resources up by id.

#include "platform/base/WinTypes.h"

#include <span>
#include <string>

namespace platform {

// One control of a dialog template.
struct DialogItemTemplate {
    int id;
    LPCWSTR windowClass; // "Static", "Button", "Edit", "SysListView32", "msctls_progress32", "SysLink"
    LPCWSTR text;        // the caption; "#129" names icon resource 129 for an SS_ICON static
    DWORD style;         // WS_CHILD and WS_VISIBLE are implied
    DWORD exStyle;
    short x, y, cx, cy; // dialog units
};

struct DialogTemplate {
    UINT id;
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy; // dialog units; cx, cy are the client area
    LPCWSTR caption;
    WORD pointSize; // the dialog font (DS_SETFONT)
    LPCWSTR typeface;
    WORD weight;
    std::span<const DialogItemTemplate> items;
};

// One encoded image (PNG or BMP) of an icon or a bitmap.
using ImageBytes = std::span<const unsigned char>;

struct IconResource {
    UINT id;
    std::span<const ImageBytes> images; // the sizes of the icon, any order
};

struct BitmapResource {
    UINT id;
    ImageBytes image;
};

struct StringResource {
    UINT id;
    LPCWSTR text;
};

struct VersionString {
    LPCWSTR key; // "ProductName", "InternalName", "FileVersion", ...
    LPCWSTR value;
};

struct VersionRecord {
    WORD fileVersion[4];
    WORD productVersion[4];
    std::span<const VersionString> strings;
};

struct ResourceModule {
    std::span<const DialogTemplate> dialogs;
    std::span<const IconResource> icons;
    std::span<const BitmapResource> bitmaps;
    std::span<const StringResource> strings;
    const VersionRecord* version;
};

// Makes module's resources reachable by id; the module is static data of the program. A module
// registered later is searched first.
void registerResources(const ResourceModule& module);

// Lookups; null when no registered module has the resource.
const DialogTemplate* findDialogTemplate(UINT id);
const IconResource* findIconResource(UINT id);
const BitmapResource* findBitmapResource(UINT id);
const StringResource* findStringResource(UINT id);
const VersionRecord* findVersionRecord();

// A value of the version record's string table; empty when there is none.
std::u16string versionString(std::u16string_view key);

} // namespace platform
