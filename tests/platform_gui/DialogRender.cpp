/*
 * Draws a dialog template to an image by creating it as a visible top-level dialog, pumping so it
 * is painted, grabbing its widget and destroying it again. renderDialogToPng looks the template up
 * by id and saves the image as a PNG.
 */
#include "DialogRender.h"

#include "DialogApi.h"
#include "GuiTestSupport.h"
#include "WindowApi.h"

#include <QWidget>

namespace guitest {

QImage renderDialog(const platform::DialogTemplate& dialogTemplate) {
    platform::DialogTemplate shown = dialogTemplate;
    // A child template is drawn as a window of its own.
    if (shown.style & WS_CHILD)
        shown.style = (shown.style & ~WS_CHILD) | WS_POPUP | WS_BORDER;
    shown.style |= WS_VISIBLE;
    HWND dialog = platform::createDialog(shown, nullptr, nullptr, 0);
    // A null image here is what makes renderDialogToPng report failure.
    if (!dialog)
        return {};
    pump();
    QImage image = platform::windowWidget(dialog)->grab().toImage();
    DestroyWindow(dialog);
    return image;
}

bool renderDialogToPng(UINT templateId, const std::filesystem::path& png) {
    const auto dialogTemplate = platform::findDialogTemplate(templateId);
    if (!dialogTemplate)
        return false;
    const QImage image = renderDialog(*dialogTemplate);
    return !image.isNull() && image.save(QString::fromStdString(png.string()), "PNG");
}

} // namespace guitest
