// The flight recorder's storyboard file: commands 6 (save) and 7 (load).
#include "FlightRecorder.h"

#include "AtomicFile.h"
#include "CString.h"
#include "Paths.h"
#include "StoryboardArchive.h"
#include "XMessageBox.h"

#include "CWinApp.h"
#include "CWnd.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

constexpr UINT IDS_STORYBOARD_LOAD_ERROR = 101;
constexpr UINT IDS_STORYBOARD_SAVE_ERROR = 102;

// The message belongs to the recorder's window, which asked for the file:
// the box disables that window while it is up, so that it cannot ask again
// meanwhile. Without the window shown, it belongs to the main window.
void showFileError(const FlightRecorderHost& host, UINT textId, const wchar_t* caption, const std::wstring& path)
{
    CString text;
    text.Format(textId, path.c_str());
    HWND owner = host.isFlightRecorderDlgVisible() ? host.getFlightRecorderDlgWindow() : nullptr;
    if (!owner) {
        CWnd* main = AfxGetMainWnd();
        owner = main ? main->GetSafeHwnd() : nullptr;
    }
    XMessageBox(owner, text, caption, MB_OK | MB_ICONERROR, nullptr);
}

} // namespace

// The storyboard is written in memory and then beside the target, which it
// replaces only when the whole file is on disk: a failed save (a full disk
// included) leaves the old file as it was.
void FlightRecorder::saveStoryboard(const std::wstring& path)
{
    try {
        std::ostringstream text;
        writeStoryboard(text, storyboard);
        if (!text || platform::replaceFileContents(platform::toNativePath(path), text.view()) != 0)
            throw std::runtime_error("the file cannot be written");
    } catch (const std::exception&) {
        showFileError(m_host, IDS_STORYBOARD_SAVE_ERROR, L"Save Frames", path);
    }
}

// A file without key frames counts as a failed load: there would be no key
// frame 1 to show.
void FlightRecorder::loadStoryboard(const std::wstring& path)
{
    FlightRecStoryboard loaded;
    try {
        std::ifstream in(platform::toNativePath(path));
        if (!in)
            throw std::runtime_error("the file cannot be opened");
        readStoryboard(in, loaded);
        if (loaded.getNrKeyFrames() == 0)
            throw std::runtime_error("the file holds no key frame");
    } catch (const std::exception&) {
        showFileError(m_host, IDS_STORYBOARD_LOAD_ERROR, L"Load Frames", path);
        return;
    }
    clearKeyFrames();
    storyboard.keyFrames.swap(loaded.keyFrames);
    currentKeyFrame = 1;
    nrKeyFrames = storyboard.getNrKeyFrames();
    notify(StateChanged);
    applyKeyFrame(false);
}
