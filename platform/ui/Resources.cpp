#include "platform/ui/Resources.h"

#include "platform/base/CaseCompare.h"
#include "platform/ui/core/Application.h"
#include "platform/ui/core/GdiObjects.h"

#include <map>
#include <memory>
#include <vector>

namespace platform {

namespace {

std::vector<const ResourceModule*>& modules() {
    static std::vector<const ResourceModule*> list;
    return list;
}

// The resource with id in the most recently registered module that has it.
template <class T, class Member> const T* find(Member member, UINT id) {
    const auto& list = modules();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        for (const T& resource : (*it)->*member)
            if (resource.id == id)
                return &resource;
    return nullptr;
}

} // namespace

void registerResources(const ResourceModule& module) {
    modules().push_back(&module);
}

const DialogTemplate* findDialogTemplate(UINT id) {
    return find<DialogTemplate>(&ResourceModule::dialogs, id);
}

const IconResource* findIconResource(UINT id) {
    return find<IconResource>(&ResourceModule::icons, id);
}

const BitmapResource* findBitmapResource(UINT id) {
    return find<BitmapResource>(&ResourceModule::bitmaps, id);
}

const StringResource* findStringResource(UINT id) {
    return find<StringResource>(&ResourceModule::strings, id);
}

const VersionRecord* findVersionRecord() {
    const auto& list = modules();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->version != nullptr)
            return (*it)->version;
    return nullptr;
}

std::u16string versionString(std::u16string_view key) {
    const VersionRecord* record = findVersionRecord();
    if (record == nullptr)
        return {};
    for (const auto& entry : record->strings)
        if (_wcsicmp(key, entry.key) == 0)
            return entry.value;
    return {};
}

} // namespace platform

namespace platform::ui {

HICON loadIconResource(UINT id) {
    static std::map<UINT, std::unique_ptr<HICON__>> icons;
    auto& icon = icons[id];
    if (!icon) {
        const IconResource* resource = findIconResource(id);
        if (resource == nullptr) {
            icons.erase(id);
            return nullptr;
        }
        icon = std::make_unique<HICON__>();
        // Nobody sees a windowless one: its images are never decoded.
        if (WindowBackend* backend = ensureApplication())
            icon->icon = backend->decodeIcon(resource->images);
    }
    return icon.get();
}

} // namespace platform::ui
