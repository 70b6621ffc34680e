// The application's side of the volume exports: which channels go, what
// the VXM file says about them, and when the exports may run.
#include "CVolRenderApp.h"

#include "ColourConversion.h"
#include "DatasetStrings.h"
#include "GlScene.h"
#include "GlVolumeData.h"
#include "MessageBox.h"
#include "StringConversion.h"
#include "UnitQuaternion.h"
#include "VolumeExport.h"

#include <cmath>

namespace {

constexpr UINT IDS_SAVE_ERROR = 102;
constexpr const wchar_t* kVxmCaption = L"Export as VXM Data";
// Corner coordinates of two boxes may differ by up to this much and still count as the same, so
// float rounding between sets does not block an export.
constexpr float kBboxTolerance = 1e-5f;

// True only when each of the three coordinates of both corners, lbf and rtb, lies within the
// tolerance.
bool sameBbox(const CglCube<float>& a, const CglCube<float>& b)
{
    for (int i = 0; i < 3; ++i)
        if (std::fabs(a.lbf[i] - b.lbf[i]) > kBboxTolerance || std::fabs(a.rtb[i] - b.rtb[i]) > kBboxTolerance)
            return false;
    return true;
}

// The texts of scene labels 0 and 1 that are shown, in that order.
std::vector<std::string> exportedLabelTexts()
{
    std::vector<std::string> texts;
    const int nrLabels = GlLabels::getNrLabels();
    // At most the first two labels are looked at, and hidden ones are skipped: with label 0 hidden
    // and label 1 shown, the result holds one text.
    for (int i = 0; i < std::min(nrLabels, 2); ++i)
        if (GlLabels::isVisible(i))
            texts.push_back(wstringToString(GlLabels::getString(i)));
    return texts;
}

} // namespace

// One to four active channels can go to a VXM file, and only when each has the first one's
// dimensions and bounding box; five active channels, or none, give false.
bool CVolRenderApp::canExportVxm() const
{
    const auto active = m_volChannelMngr.getActiveStructIdxs();
    if (active.empty() || active.size() > 4)
        return false;
    const VolumeGeometryInfo& first = m_volChannelMngr.getSet(active.front().first).getVolumeGeometryInfo();
    for (const auto& pair : active) {
        const VolumeGeometryInfo& geometry = m_volChannelMngr.getSet(pair.first).getVolumeGeometryInfo();
        if (geometry.dims.x != first.dims.x || geometry.dims.y != first.dims.y || geometry.dims.z != first.dims.z ||
            !sameBbox(geometry.getBbox(), first.getBbox()))
            return false;
    }
    return true;
}

bool CVolRenderApp::canUseClipBoxForExport() const
{
    const auto active = m_volChannelMngr.getActiveStructIdxs();
    if (active.empty() || !m_scene)
        return false;
    const GlClipPlanes& clipPlanes = m_scene->getClipPlanes();
    const CglXYZ<float> translation = clipPlanes.getTranslation();
    // The comparisons are exact: any translation or rotation of the clip planes, however small,
    // rules the clip box out.
    if (translation.x != 0.0f || translation.y != 0.0f || translation.z != 0.0f)
        return false;
    if (!(clipPlanes.getBallController().getQuaternion() == UnitQuaternion()))
        return false;
    // Only the first active channel's box is tested against the clip box.
    CglCube<float> box = GlVolumeData::getBboxObj(active.front().first);
    return box.intersect(clipPlanes.getBox());
}

int CVolRenderApp::exportVxm(const std::wstring& path, int mode, bool useClipBox)
{
    const auto active = m_volChannelMngr.getActiveStructIdxs();
    VxmContext context;
    context.version = 3;
    context.nrVolumes = static_cast<int>(active.size());
    context.labels = exportedLabelTexts();
    for (const auto& pair : active)
        context.volumeNames.push_back(wstringToString(m_volChannelMngr.getVolChannel(pair).getLabel()));
    context.weights = m_volChannelMngr.getNormActiveWeights();
    // Only background type 0 sets a colour; for other types the context keeps its own default.
    if (m_viewBackgroundSettings.getBckgrndType() == 0)
        context.backgroundColor = colorrefToRGB(m_viewBackgroundSettings.getBckgrndColor());
    const int result = VolumeExport::convertToVxmData(m_volChannelMngr, active, path, mode, useClipBox, context);
    // Cancelling is not an error: only other failures show the message, and the result is returned
    // in every case.
    if (result != VolumeExport::vxmWritten && result != VolumeExport::vxmCancelled)
        MessageBoxW(getMainWindow(), formatString(IDS_SAVE_ERROR, path.c_str()).c_str(), kVxmCaption,
                    MB_OK | MB_ICONERROR);
    return result;
}

int CVolRenderApp::exportI3m(const std::wstring& path)
{
    const auto active = m_volChannelMngr.getActiveStructIdxs();
    // Only the first active channel is exported; with none active, the export is not attempted.
    if (active.empty())
        return VolumeExport::i3mResampleFailed;
    return VolumeExport::exportI3m(m_volChannelMngr, active.front(), path);
}
