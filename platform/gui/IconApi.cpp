#include "IconApi.h"

#include "HandleTable.h"
#include "IconInternals.h"
#include "Resources.h"
#include "Win32.h"

#include <QImage>

#include <memory>

namespace platform {
namespace {

struct Icon {
    QImage image;  // empty for a system icon: the desktop's default stands in
    bool system = false;
};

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
    auto icon = std::make_unique<platform::Icon>();
    if (!instance && id >= 32512 && id <= 32517) {
        icon->system = true;
    } else {
        const auto blob = platform::findResourceBlob(RT_ICON, id);
        if (!blob)
            return nullptr;
        icon->image = QImage::fromData(reinterpret_cast<const uchar*>(blob->data()), static_cast<int>(blob->size()));
        if (icon->image.isNull())
            return nullptr;
    }
    return platform::icons().insert<HICON>(std::move(icon));
}

BOOL DestroyIcon(HICON icon) {
    return icon && platform::icons().remove(icon) ? TRUE : FALSE;
}
