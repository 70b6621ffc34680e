/*
 * Saves GDI+ images to file as BMP, JPEG or PNG, and captures the scene into one. The shorter
 * saveImage takes the JPEG quality from the preferences and passes it to the longer one.
 * saveScreenCapture renders a frame offscreen, reads it back as a bitmap and passes it to
 * saveImage.
 */
#include "CVolRenderApp.h"

#include "Bitmap.h"
#include "GdiplusTypes.h"
#include "ImageUtils.h"
#include "RenderContext.h"
#include "SceneFrame.h"

#include <memory>

namespace {

// Format codes are 0, 1 and 2; any other code gives null, which makes saveImage return false.
const WCHAR* mimeTypeOf(int format)
{
    switch (format) {
    case 0:
        return L"image/bmp";
    case 1:
        return L"image/jpeg";
    case 2:
        return L"image/png";
    default:
        return nullptr;
    }
}

} // namespace

bool CVolRenderApp::saveImage(Gdiplus::Image* image, const std::wstring& path, int format)
{
    return saveImage(image, path, format, m_preferences.getJpegQualityFactor());
}

bool CVolRenderApp::saveImage(Gdiplus::Image* image, const std::wstring& path, int format, LONG jpegQuality)
{
    const WCHAR* mimeType = mimeTypeOf(format);
    if (!image || !mimeType)
        return false;
    CLSID encoder{};
    if (getEncoderClsid(mimeType, &encoder) < 0)
        return false;
    // Only JPEG, code 1, is saved with a quality parameter.
    if (format != 1)
        return image->Save(path.c_str(), &encoder, nullptr) == Gdiplus::Ok;
    // A local copy is needed because the parameter holds a pointer to the value, which must stay
    // valid through Save.
    LONG quality = jpegQuality;
    Gdiplus::EncoderParameters parameters{};
    parameters.Count = 1;
    parameters.Parameter[0].Guid = Gdiplus::EncoderQuality;
    parameters.Parameter[0].Type = Gdiplus::EncoderParameterValueTypeLong;
    parameters.Parameter[0].NumberOfValues = 1;
    parameters.Parameter[0].Value = &quality;
    return image->Save(path.c_str(), &encoder, &parameters) == Gdiplus::Ok;
}

bool CVolRenderApp::saveScreenCapture(const std::wstring& path, int format)
{
    RenderContext* rc = RenderContext::getInstance();
    SceneFrame frame(getScene(), getVolChannelMngr());
    rc->renderOffscreen(frame);
    Gdiplus::Bitmap* bitmap = nullptr;
    BYTE* pixels = nullptr;
    rc->readOffscreenToBitmap(bitmap, pixels);
    // The bitmap reads the pixels until it is gone.
    std::unique_ptr<BYTE[]> pixelMemory(pixels);
    // Declared after the pixel memory, so it is destroyed first.
    std::unique_ptr<Gdiplus::Bitmap> image(bitmap);
    return saveImage(image.get(), path, format);
}
