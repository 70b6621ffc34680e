/*
 * Adapts a GlScene to the FrameScene interface. The render calls forward to the scene, and the
 * interaction state comes from GlScene's class-wide state. The options and texture table are read
 * on each call. Only references are held, so the scene and channel manager must outlive the frame.
 */
#include "SceneFrame.h"

#include "AppServices.h"
#include "GlScene.h"
#include "GlVolume.h"
#include "ViewBackgroundSettings.h"

SceneFrame::SceneFrame(GlScene& scene, const VolChannelMngr& channels)
    : m_scene(scene), m_channels(channels)
{
}

int SceneFrame::getOverLayInteractionState() const
{
    return GlScene::getOverLayInteractionState();
}

void SceneFrame::render()
{
    m_scene.render();
}

void SceneFrame::renderOverlays()
{
    m_scene.renderOverlays();
}

void SceneFrame::showTargetOverlayInteraction(bool show)
{
    m_scene.showTargetOverlayInteraction(show);
}

void SceneFrame::renderTargetOverlayInteraction()
{
    m_scene.renderTargetOverlayInteraction();
}

// The background's shadow program exists only for a cube that is drawn.
ShaderOptions SceneFrame::getShaderOptions() const
{
    ShaderOptions options;
    options.illumMode = m_scene.getVolume().getIllumMode();
    // While the box is hidden, the background type keeps ShaderOptions' default.
    if (m_scene.getBckgrndBox().isVisible())
        options.bckgrndType = appServices().getViewBackgroundSettings().getBckgrndType();
    return options;
}

const VolTexTable& SceneFrame::getVolTexTable() const
{
    return GlVolumeData::getVolTexs();
}
