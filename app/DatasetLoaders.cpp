// The channel-set loaders: one volume as a set of its own, a group of up to
// four channel series sharing one texture, and a VXM file. Each runs read,
// build and upload per volume, reports what fails and takes back what it
// added to the working channel manager and to the adapter.
#include "CVolRenderApp.h"

#include "AcquisitionLog.h"
#include "DatasetStrings.h"
#include "Files.h"
#include "GlVolumeData.h"
#include "MemMngr.h"
#include "MessageBox.h"
#include "StringConversion.h"
#include "TransFunctFile.h"
#include "TransferFunction.h"
#include "VxmContext.h"

#include <algorithm>
#include <exception>
#include <memory>

namespace {

void reportError(UINT id, const std::exception& e)
{
    const std::wstring text = utf8ToWstring(e.what());
    AfxMessageBox(formatString(id, text.empty() ? L"" : (L"\r\n" + text).c_str()).c_str(), MB_OK | MB_ICONERROR);
}

// Runs a reading or building stage of a load: loadOk when it ran through,
// loadCancelled when the user stopped it, loadFailed when it threw, after
// letting the slice files go and reporting the error under errorId.
template <typename Stage>
int runStage(FileMngr& files, UINT errorId, Stage&& stage)
{
    try {
        return stage() != 0 ? CVolRenderApp::loadCancelled : CVolRenderApp::loadOk;
    } catch (const std::exception& e) {
        files.clear();
        reportError(errorId, e);
        return CVolRenderApp::loadFailed;
    }
}

// The GPU sets of the scene's volume that come before the working
// manager's sets: those of a dataset a replacing load keeps until it is done.
int gpuSetOffset(const VolChannelMngr& mngr)
{
    return GlVolumeData::getNrSets() - mngr.getNrSets();
}

} // namespace

bool CVolRenderApp::loadDatasetTransFunct(VolChannel& channel)
{
    const VolFileInfo& info = channel.getFileInfo();
    const std::wstring path = info.folder + info.fileName + L".tf";
    if (!PathFileExistsW(path.c_str()))
        return false;
    // A file that cannot be read is no choice: the channel then gets its
    // default colour rather than whatever a half-read left.
    return TransFunctFile::getInstance().load(path, channel.getTransFunct()) == 0;
}

namespace {

// The transfer function of a channel read from slices; pending may give
// its function to channel 0 of a single-volume load.
void chooseTransFunct(CVolRenderApp& app, VolChannel& channel, COLORREF colorMark, int idx,
                      TransferFunction** pending)
{
    if (colorMark != static_cast<COLORREF>(-1)) {
        TransferFunction marked(TransferFunction::VA);
        marked.setBaseColor(colorMark);
        channel.getTransFunct() = marked;
    } else if (app.loadDatasetTransFunct(channel)) {
    } else if (pending && *pending && idx == 0) {
        channel.getTransFunct() = **pending;
        delete *pending;
        *pending = nullptr;
    } else {
        TransferFunction byIndex(TransferFunction::VA);
        byIndex.setBaseColor(VolChannelSet::getBaseColors()[static_cast<std::size_t>(idx)]);
        channel.getTransFunct() = byIndex;
    }
}

// Deletes, when a load ends, the texture reserved for its upload if the
// upload did not take it (a failed or cancelled build).
struct ReservedTextureRelease {
    ReservedTextureRelease() = default;
    ReservedTextureRelease(const ReservedTextureRelease&) = delete;
    ReservedTextureRelease& operator=(const ReservedTextureRelease&) = delete;
    ~ReservedTextureRelease() { GlVolumeData::releaseReservedTexture(); }
};

} // namespace

int CVolRenderApp::loadSingleVolume(VolChannelMngr& mngr, const std::wstring& path, int centralXyPercent,
                                    int centralZPercent, int resizeFactor, bool convertTo8Bit, bool markDiscrete,
                                    int volumeNr, int total)
{
    VolFileInfo fileInfo;
    VolumeGeometryInfo geometry;
    std::vector<TransferFunction> transFuncts;
    VxmContext context;
    int stage = runStage(m_fileMngr, IDS_LOAD_ERROR, [&] {
        return readVolumeFiles(path, centralXyPercent, centralZPercent, resizeFactor, convertTo8Bit, markDiscrete,
                               mngr, fileInfo, geometry, transFuncts, context, volumeNr, total, 1, 0);
    });
    if (stage != loadOk)
        return stage;

    VolChannel channel(fileInfo);
    MemMngr volume;
    const ReservedTextureRelease releaseReserved;
    stage = runStage(m_fileMngr, IDS_BUILD_ERROR,
                     [&] { return buildVolumeData(volume, geometry, channel.getHistogram(), 0, 1, volumeNr, total, 1); });
    m_fileMngr.clear();
    if (stage != loadOk)
        return stage;

    if (uploadNewSet({&volume}, geometry) != 0)
        return loadUploadFailed;

    std::wstring label = fileInfo.fileName;
    COLORREF colorMark = static_cast<COLORREF>(-1);
    readAcquisitionInfo(fileInfo, geometry, label, colorMark);
    const int idx = mngr.getNrVolChannels();
    chooseTransFunct(*this, channel, colorMark, idx, &m_pendingTransFunct);
    channel.setLabel(label);
    mngr.addSet(VolChannelSet(channel, geometry));
    uploadTransFuncts(mngr, idx);
    return loadOk;
}

int CVolRenderApp::loadVolumeGroup(VolChannelMngr& mngr, bool firstGroup, const std::vector<std::wstring>& paths,
                                   int centralXyPercent, int centralZPercent, int resizeFactor, bool convertTo8Bit,
                                   bool markDiscrete, int firstVolumeNr, int total)
{
    const int n = static_cast<int>(paths.size());
    std::vector<std::unique_ptr<MemMngr>> volumes;
    const int setIdx = firstGroup ? mngr.getNrSets() : mngr.getNrSets() - 1;
    const int gpuSetIdx = setIdx + gpuSetOffset(mngr);
    VolumeGeometryInfo geometry;
    int volumeNr = firstVolumeNr;
    const ReservedTextureRelease releaseReserved;

    auto loadGroup = [&]() -> int {
        for (int j = 0; j < n; ++j) {
            VolFileInfo fileInfo;
            std::vector<TransferFunction> transFuncts;
            VxmContext context;
            int stage = runStage(m_fileMngr, IDS_LOAD_ERROR, [&] {
                return readVolumeFiles(paths[static_cast<std::size_t>(j)], centralXyPercent, centralZPercent,
                                       resizeFactor, convertTo8Bit, markDiscrete, mngr, fileInfo, geometry,
                                       transFuncts, context, volumeNr, total, n, j);
            });
            if (stage != loadOk)
                return stage;
            VolChannel channel(fileInfo);
            volumes.push_back(std::make_unique<MemMngr>());
            const std::size_t textureChannels = j == 0 ? static_cast<std::size_t>(std::min(n, 4)) : 0;
            stage = runStage(m_fileMngr, IDS_BUILD_ERROR, [&] {
                return buildVolumeData(*volumes.back(), geometry, channel.getHistogram(), 0, 1, volumeNr, total,
                                       textureChannels);
            });
            m_fileMngr.clear();
            if (stage != loadOk)
                return stage;

            std::wstring label = fileInfo.fileName;
            COLORREF colorMark = static_cast<COLORREF>(-1);
            readAcquisitionInfo(fileInfo, geometry, label, colorMark);
            const int idx = mngr.getNrVolChannels();
            chooseTransFunct(*this, channel, colorMark, idx, nullptr);
            channel.setLabel(label);
            if (firstGroup && j == 0)
                mngr.addSet(VolChannelSet(channel, geometry));
            else
                mngr.lastSet().addVolChannel(channel);
            uploadTransFuncts(mngr, idx);
            ++volumeNr;
        }
        std::vector<MemMngr*> stores;
        for (const auto& volume : volumes)
            stores.push_back(volume.get());
        const int uploaded = firstGroup ? uploadNewSet(stores, geometry) : uploadToLastSet(stores, geometry);
        return uploaded == 0 ? loadOk : loadUploadFailed;
    };

    const int result = loadGroup();
    if (result != loadOk) {
        // A failed group takes back the whole set of its list.
        if (mngr.getNrSets() - 1 == setIdx)
            mngr.dropSet();
        while (GlVolumeData::getNrSets() > gpuSetIdx)
            GlVolumeData::dropLastSet();
    }
    return result;
}

int CVolRenderApp::loadMultiChannelDataset(VolChannelMngr& mngr, const std::wstring& path)
{
    VolFileInfo fileInfo;
    VolumeGeometryInfo geometry;
    std::vector<TransferFunction> transFuncts;
    VxmContext context;
    const int stage = runStage(m_fileMngr, IDS_LOAD_ERROR, [&] {
        return readVolumeFiles(path, 100, 100, 1, false, false, mngr, fileInfo, geometry, transFuncts, context, 0,
                               0, 1, 0);
    });
    if (stage != loadOk)
        return stage;
    int result = 0;

    const int nV = context.nrVolumes;
    std::vector<std::unique_ptr<MemMngr>> volumes;
    const int setsBefore = mngr.getNrSets();
    auto loadChannels = [&]() -> int {
        for (int j = 0; j < nV; ++j) {
            VolChannel channel(fileInfo);
            volumes.push_back(std::make_unique<MemMngr>());
            try {
                result = buildVolumeData(*volumes.back(), geometry, channel.getHistogram(), j, nV, j + 1, nV);
                const std::wstring name = stringToWstring(context.volumeNames.at(static_cast<std::size_t>(j)));
                channel.setLabel(name.empty() ? fileInfo.fileName + L"-" + std::to_wstring(j + 1) : name);
                channel.getTransFunct() = transFuncts.at(static_cast<std::size_t>(j));
                channel.setWeight(context.weights.at(static_cast<std::size_t>(j)));
            } catch (const std::exception& e) {
                reportError(IDS_BUILD_ERROR, e);
                return loadFailed;
            }
            if (result != 0)
                return loadCancelled;
            if (j == 0)
                mngr.addSet(VolChannelSet(channel, geometry));
            else
                mngr.lastSet().addVolChannel(channel);
            uploadTransFuncts(mngr, mngr.getNrVolChannels() - 1);
        }
        m_fileMngr.clear();
        std::vector<MemMngr*> stores;
        for (const auto& volume : volumes)
            stores.push_back(volume.get());
        return uploadNewSet(stores, geometry) == 0 ? loadOk : loadUploadFailed;
    };
    result = loadChannels();
    m_fileMngr.clear();
    if (result != loadOk) {
        if (mngr.getNrSets() > setsBefore)
            mngr.dropSet();
        return result;
    }
    // The file's background and labels show once the load is committed.
    m_loadedBackground = context.backgroundColor;
    m_loadedLabelTexts.clear();
    for (std::size_t k = 0; k < 2 && k < context.labels.size(); ++k)
        m_loadedLabelTexts.push_back(stringToWstring(context.labels[k]));
    return loadOk;
}

int CVolRenderApp::uploadNewSet(const std::vector<MemMngr*>& volumes, const VolumeGeometryInfo& geometry)
{
    return uploadChecked(true, volumes, geometry);
}

int CVolRenderApp::uploadToLastSet(const std::vector<MemMngr*>& volumes, const VolumeGeometryInfo& geometry)
{
    return uploadChecked(false, volumes, geometry);
}

int CVolRenderApp::uploadChecked(bool newSet, const std::vector<MemMngr*>& volumes,
                                 const VolumeGeometryInfo& geometry)
{
    int result = 1;
    try {
        result = uploadVolumeData(newSet, volumes, geometry);
    } catch (const std::exception&) {
        // A store that cannot be mapped is a failed upload like any other.
        result = 1;
    }
    if (result != 0)
        reportUploadError();
    return result;
}
