#pragma once
// The one application object: it owns the models that live for the whole
// run (slice-file manager, channel manager, scene) and the settings records,
// runs start-up and shut-down, translates the accelerators and gives every
// window its accessors. Dataset opening, loading and reduction live in the
// Dataset*.cpp files of this folder.

#include "AppServices.h"
#include "CWinApp.h"
#include "FileMngr.h"
#include "FlightRecorder.h"
#include "FlightRecorderHost.h"
#include "IllumMode.h"
#include "PageLayoutSettings.h"
#include "RGBtriplet.h"
#include "Preferences.h"
#include "UserSettings.h"
#include "ViewBackgroundSettings.h"
#include "VolChannelMngr.h"
#include "WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Gdiplus {
class Image;
}

class GlScene;
class LightingContext;
class MemMngr;
struct VxmContext;
class LightingSettings;
class SceneViewBackground;
class TransferFunction;

class CVolRenderApp : public CWinApp, public AppServices, public FlightRecorderHost {
public:
    CVolRenderApp();
    ~CVolRenderApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL ProcessMessageFilter(int code, LPMSG msg) override;

    // AppServices, FlightRecorderHost, and the accessors of the rest of the
    // program.
    GlScene& getScene() override { return *m_scene; }
    GlScene* getScenePtr() { return m_scene; }
    VolChannelMngr& getVolChannelMngr() override { return m_volChannelMngr; }
    const VolChannelMngr& getVolChannelMngr() const override { return m_volChannelMngr; }
    FileMngr& getFileMngr() { return m_fileMngr; }
    Preferences& getPreferences() override { return m_preferences; }
    ViewBackgroundSettings& getViewBackgroundSettings() override { return m_viewBackgroundSettings; }
    UserSettings& getUserSettings() override { return m_userSettings; }
    PageLayoutSettings& getPageLayoutSettings() { return m_pageLayoutSettings; }
    LightingSettings& getLightingSettings();
    std::wstring getAppDir() const override { return m_appDir; }
    std::wstring getDatasetName() const;
    int getInteractionMode() const override { return m_interactionMode; }
    // False, changing nothing, when the mode is the current one.
    bool setInteractionMode(int mode);
    // Light mode needs light: without any illumination bit it becomes
    // object mode (true returned).
    bool checkInteractionMode();
    void getTransFunctPreviewXRange(int volChanIdx, float& from, float& to) const override;
    const CDravoCommandLineInfo& getCommandLineInfo() const override;
    HWND getMainWindow() const override;

    // The scene of start-up: a box cutting shape, the start-up visibility;
    // the view background record reaches it from then on. Start-up makes it
    // before the main window; tests make it on its own.
    void createScene();

    // The last-active transfer function and lighting context, kept in the
    // registry when the program closes with exactly one channel. A load
    // fills its argument only when a stored value could be read whole.
    // What shut-down keeps: with exactly one channel its transfer function
    // and the scene's lighting; otherwise the stored values stay.
    void saveLastActiveState();
    void saveLastActiveTransFunct(const TransferFunction& transFunct);
    bool loadLastActiveTransFunct(TransferFunction& transFunct);
    void saveLastActiveLightingContext(const LightingContext& context);
    bool loadLastActiveLightingContext(LightingContext& context);
    // The product version that launched last; 1.0 when none is recorded.
    void readHighestVersion(DWORD& versionMS, DWORD& versionLS);
    // Records the time of this launch and the running product version.
    void writeLastLaunch();

    // Blending and illumination. Leaving volume blending switches lighting
    // off; the interaction mode follows the illumination bits.
    int getBlendMode() const;
    bool setBlendMode(int mode);
    IllumMode getIllumMode() const;
    bool setIllumMode(const IllumMode& mode);
    // std::out_of_range for a bit the set does not have.
    bool toggleIllumMode(std::size_t bit);

    // Channel changes that keep blending, illumination and interaction
    // mode consistent with the active channels. Each returns whether
    // anything changed; a bad index throws before anything changes.
    bool setVolChannelActive(int idx, bool active);
    bool setAllVolChannelsActive(bool active);
    bool setVolChannelLabel(int idx, const std::wstring& label);
    // Steps the common cutting mode of the active channels (none, cutting,
    // clipping); mixed modes become none.
    void toggleCuttingModeForActive();
    // After a key frame set the active flags: true when the interaction
    // mode had to leave light mode.
    bool onVolChannelsActiveChanged() override;

    void updateTransFunctTex(int volChanIdx) override;
    // Uploads a ready lookup table for the channel.
    void updateTransFunctTex(int volChanIdx, const std::uint8_t* table) override;
    void updateSelectedTransFunctTex();
    // Copies a whole scene state into the one scene, which stays the same
    // object.
    void assignScene(const GlScene& scene) override;

    // Dataset opening, clearing and loading (Dataset*.cpp). A load works
    // on a copy of the channel manager; the loaded dataset is replaced only
    // once the new one is complete, so a failed, refused or cancelled load
    // leaves it as it was. True when anything was loaded.
    bool openDataset(const std::wstring& path, int nrDigits, int centralXyPercent, int centralZPercent,
                     int resizeFactor, bool convertTo8Bit, bool markDiscrete, bool append);
    // Empties the dataset and puts the scene back into its no-data state;
    // a replacing load does so at its commit.
    void clearDataset();
    // A load shows its progress and lets the window system's messages
    // through meanwhile, so another open or a close of the main window can
    // arrive during it. Another open is refused (openDataset returns
    // false at once); a close cancels the load and is carried out once the
    // load has ended.
    bool isOpeningDataset() const { return m_openingDataset; }
    void closeWhenDatasetOpened();
    // The file to open for a command-line argument: itself when it exists,
    // else the first match of it as a wildcard pattern, else empty.
    std::wstring resolveFilePath(const std::wstring& path) const;

    // Most volumes loaded at once, over all channel sets.
    static constexpr int maxNrVolumes = 12;

    // Result codes of scanDataset.
    enum ScanResult { scanOk = 0, scanUnsupported = 1, scanBadMarker = 2, scanBadVxm = 3 };
    // What a picked file stands for: its type, the number of volumes, and
    // for a multi-channel series the first slice of every channel to load.
    struct DatasetScan {
        int fileType = 0;
        int count = 0;
        bool isList = false;
        bool hasPlainSeries = false;
        std::vector<std::wstring> files;
    };
    int scanDataset(const std::wstring& path, DatasetScan& scan);

    // Result codes of the loaders.
    enum LoadResult { loadOk = 0, loadCancelled = 1, loadFailed = 2, loadUploadFailed = 3 };
    int loadSingleVolume(VolChannelMngr& mngr, const std::wstring& path, int centralXyPercent, int centralZPercent,
                         int resizeFactor, bool convertTo8Bit, bool markDiscrete, int volumeNr, int total);
    int loadVolumeGroup(VolChannelMngr& mngr, bool firstGroup, const std::vector<std::wstring>& paths,
                        int centralXyPercent, int centralZPercent, int resizeFactor, bool convertTo8Bit,
                        bool markDiscrete, int firstVolumeNr, int total);
    int loadMultiChannelDataset(VolChannelMngr& mngr, const std::wstring& path);
    // True when the ".tf" file beside the channel's dataset exists; it was
    // then read into the channel's transfer function.
    bool loadDatasetTransFunct(VolChannel& channel);

    // One volume's slices into the slice-file manager: 0 read, 1 cancelled
    // (also a refused set-up). Errors throw.
    int readVolumeFiles(const std::wstring& path, int centralXyPercent, int centralZPercent, int resizeFactor,
                        bool convertTo8Bit, bool markDiscrete, const VolChannelMngr& mngr, VolFileInfo& fileInfo,
                        VolumeGeometryInfo& geometry, std::vector<TransferFunction>& transFuncts,
                        VxmContext& vxmContext, int volumeNr, int total, int groupSize, int indexInGroup);
    // 0 fits (dims and voxel size set), 1 no budget left, 2 a dimension
    // would shrink to nothing.
    int computeReduction(const VolChannelMngr& mngr, VolumeGeometryInfo& geometry, int nrVolumes);
    // Builds volume `volumeIdx` of `nrSideBySide` interleaved along x from
    // the slice-file manager into `volume`: 0 built, 1 cancelled. When
    // textureChannels is 1 to 4, the texture of that many channels that
    // the volume will be uploaded into is reserved while slices are built
    // on other threads (the load releases what its upload did not take).
    int buildVolumeData(MemMngr& volume, const VolumeGeometryInfo& geometry, std::vector<std::uint64_t>& histogram,
                        int volumeIdx, int nrSideBySide, int volumeNr, int total, std::size_t textureChannels = 0);
    // 0 uploaded, 1 the adapter had no room.
    int uploadVolumeData(bool newSet, const std::vector<MemMngr*>& volumes, const VolumeGeometryInfo& geometry);
    int uploadSingleVolumeData(MemMngr& volume, const VolumeGeometryInfo& geometry);
    int uploadTransFuncts(const VolChannelMngr& mngr, int volChanIdx);
    void reportUploadError();

    // Images of the view: format 0 BMP, 1 JPEG (at the preferences' JPEG
    // quality), 2 PNG; other formats save nothing. True when the file was
    // written; a failure shows nothing and leaves any earlier file as it was.
    bool saveImage(Gdiplus::Image* image, const std::wstring& path, int format);
    // The same with the JPEG quality given: reads nothing of the application,
    // so a thread of its own may write the image.
    static bool saveImage(Gdiplus::Image* image, const std::wstring& path, int format, LONG jpegQuality);

    // The flight recorder, made with this object as its host, and the road
    // between it and its dialog (CVolRenderAppFlightRec.cpp).
    FlightRecorder& getFlightRecorder();
    void sendFlightRecorderCommand(int command, const FlightRecorderData& record);
    void notifyFlightRecorderDlg(int event, const FlightRecorderData& record) override;
    bool isFlightRecorderDlgVisible() const override;
    HWND getFlightRecorderDlgWindow() const override;
    std::unique_ptr<CPaneProgress> openProgressStage(const StageObserver& observer, const std::wstring& text,
                                                     bool cancelEnabled, int lower, int upper, int step) override;
    // The static saveImage: it reads nothing of the application.
    bool writeImageFile(Gdiplus::Image& image, const std::wstring& path, int format, LONG jpegQuality) override;
    // A cycle, playback or movie of the recorder is under way: dataset and
    // channel commands are refused meanwhile.
    bool isFlightRecorderRunning() const;
    // The recorder's loop pumps messages, so a close of the main window can
    // arrive during it, as during a load: the run is stopped (a movie is
    // cancelled) and the close is carried out once the loop has returned,
    // never inside it, where the windows it uses would go.
    void closeWhenFlightRecorderStopped();
    // Renders the scene with its overlays off screen and saves that; true
    // when the file was written.
    bool saveScreenCapture(const std::wstring& path, int format);

    // Volume export (CVolRenderAppExport.cpp). exportVxm writes the active
    // channels with the scene's labels, the channels' names and weights and
    // a plain background colour, and reports a failure; exportI3m writes the
    // first active channel. Both return the exporter's result.
    int exportVxm(const std::wstring& path, int mode, bool useClipBox);
    int exportI3m(const std::wstring& path);
    // 1 to 4 active channels that share one geometry.
    bool canExportVxm() const;
    // The clip box is neither moved nor turned and overlaps the volume of
    // the first active channel.
    bool canUseClipBoxForExport() const;

protected:
    // Shows the About box.
    void OnAppAbout();

    DECLARE_MESSAGE_MAP()

private:
    FileMngr m_fileMngr;
    bool openDatasetNow(const std::wstring& path, int nrDigits, int centralXyPercent, int centralZPercent,
                        int resizeFactor, bool convertTo8Bit, bool markDiscrete, bool append);
    bool m_openingDataset = false;
    bool m_closeAfterOpening = false;
    bool m_closeAfterRecorder = false;
    VolChannelMngr m_volChannelMngr;
    GlScene* m_scene = nullptr;
    // What the view background record does to m_scene; gone at exit.
    std::unique_ptr<SceneViewBackground> m_sceneBackground;
    int m_interactionMode = 1;
    Preferences m_preferences;
    ViewBackgroundSettings m_viewBackgroundSettings;
    UserSettings m_userSettings;
    PageLayoutSettings m_pageLayoutSettings;
    TransferFunction* m_pendingTransFunct = nullptr;
    LightingContext* m_pendingLightingContext = nullptr;
    HACCEL m_accelerators = nullptr;
    std::unique_ptr<FlightRecorder> m_flightRecorder;
    std::wstring m_appDir;
    // Set once the view made the OpenGL context: the shut-down steps that
    // release OpenGL resources need it.
    bool m_glReady = false;

    // Start-up step 13 for the switch "t" with a file.
    void restoreLastActiveState();
    // Shows the stored view background once the scene exists.
    void applyViewBackground();
    // Step 16 and its counterpart at shut-down.
    void loadSceneSettings();
    void saveSceneSettings();
    void setMainWindowIcon();
    // Gives the view's logo its image; the command line may hide it.
    void loadLogoImage();
    void openCommandLineFile();
    void onDatasetLoaded();
    // Runs the loaders for a scanned dataset on mngr; the loader result and
    // the number of volumes it loaded.
    int loadScanned(VolChannelMngr& mngr, const DatasetScan& scan, int freePlaces, int centralXyPercent,
                    int centralZPercent, int resizeFactor, bool convertTo8Bit, bool markDiscrete, int& loaded);
    // Background colour of a loaded VXM file: applied with the load's
    // commit, dropped with a failed load.
    std::optional<RGBtriplet> m_loadedBackground;
    // The first two label texts of a loaded VXM file (empty for none), put
    // in front of the scene's labels with the load's commit.
    std::vector<std::wstring> m_loadedLabelTexts;
    void applyLoadedLabelTexts();
    // Uploads that report a refused texture (string 145): 0 or 1.
    int uploadNewSet(const std::vector<MemMngr*>& volumes, const VolumeGeometryInfo& geometry);
    int uploadToLastSet(const std::vector<MemMngr*>& volumes, const VolumeGeometryInfo& geometry);
    int uploadChecked(bool newSet, const std::vector<MemMngr*>& volumes, const VolumeGeometryInfo& geometry);
    // Rebuilds the shader programs once the program's render context runs.
    void rebuildShaders();
    // Several active channels blend as a volume and have no surface
    // lighting; a change of blending refreshes the main frame's tool
    // windows.
    void adaptToSeveralActive();
    // The single index of the first active channel, -1 when none is.
    int firstActiveVolChannel() const;
};

// The application object as the rest of the program finds it.
CVolRenderApp& theVolRenderApp();
