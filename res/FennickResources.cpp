// Fennick's resource module: dialog templates, icon 129, bitmaps 133 and 134, string 101 and the
// version record. It registers itself when the program starts, as the resource section of the
// program file is there before any code runs.
#include "platform/ui/Resources.h"
#include "res/Dialogs.h"
#include "res/Resource.h"
#include "res/Version.h"

#include <array>

namespace fennick::res {

namespace {

// The image files of this folder, embedded by the build (kFennick16, kInProgress, ...).
#include "EmbeddedImages.inc"

constexpr platform::ImageBytes kIconImages[] = {kFennick16, kFennick32, kFennick48};

constexpr platform::IconResource kIcons[] = {{IDR_MAINFRAME, kIconImages}};

constexpr platform::BitmapResource kBitmaps[] = {
    {IDB_IN_PROGRESS, kInProgress}, // two circling arrows, blue and green: in progress
    {IDB_DONE, kDone},              // a green check mark: done
};

constexpr platform::StringResource kStrings[] = {{IDS_ABOUTBOX, u"&Info über Fennick..."}};

constexpr platform::VersionString kVersionStrings[] = {
    {u"CompanyName", FENNICK_COMPANY_NAME},    {u"FileDescription", FENNICK_PRODUCT_NAME},
    {u"FileVersion", FENNICK_VERSION_TEXT},    {u"InternalName", FENNICK_INTERNAL_NAME},
    {u"OriginalFilename", u"Fennick"},         {u"ProductName", FENNICK_PRODUCT_NAME},
    {u"ProductVersion", FENNICK_VERSION_TEXT},
};

constexpr platform::VersionRecord kVersion = {
    {FENNICK_VERSION_MAJOR, FENNICK_VERSION_MINOR, FENNICK_VERSION_PATCH, 0},
    {FENNICK_VERSION_MAJOR, FENNICK_VERSION_MINOR, FENNICK_VERSION_PATCH, 0},
    kVersionStrings};

struct Registrar {
    Registrar() {
        static const platform::ResourceModule module{dialogTemplates(), kIcons, kBitmaps, kStrings,
                                                     &kVersion};
        platform::registerResources(module);
    }
};

const Registrar registrar;

} // namespace

} // namespace fennick::res
