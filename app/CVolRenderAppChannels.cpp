// Changes that touch several models at once: which channels are active,
// their labels and cutting modes, the blending and illumination modes. Each
// keeps blending, lighting and the interaction mode consistent with the
// set of active channels.

#include "CVolRenderApp.h"

#include "GlScene.h"
#include "VolChannelTypes.h"

#include <stdexcept>

namespace {

// The channel with that single index; std::runtime_error with the caller's
// text when there is none.
VolChannel& existingVolChannel(VolChannelMngr& mngr, int idx, const char* error)
{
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
    if (mode == previous)
        return false;
    m_scene->getVolume().setBlendMode(mode);
    // Lighting exists only for volume blending.
    if (previous == 0 && getIllumMode().any())
        setIllumMode(IllumMode());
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
    m_scene->getVolume().setIllumMode(mode);
    checkInteractionMode();
    return true;
}

bool CVolRenderApp::toggleIllumMode(std::size_t bit)
{
    IllumMode mode = getIllumMode();
    mode.flip(bit);
    return setIllumMode(mode);
}

bool CVolRenderApp::setVolChannelActive(int idx, bool active)
{
    VolChannel& channel =
        existingVolChannel(m_volChannelMngr, idx, "CVolRenderApp::setVolChannelActive() : idx out of range.");
    if (channel.isActive() == active)
        return false;
    channel.setActive(active);
    const int nrActive = m_volChannelMngr.getNrActiveVolChannels();
    if (nrActive == 0 && getIllumMode().any())
        setIllumMode(IllumMode());
    if (nrActive > 1)
        adaptToSeveralActive();
    return true;
}

bool CVolRenderApp::setAllVolChannelsActive(bool active)
{
    const int nrActive = m_volChannelMngr.getNrActiveVolChannels();
    if ((active && nrActive == m_volChannelMngr.getNrVolChannels()) || (!active && nrActive == 0))
        return false;
    m_volChannelMngr.setAllActive(active);
    if (active && m_volChannelMngr.getNrVolChannels() > 1)
        adaptToSeveralActive();
    if (!active && getIllumMode().any())
        setIllumMode(IllumMode());
    return true;
}

void CVolRenderApp::adaptToSeveralActive()
{
    setBlendMode(0);
    // Surface lighting takes one channel's gradients; shadows work with any.
    if (getIllumMode().test(illumSurface)) {
        IllumMode mode = getIllumMode();
        mode.reset(illumSurface);
        setIllumMode(mode);
    }
}

bool CVolRenderApp::setVolChannelLabel(int idx, const std::wstring& label)
{
    VolChannel& channel =
        existingVolChannel(m_volChannelMngr, idx, "CVolRenderApp::setVolChannelLabel() : idx out of range.");
    if (channel.getLabel() == label)
        return false;
    channel.setLabel(label);
    return true;
}

void CVolRenderApp::toggleCuttingModeForActive()
{
    const std::vector<VolChannelMngr::StructIdx> active = m_volChannelMngr.getActiveStructIdxs();
    if (active.empty())
        throw std::logic_error("CVolRenderApp::toggleCuttingModeForActive() : nrActiveVolChannels should be > 0.");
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
    return checkInteractionMode();
}

void CVolRenderApp::updateTransFunctTex(int volChanIdx)
{
    GlVolume::updateTransFunctTex(m_volChannelMngr, volChanIdx);
}

void CVolRenderApp::updateTransFunctTex(int volChanIdx, const std::uint8_t* table)
{
    GlVolume::updateTransFunctTex(m_volChannelMngr, volChanIdx, table);
}

void CVolRenderApp::updateSelectedTransFunctTex()
{
    updateTransFunctTex(m_volChannelMngr.getSelected());
}

void CVolRenderApp::assignScene(const GlScene& scene)
{
    *m_scene = scene;
}
