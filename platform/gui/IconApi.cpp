#include "IconApi.h"

#include "HandleTable.h"
#include "IconInternals.h"
#include "Resources.h"
#include "Win32.h"

#include <QImage>

#include <map>
#include <memory>

namespace platform {
namespace {

struct Icon {
    QImage image;  // empty for a system icon: the desktop's default stands in
};

std::map<UINT, HICON>& sharedIcons() {
    static std::map<UINT, HICON> icons;
    return icons;
}

HandleTable<Icon>& icons() {
    static HandleTable<Icon> table(0x49);
    return table;
}

} // namespace

QImage iconImage(HICON icon) {
    const Icon* found = icon ? icons().find(icon) : nullptr;
    return found ? found->image : QImage();
}

} // namespace platform

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
    if (!IS_INTRESOURCE(name))
        return nullptr;
    const UINT id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
    HICON& shared = platform::sharedIcons()[id];
    if (shared)
        return shared;
    auto icon = std::make_unique<platform::Icon>();
    if (!(!instance && id >= 32512 && id <= 32517)) {
        const auto blob = platform::findResourceBlob(RT_ICON, id);
        if (!blob)
            return nullptr;
        icon->image = QImage::fromData(reinterpret_cast<const uchar*>(blob->data()), static_cast<int>(blob->size()));
        if (icon->image.isNull())
            return nullptr;
    }
    shared = platform::icons().insert<HICON>(std::move(icon));
    return shared;
}

BOOL DestroyIcon(HICON icon) {
    // Every icon is a shared resource icon: it stays for the whole run.
    return icon && platform::icons().find(icon) ? TRUE : FALSE;
}
