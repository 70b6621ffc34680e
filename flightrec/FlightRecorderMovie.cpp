// Movie output: every frame of the animation, framed by fade-in and
// fade-out frames, rendered off screen and written as numbered images, as
// an AVI file, or as PNG frames that the external encoder turns into an
// AVI file.
#include "FlightRecorder.h"

#include "AtomicFile.h"
#include "Bitmap.h"
#include "CAviMaker.h"
#include "CPaneProgress.h"
#include "CString.h"
#include "FileNames.h"
#include "Files.h"
#include "GlScene.h"
#include "ImageSeriesWriter.h"
#include "MessageBox.h"
#include "MovieEncoder.h"
#include "Paths.h"
#include "Preferences.h"
#include "Processes.h"
#include "RenderContext.h"
#include "Resources.h"
#include "SceneFrame.h"
#include "TempFiles.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr UINT IDS_CREATING_MOVIE = 133;
constexpr UINT IDS_SAVE_ERROR = 102;
constexpr int kFrameDigits = 4;

FlightRecorder::ProgressObserver progressObserver;

using BitmapPtr = std::unique_ptr<Gdiplus::Bitmap>;

// The job's progress pane with Cancel, or the test's observer in its place.
// A cancel, also one of the program's own, holds for the rest of the job.
class MovieProgress {
public:
    MovieProgress(FlightRecorderHost& host, int nrFrames)
        : m_caption(platform::loadResourceString(IDS_CREATING_MOVIE).value_or(L"")),
          m_pane(host.openProgressStage(progressObserver, m_caption, true, 0, nrFrames - 1, 1))
    {
    }
    bool isCancelled()
    {
        if (!m_cancelled)
            m_cancelled = m_pane ? m_pane->IsCancelled() != 0
                                 : progressObserver && progressObserver(m_caption, m_asked++);
        return m_cancelled;
    }
    void step()
    {
        if (m_pane)
            m_pane->StepIt();
    }
    void cancel() { m_cancelled = true; }

private:
    std::wstring m_caption;
    std::unique_ptr<CPaneProgress> m_pane;
    bool m_cancelled = false;
    int m_asked = 0;
};

void reportError(const std::wstring& text) { AfxMessageBox(text.c_str(), MB_OK | MB_ICONERROR); }

// An image of the series that could not be written.
struct FrameNotWritten {
    std::wstring file;
};

// The off-screen target as a bitmap of its own, rendered from the
// application's scene at full quality whatever the view last drew.
BitmapPtr renderFrame(FlightRecorderHost& host)
{
    RenderContext* rc = RenderContext::getInstance();
    SceneFrame frame(host.getScene(), host.getVolChannelMngr());
    rc->renderOffscreen(frame);
    Gdiplus::Bitmap* bitmap = nullptr;
    BYTE* pixels = nullptr;
    rc->readOffscreenToBitmap(bitmap, pixels);
    const std::unique_ptr<BYTE[]> pixelMemory(pixels);
    const BitmapPtr view(bitmap);
    return BitmapPtr(view->Clone(0, 0, static_cast<INT>(view->GetWidth()), static_cast<INT>(view->GetHeight()),
                                 Gdiplus::PixelFormat24bppRGB));
}

// Copies the image's rows bottom-up into an AVI frame (blue, green, red).
void toAviFrame(Gdiplus::Bitmap& image, std::vector<BYTE>& frame)
{
    const INT width = static_cast<INT>(image.GetWidth());
    const INT height = static_cast<INT>(image.GetHeight());
    const Gdiplus::Rect area{0, 0, width, height};
    Gdiplus::BitmapData data;
    if (image.LockBits(&area, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat24bppRGB, &data) != Gdiplus::Ok)
        return;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    for (INT y = 0; y < height && rowBytes * static_cast<std::size_t>(height) <= frame.size(); ++y)
        std::memcpy(frame.data() + rowBytes * static_cast<std::size_t>(height - 1 - y),
                    static_cast<const BYTE*>(data.Scan0) + static_cast<std::ptrdiff_t>(y) * data.Stride, rowBytes);
    image.UnlockBits(&data);
}

// The PNG frames for the external encoder go into a folder of the job's own
// in the temporary folder, so that no other file is ever overwritten or
// deleted with them. The reserved name keeps another running copy from
// picking the same folder.
class EncoderFolder {
public:
    EncoderFolder()
    {
        wchar_t temp[MAX_PATH + 1] = {};
        wchar_t reserved[MAX_PATH + 1] = {};
        if (GetTempPathW(MAX_PATH, temp) == 0 || GetTempFileNameW(temp, L"mov", 0, reserved) == 0)
            return;
        m_reserved = reserved;
        const std::wstring folder = m_reserved + L".frames";
        if (CreateDirectoryW(folder.c_str(), nullptr))
            m_folder = folder + L"/";
    }
    ~EncoderFolder()
    {
        if (!m_folder.empty())
            RemoveDirectoryW(m_folder.c_str());
        if (!m_reserved.empty())
            DeleteFileW(m_reserved.c_str());
    }
    EncoderFolder(const EncoderFolder&) = delete;
    EncoderFolder& operator=(const EncoderFolder&) = delete;
    // With its trailing separator; empty when it could not be made.
    const std::wstring& path() const { return m_folder; }

private:
    std::wstring m_reserved;
    std::wstring m_folder;
};

// A name beside the movie's path that only this process uses, with no file
// under it yet: the AVI writer makes the file only once the movie is
// complete, so a file found there is a whole movie. Empty when the folder
// takes no file.
std::wstring reserveMovieName(const std::wstring& path)
{
    const std::string name = platform::createTemporaryFile(platform::toNativePath(path));
    if (name.empty())
        return {};
    const std::wstring wide = platform::fromNativePath(name);
    DeleteFileW(wide.c_str());
    return wide;
}

} // namespace

FlightRecorder::ProgressObserver FlightRecorder::setMovieProgressObserver(ProgressObserver observer)
{
    return std::exchange(progressObserver, std::move(observer));
}

std::wstring FlightRecorder::makeFrameFileName(const std::wstring& prefix, int number, const std::wstring& extension,
                                               int digits)
{
    std::wstring text = std::to_wstring(number);
    if (static_cast<int>(text.size()) < digits)
        text.insert(0, static_cast<std::size_t>(digits) - text.size(), L'0');
    return prefix + text + L"." + extension;
}

Gdiplus::Bitmap* FlightRecorder::makeColorImage(COLORREF color)
{
    const BITMAPINFOHEADER header = RenderContext::getInstance()->getBitmapInfoHeader().bmiHeader;
    auto image = std::make_unique<Gdiplus::Bitmap>(header.biWidth, header.biHeight, Gdiplus::PixelFormat24bppRGB);
    const Gdiplus::Rect area{0, 0, header.biWidth, header.biHeight};
    Gdiplus::BitmapData data;
    if (image->LockBits(&area, Gdiplus::ImageLockModeWrite, Gdiplus::PixelFormat24bppRGB, &data) == Gdiplus::Ok) {
        for (LONG y = 0; y < header.biHeight; ++y) {
            BYTE* row = static_cast<BYTE*>(data.Scan0) + static_cast<std::ptrdiff_t>(y) * data.Stride;
            for (LONG x = 0; x < header.biWidth; ++x, row += 3) {
                row[0] = GetBValue(color);
                row[1] = GetGValue(color);
                row[2] = GetRValue(color);
            }
        }
        image->UnlockBits(&data);
    }
    return image.release();
}

// Key frame k's background (colour or cube) and the logo, seen from its
// camera, without the volume and the other objects and overlays. The key
// frame applied next gives the objects back their visibility, but not the
// overlays whose visibility is class-wide (the scale bar, the colour bar,
// the legend, the logo): each gets back here what it had, or a movie would
// leave the scale bar hidden while the scale markers are on.
Gdiplus::Bitmap* FlightRecorder::makeBackgroundImage(int keyFrame)
{
    showScene(storyboard[keyFrame].glScene, false, false, false);
    GlScene& scene = m_host.getScene();
    std::vector<bool> overlaysShown;
    for (const GlObject* overlay : scene.getOverlays())
        overlaysShown.push_back(overlay->isVisible());
    const bool boxVisible = scene.getBckgrndBox().isVisible();
    scene.hideAll();
    scene.getBckgrndBox().setVisible(boxVisible);
    BitmapPtr image = renderFrame(m_host);
    for (std::size_t i = 0; i < overlaysShown.size(); ++i)
        scene.getOverlays()[i]->setVisible(overlaysShown[i]);
    return image.release();
}

// The fade image over the base at opacity 1 - x.
Gdiplus::Bitmap* FlightRecorder::mixImages(Gdiplus::Bitmap* base, Gdiplus::Bitmap* fade, float x)
{
    const INT width = static_cast<INT>(base->GetWidth());
    const INT height = static_cast<INT>(base->GetHeight());
    BitmapPtr mixed(base->Clone(0, 0, width, height, Gdiplus::PixelFormat24bppRGB));
    if (!mixed)
        return nullptr;
    const Gdiplus::Rect area{0, 0, width, height};
    Gdiplus::BitmapData to;
    Gdiplus::BitmapData from;
    if (mixed->LockBits(&area, static_cast<UINT>(Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite),
                        Gdiplus::PixelFormat24bppRGB, &to) != Gdiplus::Ok)
        return mixed.release();
    if (fade->LockBits(&area, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat24bppRGB, &from) == Gdiplus::Ok) {
        const float alpha = 1.0f - x;
        for (INT y = 0; y < height; ++y) {
            BYTE* out = static_cast<BYTE*>(to.Scan0) + static_cast<std::ptrdiff_t>(y) * to.Stride;
            const BYTE* in = static_cast<const BYTE*>(from.Scan0) + static_cast<std::ptrdiff_t>(y) * from.Stride;
            for (INT i = 0; i < width * 3; ++i)
                out[i] = static_cast<BYTE>(std::lround(alpha * static_cast<float>(in[i]) +
                                                       (1.0f - alpha) * static_cast<float>(out[i])));
        }
        fade->UnlockBits(&from);
    }
    mixed->UnlockBits(&to);
    return mixed.release();
}

int FlightRecorder::createMovie(const std::wstring& path, int movieType)
{
    if (nrKeyFrames == 0) {
        notify(MovieEnded);
        return 0;
    }
    const bool external = movieType == AviExternalEncoder;
    const int imageFormat = external ? PngSeries : movieType;
    const CString chosen(path);
    const std::wstring extension = external ? L"png" : getFileExt(chosen).GetStdString();
    const std::wstring title = getFileTitle(chosen).GetStdString();
    std::unique_ptr<EncoderFolder> encoderFolder;
    if (external) {
        encoderFolder = std::make_unique<EncoderFolder>();
        if (encoderFolder->path().empty()) {
            reportError(L"No folder for the movie's frames could be made in the temporary folder.");
            notify(MovieEnded);
            return 0;
        }
    }
    const std::wstring prefix = (external ? encoderFolder->path() : getFolder(chosen).GetStdString()) + title;
    const int nIn = fadeIn != 0 ? nrFramesFadeIn : 0;
    const int nOut = fadeOut != 0 ? nrFramesFadeOut : 0;
    const int nAnim = getNrFrames();
    const int total = nIn + nAnim + nOut;
    const int fps = m_host.getPreferences().getVideoFramerate();

    // An AVI movie is written under a temporary name beside the chosen file
    // and replaces it only when it is complete: a failed or cancelled movie
    // leaves the file that was there as it was.
    CAviMaker avi;
    std::vector<BYTE> aviFrame;
    std::wstring aviTemp;
    bool hadMovie = false;
    if (movieType == Avi) {
        hadMovie = PathFileExistsW(path.c_str()) != FALSE;
        aviTemp = reserveMovieName(path);
        const BITMAPINFOHEADER header = RenderContext::getInstance()->getBitmapInfoHeader().bmiHeader;
        aviFrame.resize(static_cast<std::size_t>(header.biSizeImage));
        const int opened = aviTemp.empty() ? CAviMaker::openFileFailed : avi.Open(aviTemp, header, fps);
        if (opened != CAviMaker::openOk) {
            avi.Close();
            if (!aviTemp.empty())
                DeleteFileW(aviTemp.c_str());
            notify(MovieEnded);
            return 1;
        }
    }

    RunningScope scope(running);
    BitmapPtr fadeInSource;
    BitmapPtr fadeOutSource;
    if (nIn > 0)
        fadeInSource.reset(fadeInFromColor != 0 ? makeColorImage(colorFadeIn) : makeBackgroundImage(1));
    if (nOut > 0)
        fadeOutSource.reset(fadeOutToColor != 0 ? makeColorImage(colorFadeOut) : makeBackgroundImage(nrKeyFrames));
    BitmapPtr fadeInBase;
    BitmapPtr fadeOutBase;

    auto progressPane = std::make_unique<MovieProgress>(m_host, total);
    currentKeyFrame = 1;
    notify(StateChanged);
    applyKeyFrame(true);

    // Numbered images are encoded beside the rendering of the next frame.
    std::unique_ptr<ImageSeriesWriter> series;
    if (movieType != Avi) {
        const LONG jpegQuality = m_host.getPreferences().getJpegQualityFactor();
        series = std::make_unique<ImageSeriesWriter>(
            [this, imageFormat, jpegQuality](Gdiplus::Bitmap& image, const std::wstring& file) {
                if (!m_host.writeImageFile(image, file, imageFormat, jpegQuality))
                    throw FrameNotWritten{file};
            });
    }
    int written = 0;
    bool writeFailed = false;
    // The first image of the series that could not be written (a full
    // disk): the series ends there.
    std::wstring failedFrame;
    auto writeFrame = [&](int i, BitmapPtr image) {
        if (movieType == Avi) {
            toAviFrame(*image, aviFrame);
            writeFailed = !avi.AddFrame(aviFrame.data());
        } else {
            try {
                series->write(std::move(image), makeFrameFileName(prefix, i, extension, kFrameDigits));
            } catch (const FrameNotWritten& failure) {
                failedFrame = failure.file;
                writeFailed = true;
            }
        }
        written = i;
    };
    for (int i = 1; i <= total && !writeFailed; ++i) {
        // Stop is disabled during a movie: it comes from a close of the
        // main window, which waits for the job.
        if (takeStopRequest())
            progressPane->cancel();
        if (progressPane->isCancelled())
            break;
        if (i > nIn && i <= total - nOut) {
            showFrame(i - nIn);
            if (BitmapPtr image = renderFrame(m_host))
                writeFrame(i, std::move(image));
        } else {
            const bool fadingIn = i <= nIn;
            BitmapPtr& base = fadingIn ? fadeInBase : fadeOutBase;
            if (!base) {
                applyKeyFrame(true);
                base = renderFrame(m_host);
            }
            const float x = fadingIn ? static_cast<float>(i - 1) / static_cast<float>(nIn)
                                     : static_cast<float>(total - i) / static_cast<float>(nOut);
            BitmapPtr mixed(
                base ? mixImages(base.get(), fadingIn ? fadeInSource.get() : fadeOutSource.get(), x) : nullptr);
            if (mixed)
                writeFrame(i, std::move(mixed));
        }
        progressPane->step();
    }
    if (series && !writeFailed) {
        try {
            series->finish();
        } catch (const FrameNotWritten& failure) {
            failedFrame = failure.file;
            writeFailed = true;
        }
    }
    const bool cancelled = progressPane->isCancelled();
    progressPane.reset();
    fadeInSource.reset();
    fadeOutSource.reset();
    fadeInBase.reset();
    fadeOutBase.reset();

    if (movieType == Avi) {
        avi.Close();
        // The AVI file is there only when it was finished whole.
        if (!cancelled && !writeFailed)
            writeFailed = platform::moveTemporaryFile(platform::toNativePath(aviTemp), platform::toNativePath(path)) != 0;
        if (cancelled || writeFailed) {
            DeleteFileW(aviTemp.c_str());
            if (writeFailed)
                reportError(L"An error was encountered during writing of the movie " + path + L".\n" +
                            (hadMovie ? L"The new movie could not be written; the file that was there is unchanged."
                                      : L"No movie was written."));
        } else {
            ShellExecuteW(m_host.getMainWindow(), L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        }
    } else if (writeFailed) {
        CString text;
        text.Format(IDS_SAVE_ERROR, failedFrame.c_str());
        reportError(static_cast<LPCWSTR>(text));
    } else if (external) {
        if (!cancelled) {
            const int exitCode = runMovieEncoder(makeFrameFileName(prefix, 1, extension, kFrameDigits), path, fps);
            if (exitCode == 0) {
                ShellExecuteW(m_host.getMainWindow(), L"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
            } else if (exitCode < 0) {
                reportError(L"The movie encoder png2avi could not be started.\nThe movie was not made.");
            } else {
                reportError(L"The movie encoder png2avi ended with error code " + std::to_wstring(exitCode) +
                            L".\nThe movie " + path + L" was not made.");
            }
        }
    }
    // The encoder's frames the job wrote, however many digits their numbers
    // have, whether or not the encoder ran.
    if (external)
        for (int i = 1; i <= written; ++i)
            DeleteFileW(makeFrameFileName(prefix, i, extension, kFrameDigits).c_str());

    notify(MovieEnded);
    currentKeyFrame = 1;
    notify(StateChanged);
    applyKeyFrame(false);
    return 0;
}
