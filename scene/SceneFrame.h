#pragma once
// A scene as the render context draws it: the scene's passes, the overlay
// drag phase, and the channel layout and options its programs are made for.
// Made for one frame, so that the options follow the scene's current state.

#include "FrameScene.h"

class GlScene;
class VolChannelMngr;

class SceneFrame final : public FrameScene {
public:
    SceneFrame(GlScene& scene, const VolChannelMngr& channels);

    int getOverLayInteractionState() const override;
    void render() override;
    void renderOverlays() override;
    void showTargetOverlayInteraction(bool show) override;
    void renderTargetOverlayInteraction() override;

    ShaderOptions getShaderOptions() const override;
    const VolTexTable& getVolTexTable() const override;
    const VolChannelMngr& getVolChannelMngr() const override { return m_channels; }

private:
    GlScene& m_scene;
    const VolChannelMngr& m_channels;
};
