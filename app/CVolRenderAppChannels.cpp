// Changes that touch several models at once: which channels are active,
// their labels and cutting modes, the blending and illumination modes. Each
// keeps blending, lighting, the interaction mode, the colour bar and the
// legend consistent with the set of active channels.

#include "CVolRenderApp.h"

#include "CMainFrame.h"
#include "GlLegend.h"
#include "GlScene.h"
#include "GlTransFunctPreviewBar.h"
#include "VolChannelTypes.h"

#include <stdexcept>

namespace {

// The channel with that single index; std::runtime_error with the caller's
// text when there is none.
VolChannel& existingVolChannel(VolChannelMngr& mngr, int idx, const char* error)
{
    // Rejects negative indices and any index at or past the channel count.
    if (idx < 0 || idx >= mngr.getNrVolChannels())
        throw std::runtime_error(error);
    return mngr.getVolChannel(idx);
}

} // namespace

int CVolRenderApp::getBlendMode() const
{
    return m_scene->getVolume().getBlendMode();
}

bool CVolRenderApp::setBlendMode(int mode)
{
    const int previous = getBlendMode();
    // Returns false without touching the volume when the mode is unchanged.
    if (mode == previous)
        return false;
    m_scene->getVolume().setBlendMode(mode);
    // Lighting and the colour bar exist only for volume blending.
    if (previous == 0) {
        // Clearing every bit through setIllumMode also runs checkInteractionMode, so light mode
        // falls back to mode 1.
        if (getIllumMode().any())
            setIllumMode(IllumMode());
        GlTransFunctPreviewBar& bar = m_scene->getTransFunctPreviewBar();
        if (bar.isVisible())
            bar.setVisible(false);
    }
    return true;
}

IllumMode CVolRenderApp::getIllumMode() const
{
    return m_scene->getVolume().getIllumMode();
}

bool CVolRenderApp::setIllumMode(const IllumMode& mode)
{
    if (mode == getIllumMode())
        return false;
    // Every real change re-checks the interaction mode, so no caller can leave mode 2 without
    // illumination.
    m_scene->getVolume().setIllumMode(mode);
    checkInteractionMode();
    return true;
}

bool CVolRenderApp::toggleIllumMode(std::size_t bit)
{
    IllumMode mode = getIllumMode();
    // The bit is flipped on a copy, so an out-of-range bit throws before the scene changes.
    mode.flip(bit);
    return setIllumMode(mode);
}

bool CVolRenderApp::setVolChannelActive(int idx, bool active)
{
    VolChannel& channel =
        existingVolChannel(m_volChannelMngr, idx, "CVolRenderApp::setVolChannelActive() : idx out of range.");
    // A no-op returns before the active count and the colour bar are looked at.
    if (channel.isActive() == active)
        return false;
    channel.setActive(active);
    const int nrActive = m_volChannelMngr.getNrActiveVolChannels();
    // The colour bar moves to the first active channel when it showed none
    // or lost its own, and waits hidden until the user shows it again.
    const int shown = GlTransFunctPreviewBar::getVolChannelIdx();
    // For example, with channels 0, 1 and 2 active and the bar on 1, deactivating 1 moves the bar
    // to 0 and hides it. With no channel left active, firstActiveVolChannel gives -1.
    if (nrActive == 0 || shown == -1 || (shown == idx && !active)) {
        GlTransFunctPreviewBar::setVolChannelIdx(firstActiveVolChannel());
        m_scene->getTransFunctPreviewBar().setVisible(false);
    }
    if (nrActive == 0 && getIllumMode().any())
        setIllumMode(IllumMode());
    // With exactly one active channel, blending and lighting are left as they are.
    if (nrActive > 1)
        adaptToSeveralActive();
    GlLegend::update();
    return true;
}

int CVolRenderApp::firstActiveVolChannel() const
{
    const std::vector<VolChannelMngr::StructIdx> active = m_volChannelMngr.getActiveStructIdxs();
    // The first active structured index is converted to the single index the colour bar uses.
    return active.empty() ? -1 : m_volChannelMngr.toSingleIdx(active.front());
}

bool CVolRenderApp::setAllVolChannelsActive(bool active)
{
    const int nrActive = m_volChannelMngr.getNrActiveVolChannels();
    // Activating when all are active, or deactivating when none are, changes nothing and returns
    // false.
    if ((active && nrActive == m_volChannelMngr.getNrVolChannels()) || (!active && nrActive == 0))
        return false;
    m_volChannelMngr.setAllActive(active);
    if (active) {
        // A bar that already shows a channel keeps it.
        if (GlTransFunctPreviewBar::getVolChannelIdx() == -1)
            GlTransFunctPreviewBar::setVolChannelIdx(0);
        if (m_volChannelMngr.getNrVolChannels() > 1)
            adaptToSeveralActive();
    } else {
        // With nothing active, the bar has no channel and lighting is switched off.
        GlTransFunctPreviewBar::setVolChannelIdx(-1);
        m_scene->getTransFunctPreviewBar().setVisible(false);
        if (getIllumMode().any())
            setIllumMode(IllumMode());
    }
    GlLegend::update();
    return true;
}

void CVolRenderApp::adaptToSeveralActive()
{
    // setBlendMode returns true only on a change, so the tool windows are refreshed only then.
    if (setBlendMode(0))
        if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
            frame->refreshToolDialogs();
    // Surface lighting takes one channel's gradients; shadows work with any.
    if (getIllumMode().test(illumSurface)) {
        // Only the surface bit is cleared; if it was the only bit, setIllumMode drops light mode.
        IllumMode mode = getIllumMode();
        mode.reset(illumSurface);
        setIllumMode(mode);
    }
}

bool CVolRenderApp::setVolChannelLabel(int idx, const std::wstring& label)
{
    VolChannel& channel =
        existingVolChannel(m_volChannelMngr, idx, "CVolRenderApp::setVolChannelLabel() : idx out of range.");
    // An unchanged label leaves the legend alone.
    if (channel.getLabel() == label)
        return false;
    channel.setLabel(label);
    GlLegend::update();
    return true;
}

void CVolRenderApp::toggleCuttingModeForActive()
{
    const std::vector<VolChannelMngr::StructIdx> active = m_volChannelMngr.getActiveStructIdxs();
    if (active.empty())
        throw std::logic_error("CVolRenderApp::toggleCuttingModeForActive() : nrActiveVolChannels should be > 0.");
    // Mixed modes fall through as none for every active channel. A uniform cut becomes clip, and
    // clip becomes none.
    int mode = cuttingNone;
    if (m_volChannelMngr.isCuttingModeUniform()) {
        switch (m_volChannelMngr.getVolChannel(active.front()).getCuttingMode()) {
        case cuttingNone:
            mode = cuttingCut;
            break;
        case cuttingCut:
            mode = cuttingClip;
            break;
        case cuttingClip:
            mode = cuttingNone;
            break;
        default:
            throw std::logic_error("CVolRenderApp::toggleCuttingModes() : unexpected value for cuttingMode.");
        }
    }
    for (const VolChannelMngr::StructIdx& idx : active)
        m_volChannelMngr.getVolChannel(idx).setCuttingMode(mode);
}

bool CVolRenderApp::onVolChannelsActiveChanged()
{
    // With a single channel the legend is not updated here.
    if (m_volChannelMngr.getNrVolChannels() > 1)
        GlLegend::update();
    const int shown = GlTransFunctPreviewBar::getVolChannelIdx();
    if (shown == -1) {
        // A bar without a channel picks the first active one, and only when one exists.
        if (m_volChannelMngr.getNrActiveVolChannels() > 0)
            GlTransFunctPreviewBar::setVolChannelIdx(firstActiveVolChannel());
    } else if (shown >= m_volChannelMngr.getNrVolChannels() || !m_volChannelMngr.getVolChannel(shown).isActive()) {
        // A shown index past the count or on an inactive channel hides the bar and moves it; the
        // new index is -1 when nothing is active.
        m_scene->getTransFunctPreviewBar().setVisible(false);
        GlTransFunctPreviewBar::setVolChannelIdx(firstActiveVolChannel());
    }
    return checkInteractionMode();
}

void CVolRenderApp::updateTransFunctTex(int volChanIdx)
{
    // Uses this object's channel manager, so the index addresses its channels.
    GlVolumeData::updateTransFunctTex(m_volChannelMngr, volChanIdx);
}

void CVolRenderApp::updateTransFunctTex(int volChanIdx, const std::uint8_t* table)
{
    GlVolumeData::updateTransFunctTex(m_volChannelMngr, volChanIdx, table);
}

void CVolRenderApp::updateSelectedTransFunctTex()
{
    // Refreshes the texture of the channel the manager reports as selected.
    updateTransFunctTex(m_volChannelMngr.getSelected());
}

// Assigns into the existing object, so m_scene and the background's reference to it stay valid.
void CVolRenderApp::assignScene(const GlScene& scene)
{
    *m_scene = scene;
}
